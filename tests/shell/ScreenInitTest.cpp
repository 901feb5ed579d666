// The camera fit: screens up to 1920 : 1080 tall keep the field of view, taller ones widen it.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "shell/ScreenInit.h"
#include "shell/ShellWorld.h"

namespace {

// The scale is the screen's height / width over 1920 / 1080, and never below 1. For 1080 x 2400
// that is 2.2222 / 1.7778 = 1.25. 1081 x 1920 falls just under the limit and stays at 1, as does
// an empty 0 x 0 screen.
TEST(ScreenInitTest, FieldOfViewScaleByScreen) {
    const struct {
        int w, h;
        float scale;
    } cases[] = {
        {1080, 1920, 1.0f},    {1080, 2400, 1.25f}, {1080, 2340, 1.21875f}, {720, 1280, 1.0f},
        {1280, 720, 1.0f},     {1920, 1080, 1.0f},  {1440, 3200, 1.25f},    {1081, 1920, 1.0f},
        {0, 0, 1.0f},          {100000, 1, 1.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(ScreenInit::FieldOfViewScale(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

TEST(ScreenInitTest, WidensTheMainCamerasFieldOfViewOnceWhenCreated) {
    for (auto [w, h, fov] : {std::tuple{1080, 1920, 60.0f}, std::tuple{1080, 2400, 75.0f}}) {
        shelltest::ShellWorld world(w, h);
        world.Show([](engine::Scene& s) {
            engine::GameObject& camera = s.CreateGameObject("Main Camera");
            camera.tag = "MainCamera";
            camera.AddComponent<engine::Camera>().fieldOfView = 60;
            camera.AddComponent<ScreenInit>();
        });
        // Three frames, to show that the widening is not repeated: 60 * 1.25 = 75, and a second
        // pass would give 93.75.
        world.Frame(3);
        EXPECT_FLOAT_EQ(engine::Camera::main()->fieldOfView, fov) << w << "x" << h;
    }
}

}  // namespace
