#include "engine/core/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vector3::Up()) * AngleAxis(xDeg, Vector3::Right()) * AngleAxis(zDeg, Vector3::Forward());
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::EulerAngles() const {
    // Rotation matrix of R = Ry * Rx * Rz; r12 = -sin(x), r10/r11 give z, r02/r22 give y.
    // Computed in double: near +-90 degrees of pitch the small terms need the precision.
    Quaternion n = Normalized();
    double x = n.x, y = n.y, z = n.z, w = n.w;
    double r02 = 2 * (x * z + w * y);
    double r10 = 2 * (x * y + w * z);
    double r11 = 1 - 2 * (x * x + z * z);
    double r12 = 2 * (y * z - w * x);
    double r22 = 1 - 2 * (x * x + y * y);
    double r00 = 1 - 2 * (y * y + z * z);
    double r20 = 2 * (x * z - w * y);
    double cx = std::sqrt(r02 * r02 + r22 * r22);
    double ax = std::atan2(-r12, cx);  // keeps full precision near the poles, unlike asin
    double ay, az;
    if (cx > 1e-7) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {  // a true pole: only y + z (or y - z) is defined; put it all in y
        az = 0;
        ay = std::atan2(-r20, r00);
    }
    constexpr double toDeg = 180.0 / 3.14159265358979323846;
    return {Mathf::WrapDegrees(static_cast<float>(ax * toDeg)), Mathf::WrapDegrees(static_cast<float>(ay * toDeg)),
            Mathf::WrapDegrees(static_cast<float>(az * toDeg))};
}

}  // namespace engine
