/*
 * Checks how a camera converts between world, viewport and screen points, casts rays, builds its
 * matrices, chooses its pixel rectangle, copes with unusable lens values, ranks among other
 * cameras and keeps its passes. Tests make their cameras through the fixture, in the active scene
 * of a 1280x720 headless engine. Expected values are worked by hand or come from a round trip
 * through the inverse conversion. Screen points are in pixels with y growing upwards, and their z
 * is the depth in front of the camera.
 */
#include <gtest/gtest.h>

#include "support/VectorExpect.h"

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

constexpr test::VectorNear ExpectNear{1e-3f};

/// Distance from `p` to the line of `ray`, and how far along the ray its foot is.
std::pair<float, float> DistanceToRay(const Ray& ray, Vector3 p) {
    // This is a distance only while the direction has unit length, which the ray test checks
    // first. From the origin along {0, 0, 1}, the point {3, 4, 10} gives 10 along and a miss of 5.
    // A negative value means the point lies behind the ray's origin.
    float along = Vector3::Dot(p - ray.origin, ray.direction);
    return {Vector3::Distance(ray.GetPoint(along), p), along};
}

class CameraTest : public ::testing::Test {
protected:
    Engine eng{std::make_unique<HeadlessBackend>(1280, 720)};
    Scene& scene = eng.activeScene();

