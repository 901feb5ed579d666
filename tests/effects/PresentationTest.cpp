// The small presentation components: moves and flicker, the view-filling quad, the camera
// texture, the song picture and the dated object.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "effects/AnimateExecutor.h"
#include "effects/CameraRender.h"
#include "effects/FitScreenQuad.h"
#include "effects/illusory.h"
#include "effects/quhuiSelect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/PngImage.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"
#include "support/VectorExpect.h"

namespace {

using engine::Vector3;
constexpr test::VectorNear ExpectNear{1e-4f};

// Frames last 10 ms, so the 100 frames of the loop cover 1 s. The flicker has to be over within
// that time, because the opacity is expected back at 1 at the end.
TEST(AnimateExecutor, FlickersSplashTimeTimesBesideItsMoves) {
    struct Case {
        std::vector<AnimArray> anims;
        int splash;
        bool flickers;
    };
    // The third case has a move but a SplashTime of 0, which shows that a move alone leaves the
    // opacity untouched.
    const Case cases[] = {
        {{}, 5, true},   // no moves: only the flicker
        {{}, 0, false},  // no flicker either
        {{{0.5f, 1, {1, 0, 0}}}, 0, false},
    };
    for (const Case& c : cases) {
        test::PlayWorld w;
        w.engine().SetTargetFrameRate(100);
        engine::GameObject& g = engine::CreateUIObject(w.scene(), "Entrance");
        auto& ex = g.AddComponent<AnimateExecutor>();
        ex.Anims = c.anims;
        ex.SplashTime = c.splash;
        float lowest = 1;
        int dips = 0;
        bool wasDark = false;
        for (int i = 0; i < 100; ++i) {
            w.Frame();
            // Looked up after each frame rather than before the loop, since the test adds no group
            // itself. It must be there even when SplashTime is 0.
            auto* group = g.GetComponent<engine::CanvasGroup>();
            ASSERT_NE(group, nullptr) << "the opacity control is added when the executor starts";
            lowest = std::min(lowest, group->alpha);
            // A dip is counted on entering darkness, not for each dark frame: opacities 1, 0, 0,
            // 1, 0 make two dips. Only an exact 0 counts as dark.
            if (group->alpha == 0 && !wasDark) ++dips;
            wasDark = group->alpha == 0;
        }
        EXPECT_EQ(dips, c.flickers ? c.splash : 0);
        EXPECT_EQ(lowest, c.flickers ? 0.0f : 1.0f);
        EXPECT_EQ(g.GetComponent<engine::CanvasGroup>()->alpha, 1.0f) << "visible once the flicker is over";
        if (c.anims.empty()) ExpectNear(g.transform().localPosition(), Vector3{}, 0);
    }
}

TEST(AnimateExecutor, PlaysItsStepsOneAfterAnother) {
    test::PlayWorld w;
    w.engine().SetTargetFrameRate(100);
    engine::GameObject& g = w.scene().CreateGameObject("Mover");
    auto& ex = g.AddComponent<AnimateExecutor>();
    // Each entry is a duration in seconds, an easing index and an offset from where the previous
    // step ended. The three take 0.5 + 1.0 + 0.5 = 2 s and add up to (1, 2, 1).
    ex.Anims = {{0.5f, 0, {1, 0, 0}}, {1.0f, 3, {0, 2, 0}}, {0.5f, 7, {0, 0, 1}}};
    ex.SplashTime = 0;
    w.Frame();  // starts
    for (int i = 0; i < 50; ++i) w.Frame();
    EXPECT_NEAR(g.transform().localPosition().x, 1, 0.03f) << "the first step is done after 0.5 s";
    for (int i = 0; i < 100; ++i) w.Frame();
    // The third step may already have begun here. Moving 1 unit in 0.5 s, it covers 0.02 in a 10
    // ms frame, so the 0.03 tolerance allows one frame of it.
    ExpectNear(g.transform().localPosition(), (Vector3{1, 2, 0}), 0.03f);  // both steps after 1.5 s
    // With these 60 frames 2.1 s have passed since the starting frame, 0.1 s more than the steps
    // need, so the end position can be checked tightly.
    for (int i = 0; i < 60; ++i) w.Frame();
    // An easing index outside es moves linearly rather than not at all.
    ExpectNear(g.transform().localPosition(), (Vector3{1, 2, 1}), 1e-4f);
}

TEST(AnimateExecutor, MovesAUIObjectThroughItsLayout) {
    test::PlayWorld w;
    w.engine().SetTargetFrameRate(100);
    engine::GameObject& canvas = engine::CreateUIObject(w.scene(), "Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& card = engine::CreateUIObject(w.scene(), "Card", &canvas.transform());
    engine::FindRectTransform(card)->SetAnchoredPosition({10, 20});
    auto& ex = card.AddComponent<AnimateExecutor>();
    // A step of zero duration must apply its whole offset. x goes 10 - 40 + 40 = 10 and y goes 20
    // + 0 + 5 = 25, so losing the first step would leave x at 50.
    ex.Anims = {{0, 0, {-40, 0, 0}}, {0.3f, 1, {40, 5, 0}}};
    ex.SplashTime = 0;
    for (int i = 0; i < 50; ++i) w.Frame();
    EXPECT_EQ(engine::FindRectTransform(card)->anchoredPosition(), (engine::Vector2{10, 25}));
    EXPECT_NEAR(card.transform().localPosition().y, 25, 1e-4f) << "and the layout keeps it there";
}

TEST(FitScreenQuad, CoversTheMainCamerasViewAtItsDistance) {
    test::PlayWorld w;  // a 1280 x 720 screen; the camera stands 10 units before the origin
    w.camera().fieldOfView = 60;
    engine::GameObject& quad = w.scene().CreateGameObject("Quad");
    auto& fit = quad.AddComponent<FitScreenQuad>();
    w.Frame();
    // At distance 10 with a 60 degree field of view the view is 2 × 10 × tan 30° = 11.55 high, and
    // 11.55 × 1280 / 720 = 20.53 wide. The quad stays square, so its height takes the larger
    // measure too.
    EXPECT_NEAR(quad.transform().localScale().x, 20.53f, 0.01f);
    EXPECT_NEAR(quad.transform().localScale().y, 20.53f, 0.01f);
    EXPECT_EQ(quad.transform().localScale().z, 1.0f);
    fit.scaleFactor = 2;
    // The distance grows from 10 to 20, which doubles the size, and scaleFactor doubles it again,
    // hence four times the first width.
    quad.transform().SetPosition({0, 0, 10});
    w.Frame();
    EXPECT_NEAR(quad.transform().localScale().x, 4 * 20.53f, 0.05f);
}

TEST(CameraRender, GivesTheCamerasScreenSizedPictureToItsRawImage) {
    test::PlayWorld w;
    engine::GameObject& second = w.scene().CreateGameObject("Second Camera");
    auto& cam = second.AddComponent<engine::Camera>();
    // The camera is switched off, yet it must still be given its target texture.
    cam.SetEnabled(false);
    engine::GameObject& shown = engine::CreateUIObject(w.scene(), "Shown");
    auto& image = shown.AddComponent<engine::RawImage>();
    auto& render = shown.AddComponent<CameraRender>();
    // Only the camera is assigned by hand. The raw image has to be found on the component's own
    // object, as the check of rawImage below shows.
    render.camera = &cam;
    w.Frame();
    ASSERT_NE(render.rendertexture, nullptr);
    EXPECT_EQ(render.rawImage, &image);
    EXPECT_EQ(image.texture, render.rendertexture);
    EXPECT_EQ(cam.targetTexture, render.rendertexture);
    EXPECT_EQ(render.rendertexture->width(), 1280);
    EXPECT_EQ(render.rendertexture->height(), 720);
    EXPECT_EQ(render.rendertexture->depthBits(), 16);
}

TEST(quhuiSelect, ShowsTheChosenSongsPictureCentred) {
    test::PlayWorld w;
    auto picture = engine::Texture::Create("bg", 4, 2, engine::Color{1, 0, 0, 1});
    const auto png = engine::EncodePng(*picture);
    w.WriteContent("Charts/Song/bg.png", std::string(png.begin(), png.end()));
    // The song must be chosen before the component is added: no frame is run in this test, so the
    // picture is loaded during AddComponent itself.
    StaticThings::choosedChart = "Song";
    engine::GameObject& g = engine::CreateUIObject(w.scene(), "Card");
    auto& image = g.AddComponent<engine::Image>();
    g.AddComponent<quhuiSelect>();
    ASSERT_TRUE(image.sprite.has_value());
    EXPECT_EQ(image.sprite->texture->width(), 4);
    EXPECT_EQ(image.sprite->rect.width, 4);
    EXPECT_EQ(image.sprite->rect.height, 2);
    EXPECT_EQ(image.sprite->pivot, (engine::Vector2{0.5f, 0.5f}));

    StaticThings::choosedChart = "NoPicture";
    engine::GameObject& other = engine::CreateUIObject(w.scene(), "Other");
    auto& plain = other.AddComponent<engine::Image>();
    other.AddComponent<quhuiSelect>();
    EXPECT_FALSE(plain.sprite.has_value()) << "a song without a picture leaves the image as it was";
}

illusory::TimePoint LocalTime(int month, int day, int hour) {
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    // A negative value lets mktime work out whether daylight saving applies, so the hour stays the
    // local wall-clock hour. Months count from 0 and years from 1900 in std::tm.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

TEST(illusory, ShowsBerryForSong9Before4April) {
    struct Case {
        int month, day, hour, song;
        bool shown;
    };
    // 3 April 23:00 and 4 April 0:00 lie on either side of the limit. The last case has a valid
    // date but the wrong song.
    const Case cases[] = {
        {4, 3, 23, 9, true}, {1, 1, 0, 9, true}, {4, 4, 0, 9, false}, {12, 31, 12, 9, false}, {4, 3, 12, 8, false},
    };
    for (const Case& c : cases) {
        test::PlayWorld w;
        engine::GameObject& berry = w.scene().CreateGameObject("Berry");
        auto& ill = w.scene().CreateGameObject("Dated").AddComponent<illusory>();
        ill.Berry = &berry;
        // Set before the first frame because the date is read only once. The captured case belongs
        // to the array outside the loop, so it outlives this world.
        ill.clock = [&c] { return LocalTime(c.month, c.day, c.hour); };
        StaticThings::chosenSongID = c.song;
        w.Frame();
        w.Frame();
        EXPECT_EQ(berry.activeSelf(), c.shown) << c.month << "/" << c.day << " " << c.hour << ":00, song " << c.song;
        // A second look at the clock would now find June and hide Berry in the cases that show it.
        ill.clock = [] { return LocalTime(6, 1, 0); };
        w.Frame();
        EXPECT_EQ(berry.activeSelf(), c.shown) << "the date is taken once";
        const int other = c.song == 9 ? 8 : 9;
        // Worked out from the case's own date, not from June. For 3 April with song 8, switching
        // to song 9 must make Berry appear; the other cases switch to song 8 and must end hidden.
        const bool before = c.month < 4 || (c.month == 4 && c.day < 4);
        StaticThings::chosenSongID = other;
        w.Frame();
        EXPECT_EQ(berry.activeSelf(), other == 9 && before) << "the song in focus is followed every frame";
    }
}

}  // namespace
