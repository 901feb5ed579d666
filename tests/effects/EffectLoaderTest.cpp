/*
 * Checks how EffectLoader reads a chart's Effect.json and plays its entries on ScreenEffect passes
 * attached to the camera. Entries start by the play clock set with SetClock, and their strength
 * then eases with frame time at 10 ms a frame, so a case can hold the clock still and let a change
 * run on. The driver removes itself when it has nothing to play, while the passes stay on the
 * camera. The last case checks how a single pass draws.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/ChartLoader.h"
#include "effects/EffectLoader.h"
#include "effects/EffectWorld.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "state/StaticThings.h"

namespace {

struct TimelineWorld : test::EffectWorld {
    TimelineWorld() {
        InstallShaders();
        // Has to match the folder in the paths given to WriteContent, because the driver looks for
        // the file by this name.
        StaticThings::choosedChart = "Demo";
        StaticThings::isPlotMode = true;
    }
    // Passing false leaves the shader list empty, so that the driver has to fall back on the
    // packaged shaders.
    EffectLoader& AddDriver(bool setShaders = true) {
        auto& d = scene().CreateGameObject("Effects").AddComponent<EffectLoader>();
        if (setShaders) d.shaders = EffectLoader::FindShaders();
        return d;
    }
    // Returns the passes in the order they were attached, which is what the indices in AddSort
    // refer to.
    std::vector<ScreenEffect*> Passes() { return camera().gameObject().GetComponents<ScreenEffect>(); }
    // Searches the scene instead of keeping a reference, since the driver may have destroyed
    // itself.
    bool DriverAlive() { return scene().FindObjectOfType<EffectLoader>() != nullptr; }
};

// Builds one JSON entry: start and end in milliseconds, then start and end value. `type` goes in
// unescaped, so it must not contain quotes.
std::string Entry(float st, float et, float sv, float ev, const std::string& type) {
    return R"({"st":)" + std::to_string(st) + R"(,"et":)" + std::to_string(et) + R"(,"sv":)" + std::to_string(sv) +
           R"(,"ev":)" + std::to_string(ev) + R"(,"Type":")" + type + R"(","Ease":0})";
}

TEST(EffectLoader, AttachesOnePassPerTypeInFirstUseOrderAndSkipsUnknownTypes) {
    TimelineWorld w;
    w.WriteContent("Charts/Demo/Effect.json", R"({"Effects":[)" + Entry(0, 100, 0, 1, "Glitch") + "," +
                                                  Entry(0, 100, 0, 1, "Sparkle") + "," + Entry(0, 100, 0, 1, "Bloom") +
                                                  "," + Entry(0, 100, 0, 1, "Sparkle") + "," +
                                                  Entry(0, 100, 0, 1, "Glitch") + "]}");
    EffectLoader& d = w.AddDriver();
    engine::LogCapture log;
    // Just before the entries' start at 0, so they are read and their passes attached but none
    // begins; the strengths stay at 0.
    w.SetClock(-10);
    w.Frame();

    ASSERT_EQ(d.ShaderName.size(), 11u);
    EXPECT_EQ(d.ShaderName.front(), "Chromatic");
    EXPECT_EQ(d.ShaderName.back(), "Bloom");
    const auto passes = w.Passes();
    ASSERT_EQ(passes.size(), 2u);
    ASSERT_TRUE(passes[0]->shader && passes[1]->shader) << "the packaged shaders are found";
    EXPECT_EQ(passes[0]->shader->name, "Glitch");
    EXPECT_EQ(passes[1]->shader->name, "Bloom");
    EXPECT_EQ(passes[0]->strength, 0.0f);
    EXPECT_EQ(passes[1]->strength, 0.0f);
    EXPECT_EQ(d.AddSort.at("Glitch"), 0);
    EXPECT_EQ(d.AddSort.at("Bloom"), 1);
    ASSERT_TRUE(d.Impact);
    EXPECT_EQ(d.Impact->Effects.size(), 3u) << "the unknown entries are dropped";
    // Two Sparkle entries give one warning, so an unknown type is reported once and not per entry.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Sparkle"));
}

TEST(EffectLoader, AnEntryBeginsOnTheFirstFrameAfterItsStartAndEasesOverItsSpan) {
    TimelineWorld w;
    w.WriteContent("Charts/Demo/Effect.json",
                   R"({"Effects":[)" + Entry(1000, 1500, 0, 1, "Vignette") + "," + Entry(3000, 3000, 0.2f, 0.7f, "Vignette") + "]}");
    EffectLoader& d = w.AddDriver();
    // The first frame's clock may be the previous play's end: it starts nothing.
    w.SetClock(200000);
    w.Frame();
    ScreenEffect& pass = *w.Passes().at(0);
    EXPECT_EQ(pass.strength, 0.0f);
    EXPECT_EQ(d.Impact->Effects.size(), 2u);

    w.SetClock(1000);
    w.Frame();
    EXPECT_EQ(d.Impact->Effects.size(), 2u) << "runTime must pass st, not reach it";
    // From here the clock stands still while the frames go on, which shows that a started entry no
    // longer depends on the clock.
    w.SetClock(1000.5f);
    w.Frame();
    ASSERT_EQ(d.Impact->Effects.size(), 1u);
    // The tween takes its first 10 ms step in the frame the entry begins.
    EXPECT_GT(pass.strength, 0.0f);
    EXPECT_LT(pass.strength, 0.1f);
    // The span of 500 ms takes 50 frames: the one that began it, 24 here, 24 more and a last one.
    // The strength must stay below 1 up to the 49th.
    for (int f = 0; f < 24; ++f) w.Frame();
    EXPECT_GT(pass.strength, 0.3f);
    EXPECT_LT(pass.strength, 1.0f);
    for (int f = 0; f < 24; ++f) w.Frame();
    EXPECT_LT(pass.strength, 1.0f);
    w.Frame();  // the 50th frame of 10 ms
    EXPECT_EQ(pass.strength, 1.0f);

    // A zero-length entry lands on its end value at once.
    w.SetClock(3001);
    w.Frame();
    EXPECT_TRUE(d.Impact->Effects.empty());
    EXPECT_FLOAT_EQ(pass.strength, 0.7f);
    // Running out of entries does not remove the driver.
    EXPECT_TRUE(w.DriverAlive());
}

TEST(EffectLoader, OverlappingEntriesOfOneTypeEndOnTheLaterEntrysValue) {
    TimelineWorld w;
    // A rise to 0.8 that a quick fall ends at the same time; then a long rise that a short dip
    // interrupts.
    w.WriteContent("Charts/Demo/Effect.json", R"({"Effects":[)" + Entry(1000, 3000, 0, 0.8f, "RadialBlur") + "," +
                                                  Entry(2500, 3000, 0.8f, 0, "RadialBlur") + "," +
                                                  Entry(4000, 8000, 0, 1, "Bloom") + "," + Entry(5000, 5500, 1, 0, "Bloom") + "]}");
    w.AddDriver();
    w.SetClock(0);
    w.Frame();
    ScreenEffect& radial = *w.Passes().at(0);
    ScreenEffect& bloom = *w.Passes().at(1);
    w.SetClock(1001);
    w.Frame();
    // The fall begins 50 ms of game time early, so the rise would finish after it.
    for (int f = 0; f < 144; ++f) w.Frame();
    w.SetClock(2501);
    w.Frame();
    // With the frame that began the fall this makes 61, enough for both entries to have finished.
    for (int f = 0; f < 60; ++f) w.Frame();
    EXPECT_EQ(radial.strength, 0.0f) << "not left at 0.8 by the rise ending a few frames later";

    w.SetClock(4001);
    w.Frame();
    // 100 of the rise's 400 frames have run when the dip begins.
    for (int f = 0; f < 99; ++f) w.Frame();
    w.SetClock(5001);
    w.Frame();
    for (int f = 0; f < 24; ++f) w.Frame();
    EXPECT_LT(bloom.strength, 0.5f) << "halfway down the dip";
    // The dip ends after 25 of these frames. The rise is then at frame 225 of 400 and must control
    // the strength again, instead of being cancelled by the dip.
    for (int f = 0; f < 100; ++f) w.Frame();
    EXPECT_GT(bloom.strength, 0.5f) << "the long rise goes on after the dip";
}

TEST(EffectLoader, OutsideStoryModeThePassesStayAtZeroAndTheDriverGoes) {
    TimelineWorld w;
    StaticThings::isPlotMode = false;
    // The entry's start is long past and both its values are 1, so any playing at all would show
    // as a strength other than 0.
    w.WriteContent("Charts/Demo/Effect.json", R"({"Effects":[)" + Entry(-5000, 0, 1, 1, "Grayscale") + "]}");
    w.AddDriver(/*setShaders=*/false);
    w.SetClock(5000);
    w.Frame();
    EXPECT_FALSE(w.DriverAlive());
    for (int f = 0; f < 5; ++f) w.Frame();
    ASSERT_EQ(w.Passes().size(), 1u) << "the passes are attached anyway";
    EXPECT_EQ(w.Passes()[0]->strength, 0.0f);
    ASSERT_TRUE(w.Passes()[0]->shader) << "without shaders set, the packaged one of the type";
    EXPECT_EQ(w.Passes()[0]->shader->name, "Grayscale");
}