    // Angles are in degrees: {0, 90, 0} turns the view from +z to +x.
    Camera& MakeCamera(const char* name, Vector3 pos = {}, Vector3 euler = {}) {
        GameObject& g = scene.CreateGameObject(name);
        g.transform().SetPosition(pos);
        g.transform().SetEulerAngles(euler);
        return g.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, PerspectiveAtOriginMapsKnownPointsToPixels) {
    Camera& cam = MakeCamera("cam");
    cam.fieldOfView = 90;  // half-height equals depth
    // Half the height is 300 pixels, so a point lands at the centre plus offset / depth * 300 on
    // both axes. {1, 1, 2} gives 400 + 150 = 550 and 300 + 150 = 450.
    cam.SetPixelRect({0, 0, 800, 600});
    struct Case {
        Vector3 world, screen;
    } cases[] = {
        {{0, 0, 10}, {400, 300, 10}},
        {{0, 10, 10}, {400, 600, 10}},             // top edge
        {{0, -5, 5}, {400, 0, 5}},                 // bottom edge, nearer
        {{40.0f / 3, 0, 10}, {800, 300, 10}},      // right edge: half-width = depth * aspect
        {{-20.0f / 3, -5, 10}, {200, 150, 10}},    // lower-left quarter point
        {{1, 1, 2}, {400 + 0.5f * 300, 300 + 0.5f * 300, 2}},
    };
    for (const auto& c : cases) {
        ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
        ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
    }
    ExpectNear(cam.WorldToViewportPoint({0, 10, 10}), {0.5f, 1, 10});
    // The lower-left corner at depth 10 lies one half-width, 10 * 800 / 600 = 40 / 3, to the left
    // and one half-height, 10, down.
    ExpectNear(cam.ViewportToWorldPoint({0, 0, 10}), {-40.0f / 3, -10, 10});
}

TEST_F(CameraTest, ScreenRaysPassThroughProjectedPointsForMovedAndRotatedCameras) {
    // The setups mix landscape and portrait shapes, rotation about several axes and a pixel
    // rectangle that does not start at zero, so that a mistake in any one of them shows.
    struct Setup {
        CameraProjection projection;
        Vector3 pos, euler;
        Rect pixels;
    } setups[] = {
        {CameraProjection::Perspective, {0, 0, 0}, {0, 0, 0}, {0, 0, 800, 600}},
        {CameraProjection::Perspective, {3, -2, 7}, {20, -35, 10}, {0, 0, 1080, 1920}},
        {CameraProjection::Perspective, {-5, 4, 1}, {-60, 170, 0}, {100, 50, 640, 360}},
        {CameraProjection::Orthographic, {0, 0, -10}, {0, 0, 0}, {0, 0, 800, 600}},
        {CameraProjection::Orthographic, {2, 5, -3}, {45, 30, 15}, {0, 0, 720, 1280}},
    };
    const Vector3 points[] = {{0, 0, 12}, {1.5f, -2, 9}, {-3, 4, 20}, {0.25f, 0.5f, 3}};
    for (const auto& s : setups) {
        Camera& cam = MakeCamera("cam", s.pos, s.euler);
        cam.projection = s.projection;
        cam.SetPixelRect(s.pixels);
        for (Vector3 local : points) {
            // Put each point in front of the camera, in camera-relative terms.
            Vector3 world = cam.transform().position() + cam.transform().rotation() * local;
            Vector3 screen = cam.WorldToScreenPoint(world);
            // Turning and moving the camera must not change the depth: it is the z the point had
            // relative to the camera.
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            ExpectNear(cam.ScreenToWorldPoint(screen), world, 2e-3f);
            Ray ray = cam.ScreenPointToRay(screen);
            EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
            auto [miss, along] = DistanceToRay(ray, world);
            EXPECT_LT(miss, 2e-3f) << "point " << local.x << "," << local.y << "," << local.z;
            EXPECT_GT(along, 0.0f);
            // Holds for both projections: a perspective ray also starts on the near plane, not at
            // the camera's position.
            EXPECT_NEAR(cam.WorldToViewportPoint(ray.origin).z, cam.nearClipPlane, 1e-4f) << "origin on the near plane";
        }
        // The centre is that of the pixel rectangle, not of the screen: {100, 50, 640, 360} gives
        // (420, 230).
        Ray centre = cam.ScreenPointToRay(Vector2{s.pixels.center()});
        ExpectNear(centre.direction, cam.transform().forward(), 1e-5f);
        scene.DestroyImmediate(cam.gameObject());
    }
}

TEST_F(CameraTest, RotatedCameraLooksAlongItsForward) {
    Camera& cam = MakeCamera("cam", {0, 0, 0}, {0, 90, 0});  // +z turned to +x; right is now -z
    cam.fieldOfView = 90;
    cam.SetPixelRect({0, 0, 800, 600});
    ExpectNear(cam.WorldToScreenPoint({10, 0, 0}), {400, 300, 10});
    // With right at -z, this point is 5 to the right at depth 10, so it lands 5 / 10 * 300 = 150
    // pixels right of 400.
    ExpectNear(cam.WorldToScreenPoint({10, 0, -5}), {550, 300, 10});
    EXPECT_LT(cam.WorldToScreenPoint({-10, 0, 0}).z, 0) << "behind the camera";
    ExpectNear(cam.ScreenPointToRay(Vector2{400, 300}).direction, {1, 0, 0}, 1e-5f);
}

TEST_F(CameraTest, OrthographicMapsSizeToHalfHeightAndCastsParallelRays) {
    Camera& cam = MakeCamera("cam", {1, 2, -10});
    cam.projection = CameraProjection::Orthographic;
    cam.orthographicSize = 5;
    cam.nearClipPlane = 0.5f;
    cam.SetPixelRect({0, 0, 1000, 500});  // aspect 2: half-width 10
    // The view is 20 units wide and 10 high, so a unit is 50 pixels on both axes. The point is 10
    // right of and 5 above the camera: 500 + 500 and 250 + 250. Its depth is 0 - (-10) = 10.
    ExpectNear(cam.WorldToScreenPoint({11, 7, 0}), {1000, 500, 10});
    ExpectNear(cam.WorldToScreenPoint({1, 2, 30}), {500, 250, 40});
    ExpectNear(cam.WorldToScreenPoint({-9, -3, 5}), {0, 0, 15});
    for (Vector2 s : {Vector2{0, 0}, Vector2{250, 400}, Vector2{1000, 500}}) {
        Ray r = cam.ScreenPointToRay(s);
        ExpectNear(r.direction, {0, 0, 1}, 1e-6f);
        // The depth of 0.5 is the near plane set above. The origin shifts with the pixel while the
        // direction stays the same.
        ExpectNear(r.origin, cam.ScreenToWorldPoint({s.x, s.y, 0.5f}));
    }
}

TEST_F(CameraTest, AspectAndPixelRectFollowTheScreenTheViewportAndTheTarget) {
    auto& backend = static_cast<HeadlessBackend&>(eng.backend());
    Camera& cam = MakeCamera("cam");
    EXPECT_FLOAT_EQ(cam.aspect(), 1280.0f / 720.0f);
    // The viewport is a fraction of the screen: x starts at 0.5 * 1280 = 640 and the width is 640
    // too.
    cam.rect = {0.5f, 0, 0.5f, 1};  // right half
    EXPECT_EQ(cam.pixelRect(), (Rect{640, 0, 640, 720}));
    EXPECT_FLOAT_EQ(cam.aspect(), 640.0f / 720.0f);
    // A point straight ahead lands in the middle of the right half, at 640 + 320 = 960.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 5}), {960, 360, 5});
    ExpectNear(cam.ScreenToViewportPoint({640, 720, 1}), {0, 1, 1});

    backend.SetScreenSize(720, 1280);  // the screen is read at each call
    EXPECT_EQ(cam.pixelRect(), (Rect{360, 0, 360, 1280}));

    // A target texture replaces the screen as the base for the viewport: the right half of 256x128
    // is 128 wide, which makes the aspect 1.
    cam.targetTexture = RenderTexture::Create("rt", 256, 128);
    EXPECT_EQ(cam.pixelRect(), (Rect{128, 0, 128, 128}));
    EXPECT_FLOAT_EQ(cam.aspect(), 1.0f);

    // An explicit pixel rectangle wins over both viewport and target until it is reset; then the
    // values come from the target again.
    cam.SetPixelRect({10, 20, 300, 100});
    EXPECT_FLOAT_EQ(cam.aspect(), 3.0f);
    cam.ResetPixelRect();
    EXPECT_EQ(cam.pixelRect(), (Rect{128, 0, 128, 128}));
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithPointConversions) {
    for (CameraProjection p : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        Camera& cam = MakeCamera("cam", {1, 2, 3}, {10, 20, 30});
        cam.projection = p;
        cam.nearClipPlane = 0.5f;
        cam.farClipPlane = 50;
        // The product applies right to left: world to camera first, then projection.
        Matrix4x4 vp = cam.projectionMatrix() * cam.worldToCameraMatrix();
        // The depths take in the near plane at 0.5, a point between, and the far plane at 50.
        for (Vector3 view : {Vector3{0.3f, -0.2f, 0.5f}, Vector3{2, 1, 10}, Vector3{-4, 3, 50}}) {
            Vector3 world = cam.cameraToWorldMatrix().MultiplyPoint3x4(view);
            Vector3 ndc = vp.MultiplyPoint(world);
            Vector3 viewport = cam.WorldToViewportPoint(world);
            // Projected coordinates run from -1 to 1 and viewport ones from 0 to 1, hence the half
            // and the shift: -1 becomes 0 and 0 becomes 0.5.
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, 1e-4f);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, 1e-4f);
            EXPECT_NEAR(viewport.z, view.z, 1e-4f);
        }
        Vector3 nearPoint = cam.cameraToWorldMatrix().MultiplyPoint3x4({0, 0, 0.5f});
        Vector3 farPoint = cam.cameraToWorldMatrix().MultiplyPoint3x4({0, 0, 50});
        // Projected depth is -1 on the near plane and 1 on the far plane, for both projections.
        EXPECT_NEAR(vp.MultiplyPoint(nearPoint).z, -1, 1e-4f);
        EXPECT_NEAR(vp.MultiplyPoint(farPoint).z, 1, 1e-3f);
        ExpectNear((cam.worldToCameraMatrix() * cam.cameraToWorldMatrix()).MultiplyPoint3x4({5, 6, 7}), {5, 6, 7});
        scene.DestroyImmediate(cam.gameObject());
    }
}

