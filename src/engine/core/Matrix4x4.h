#pragma once
// 4x4 float matrix, row-major storage m[row][col], acting on column vectors (M * v).

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

struct Matrix4x4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 Identity() { return {}; }
    /// Translation * rotation * scale.
    static Matrix4x4 TRS(Vector3 position, const Quaternion& rotation, Vector3 scale);
    /// Perspective projection for a camera looking along +z (left-handed view space), mapping
    /// depth near..far to -1..1 as OpenGL clip space expects.
    static Matrix4x4 Perspective(float verticalFovDeg, float aspect, float nearPlane, float farPlane);
    /// Orthographic projection with half-height `size`, looking along +z.
    static Matrix4x4 Orthographic(float size, float aspect, float nearPlane, float farPlane);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;      ///< with perspective divide
    [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const;   ///< affine transforms only
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;     ///< ignores translation
    [[nodiscard]] Vector4 Multiply(Vector4 v) const;
    /// General inverse; the identity when the matrix is singular.
    [[nodiscard]] Matrix4x4 Inverse() const;
    [[nodiscard]] Vector3 GetPosition() const { return {m[0][3], m[1][3], m[2][3]}; }
};

}  // namespace engine
