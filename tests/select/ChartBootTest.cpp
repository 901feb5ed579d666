// The two ends of a play on the selection side: BootChart writes a whole chart choice (and in
// loading mode plays it through the selection screen's own button), ChangeClear darkens the
// play background by the brightness setting.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SelectWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "select/BootChart.h"
#include "select/ChangeClear.h"
#include "select/Chosen.h"
#include "shell/ToPlaying.h"
#include "state/StaticThings.h"

using namespace selecttest;

TEST(ChartBoot, DefaultsOutsideLoadingModeLeaveTheIntroductionAndItsRedirection) {
    SelectWorld w;
    Chosen::SetStore(false);  // the wheel would write its own choice every frame
    auto& boot = w.scene().CreateGameObject("Boot").AddComponent<BootChart>();
    boot.Boot();
    EXPECT_EQ(StaticThings::choosedChart, "Test/introduction");
    EXPECT_EQ(StaticThings::chosenSongID, 22);
    EXPECT_EQ(StaticThings::songLevel, 3.0f);
    EXPECT_EQ(StaticThings::difficulty, 0);
    EXPECT_EQ(StaticThings::displayName, "Special");
    EXPECT_EQ(StaticThings::chartDisplayName, "Introduction");
    EXPECT_EQ(StaticThings::ToScene, 5);
    // No loading mode: the screen's play button is not pressed.
    EXPECT_FALSE(w.Find("Load")->GetComponent<ToPlaying>()->isTransitioning());
}

TEST(ChartBoot, LoadingModeFreezesTheWheelShowsTheChartAndPressesPlay) {
    SelectWorld w;
    ASSERT_TRUE(Chosen::CanStore);
    engine::GameObject& holder = w.scene().CreateGameObject("Boot");
    holder.SetActive(false);
    auto& boot = holder.AddComponent<BootChart>();
    boot.isLoading = true;
    boot.chartDisplayName = "Night Run";
    boot.choosedChart = "Test/s7";
    boot.chosenSongID = 7;
    boot.songLevel = 11;
    boot.difficulty = 2;
    boot.ToScene = 3;
    holder.SetActive(true);  // wakes: finds the loading panel's objects
    const auto* before = w.Find("Canvas/Panel/Mask/Illustration")->GetComponent<engine::RawImage>()->texture.get();

    boot.Boot();
    w.Frame(3);
    EXPECT_FALSE(Chosen::CanStore);
    EXPECT_EQ(StaticThings::choosedChart, "Test/s7");  // the wheel no longer overwrites it
    EXPECT_EQ(StaticThings::chosenSongID, 7);
    EXPECT_EQ(StaticThings::difficulty, 2);
    EXPECT_EQ(StaticThings::songLevel, 11.0f);
    EXPECT_EQ(StaticThings::ToScene, -1);  // no redirection in loading mode
    EXPECT_EQ(w.TextOf("Canvas/Panel/TitleOfSong"), "Night Run");
    EXPECT_EQ(w.TextOf("Canvas/Panel/Illuster"), "Illust: Painter 7");
    EXPECT_TRUE(w.Find("Canvas/Panel")->activeInHierarchy());
    EXPECT_TRUE(w.Find("Load")->GetComponent<ToPlaying>()->isTransitioning());
    // A chart without a picture keeps what the panel showed.
    EXPECT_EQ(w.Find("Canvas/Panel/Mask/Illustration")->GetComponent<engine::RawImage>()->texture.get(), before);
}

TEST(ChartBoot, ChangeClearCoversTheBackgroundByTheBrightness) {
    SelectWorld w;
    struct Case {
        float light, alpha;
    } cases[] = {{0.2f, 0.8f},  {1, 0},   {0, 1},
                 {1.5f, 0},     {-0.5f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases) {
        StaticThings::backgroundLight = c.light;
        engine::GameObject& cover = w.scene().CreateGameObject("Cover");
        auto& image = cover.AddComponent<engine::Image>();
        image.color = engine::Color{1, 0, 0, 0.3f};
        cover.AddComponent<ChangeClear>();
        w.Frame();
        EXPECT_NEAR(image.color.a, c.alpha, 1e-6) << c.light;
        EXPECT_EQ(image.color.r, 0.0f);
        EXPECT_EQ(image.color.g, 0.0f);
        EXPECT_EQ(image.color.b, 0.0f);
    }
}
