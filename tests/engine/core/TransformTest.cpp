#include <gtest/gtest.h>

#include "support/VectorExpect.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"

using namespace engine;

namespace {

constexpr test::VectorNear ExpectNear{1e-4f};

TEST(Rotation, EulerAnglesApplyZThenXThenYInALeftHandedFrame) {
    struct Case {
        Vector3 euler, input, expected;
    } cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // +y turns forward towards right
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // +x pitches forward down
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // +z rolls right towards up
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},   // x first, then y: up -> forward -> right
        {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // z first: right -> up, y leaves up alone
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // z: right -> up, x: up -> forward
    };
    for (const auto& c : cases) ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
}

TEST(Rotation, EulerAnglesRoundTripThroughQuaternions) {
    // Compared by what the rotations do to the axes (an angle between nearly equal float
    // quaternions cannot be measured finer than a few hundredths of a degree).
    auto same = [](const Quaternion& a, const Quaternion& b) {
        for (Vector3 v : {Vector3::Right(), Vector3::Up(), Vector3::Forward()})
            if (((a * v) - (b * v)).Magnitude() > 2e-5f) return false;
        return true;
    };
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{-45, 170, 5}, Vector3{80, -30, 200}, Vector3{0, 0, 270},
                      Vector3{90, 30, 40}, Vector3{89.9f, 10, 20}, Vector3{450, 0, 0}, Vector3{-90, 0, 15}}) {
        Quaternion q = Quaternion::Euler(e);
        EXPECT_TRUE(same(q, Quaternion::Euler(q.EulerAngles()))) << e.x << "," << e.y << "," << e.z;
    }
    EXPECT_NEAR(Quaternion::Euler(450, 0, 0).EulerAngles().x, 90.0f, 1e-3f);
}

TEST(Matrix, InverseUndoesTransformsAndSingularGivesIdentity) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    Vector3 p{5, -6, 7};
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
    Matrix4x4 zero = Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {0, 0, 0});
    ExpectNear(zero.Inverse().MultiplyPoint3x4(p), p);
}

TEST(TransformHierarchy, WorldValuesFollowParentsAndStayFreshAfterChanges) {
    Engine eng(std::make_unique<HeadlessBackend>());
    Scene& s = eng.activeScene();
    Transform& a = s.CreateGameObject("a").transform();
    Transform& b = s.CreateGameObject("b", &a).transform();
    Transform& c = s.CreateGameObject("c", &b).transform();
    a.SetLocalPosition({10, 0, 0});
    a.SetLocalEulerAngles({0, 0, 90});
    b.SetLocalPosition({1, 0, 0});
    b.SetLocalScale({2, 2, 2});
    c.SetLocalPosition({1, 0, 0});
    ExpectNear(c.position(), {10, 3, 0});  // b at (10,1), c one unit further along b's x (up), doubled
    ExpectNear(c.up(), {-1, 0, 0});
    a.SetLocalPosition({0, 0, 0});  // the cached matrices below must be refreshed
    ExpectNear(c.position(), {0, 3, 0});
    ExpectNear(c.InverseTransformPoint(c.position()), {0, 0, 0});
    ExpectNear(c.lossyScale(), {2, 2, 2});
    c.SetPosition({5, 5, 5});
    ExpectNear(c.position(), {5, 5, 5});
    c.Rotate({0, 0, 720});
    EXPECT_FLOAT_EQ(c.localEulerAngles().z, 720) << "angles stay as set, beyond a turn";
}

}  // namespace