TEST_F(CameraTest, UnusableLensSettingsAreLoggedAndReplaced) {
    Log::ResetOnce();
    // Each case spoils one setting and leaves the others usable; the third puts the far plane,
    // 0.5, in front of the near plane, 1. The text is what the log must contain for that setting.
    struct Case {
        CameraProjection projection;
        float fov, nearPlane, farPlane, size;
        const char* logged;
    } cases[] = {
        {CameraProjection::Perspective, 0, 0.3f, 100, 5, "field of view"},
        {CameraProjection::Perspective, 60, -1, 100, 5, "near clip plane"},
        {CameraProjection::Perspective, 60, 1, 0.5f, 5, "far clip plane"},
        {CameraProjection::Orthographic, 60, 0.3f, 100, 0, "orthographic size"},
    };
    int i = 0;
    for (const auto& c : cases) {
        // A new capture for each case keeps an earlier camera's message from satisfying this one,
        // and the numbered name ties the message to its camera.
        LogCapture log;
        Camera& cam = MakeCamera(("bad" + std::to_string(i++)).c_str());
        cam.projection = c.projection;
        cam.fieldOfView = c.fov;
        cam.nearClipPlane = c.nearPlane;
        cam.farClipPlane = c.farPlane;
        cam.orthographicSize = c.size;
        Vector3 s = cam.WorldToScreenPoint({1, 1, 5});
        Ray r = cam.ScreenPointToRay(Vector2{10, 10});
        // Dividing by a zero size or angle would show up here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(r.direction.z)) << c.logged;
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_TRUE(log.Contains(cam.gameObject().name)) << "the message names the camera";
    }
}