TEST(EffectLoader, WithoutAnEffectFileOrWithABadOneNothingPlays) {
    {
        TimelineWorld w;
        engine::LogCapture log;
        w.AddDriver();
        w.Frame();
        EXPECT_FALSE(w.DriverAlive());
        // No file means no passes either, unlike a chart played outside story mode.
        EXPECT_TRUE(w.Passes().empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0)
            << "a chart without effects is the usual case: " << log.Text();
    }
    {
        TimelineWorld w;
        // A text where the number `st` belongs makes the whole file unusable: no Impact is kept
        // and no pass attached.
        w.WriteContent("Charts/Demo/Effect.json", R"({"Effects":[{"st":"soon"}]})");
        engine::LogCapture log;
        EffectLoader& d = w.AddDriver();
        w.SetClock(1000);
        w.Frame();
        w.Frame();
        EXPECT_FALSE(d.Impact);
        EXPECT_TRUE(w.Passes().empty());
        // The message names the entry and the field, so the author of a chart can find the
        // mistake.
        EXPECT_TRUE(log.Contains("Effects[0].st")) << log.Text();
    }
}

TEST(ScreenEffect, DrawsThroughItsShaderWithTheStrengthAndCopiesWithoutOne) {
    test::EffectWorld w;
    w.InstallShaders();
    test::RecordingDevice& device = w.Record();
    auto& pass = w.camera().gameObject().AddComponent<ScreenEffect>();
    auto src = engine::RenderTexture::Create("src", 64, 36, 0);
    auto dst = engine::RenderTexture::Create("dst", 64, 36, 0);

    // No shader is set yet, so the picture is copied unchanged.
    pass.OnRenderImage(src, dst);
    pass.shader = engine::Shader::Find("Pixelate");
    ASSERT_TRUE(pass.shader);
    pass.strength = 0.25f;
    pass.OnRenderImage(src, dst);
    // The material is created by drawing, so it is read after the first draw with a shader and
    // compared after the second.
    const auto material = pass.material();
    pass.OnRenderImage(src, nullptr);
    EXPECT_EQ(pass.material(), material) << "made once";
    pass.SetEnabled(false);
    EXPECT_FALSE(pass.material()) << "dropped on disable";
    // The list covers the three draws above in order; the null destination of the last one is
    // recorded as "active".
    EXPECT_EQ(device.calls, (std::vector<std::string>{"blit 64x36 -> 64x36 copy",
                                                      "blit 64x36 -> 64x36 Pixelate pass -1 _Strength=0.25",
                                                      "blit 64x36 -> active Pixelate pass -1 _Strength=0.25"}));
}

}  // namespace