TEST_F(CameraTest, MainPrefersTheTaggedActiveCameraAndAllCamerasSortByDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& ui = MakeCamera("ui");
    ui.depth = 10;
    Camera& world = MakeCamera("world");
    world.depth = -1;
    Camera& overlay = MakeCamera("overlay");
    overlay.depth = 10;
    EXPECT_EQ(Camera::main(), &ui) << "no tag: the first camera";
    world.gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), &world);
    // Disabling the component and deactivating its object each rule the tagged camera out, so the
    // choice falls back to the first one.
    world.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &ui);
    world.SetEnabled(true);
    world.gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &ui);
    world.gameObject().SetActive(true);

    // Lower depth comes first; the two cameras at depth 10 keep the order they were made in.
    EXPECT_EQ(Camera::allCameras(scene), (std::vector<Camera*>{&world, &ui, &overlay}));
    scene.Destroy(ui.gameObject());
    // Destroy is deferred, so a frame has to run before the camera leaves the list.
    eng.RunFrames(1);
    EXPECT_EQ(Camera::allCameras(scene), (std::vector<Camera*>{&world, &overlay}));
    EXPECT_EQ(Camera::main(), &world);
}

TEST_F(CameraTest, PassesKeepTheOrderTheyWereAttachedIn) {
    Camera& cam = MakeCamera("cam");
    cam.AddPass("Bloom").properties.SetFloat("threshold", 0.8f);
    cam.AddPass("ColorGrade").properties.SetVector("tint", {1, 0.9f, 0.8f, 1});
    // The same shader may be attached twice; the two differ only in their threshold, which tells
    // them apart below.
    cam.AddPass("Bloom").properties.SetFloat("threshold", 0.3f);
    cam.AddPass("Vignette");
    ASSERT_EQ(cam.passes.size(), 4u);
    EXPECT_EQ(cam.passes[1].shader, "ColorGrade");
    ASSERT_NE(cam.FindPass("Bloom"), nullptr);
    EXPECT_EQ(cam.FindPass("Bloom")->properties.GetFloat("threshold"), 0.8f) << "the first of a shader";
    EXPECT_EQ(cam.FindPass("Missing"), nullptr);
    // Only the first match goes. The Bloom with 0.3 stays and moves from index 2 to index 1.
    EXPECT_TRUE(cam.RemovePass("Bloom"));
    std::vector<std::string> order;
    for (const auto& p : cam.passes) order.push_back(p.shader);
    EXPECT_EQ(order, (std::vector<std::string>{"ColorGrade", "Bloom", "Vignette"}));
    EXPECT_EQ(cam.passes[1].properties.GetFloat("threshold"), 0.3f);
    EXPECT_FALSE(cam.RemovePass("Missing"));
}

}  // namespace
