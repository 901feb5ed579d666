// The title screen's small components: the frame rate and the direct start, the quit
// control, and the introduction chart's set-up.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "shell/BootIntroduction.h"
#include "shell/ExitButton.h"
#include "shell/ShellWorld.h"
#include "shell/StartGame.h"
#include "state/StaticThings.h"

namespace {

TEST(StartGameTest, SetsSixtyFramesASecondAndBeginingLoadsMainAtTheEndOfTheFrame) {
    shelltest::ShellWorld world;
    world.runtime().engine().SetTargetFrameRate(30);
    bool mainLoaded = false;
    world.runtime().engine().scenes().Register("Main", [&mainLoaded](engine::Scene&) { mainLoaded = true; });
    world.Show([](engine::Scene& s) { s.CreateGameObject("Game").AddComponent<StartGame>(); });
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);

    world.scene().Find("Game")->GetComponent<StartGame>()->Begining();
    EXPECT_FALSE(mainLoaded) << "the load waits for the end of the frame";
    world.Frame();
    EXPECT_TRUE(mainLoaded);
}

TEST(ExitButtonTest, ItsClickQuitsTheGameAndWithoutAButtonItOnlyWarns) {
    shelltest::ShellWorld world;
    world.Show([](engine::Scene& s) {
        engine::GameObject& quit = engine::CreateUIObject(s, "Quit");
        quit.AddComponent<engine::Button>();
        quit.AddComponent<ExitButton>();
        s.CreateGameObject("Bare").AddComponent<ExitButton>();
    });
    EXPECT_FALSE(world.runtime().engine().quitRequested());
    world.scene().Find("Quit")->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(world.runtime().engine().quitRequested());
}

TEST(BootIntroductionTest, TheLevelIsTheCataloguesForTheChartElseTheConstant) {
    shelltest::ShellWorld world;
    world.Show([](engine::Scene& s) { s.CreateGameObject("Game").AddComponent<BootIntroduction>(); });
    auto& boot = *world.scene().Find("Game")->GetComponent<BootIntroduction>();
    Tovarin::SongList::ClassSongInfo other, intro;
    other.FilePath = "Test/other";
    other.Diff = {{7.5f, ""}};
    intro.FilePath = BootIntroduction::kChart;
    intro.Diff = {{2.1f, ""}, {5.0f, ""}};
    struct Case {
        std::vector<Tovarin::SongList::ClassSongInfo> songs;
        float level;
    };
    for (const Case& c : {Case{{other, intro}, 2.1f}, Case{{other}, BootIntroduction::kSongLevel}, Case{{}, BootIntroduction::kSongLevel}}) {
        StaticThings::ChapterList.SongInfos = c.songs;
        StaticThings::songLevel = -1;
        boot.Boot();
        EXPECT_FLOAT_EQ(StaticThings::songLevel, c.level) << c.songs.size() << " songs";
        EXPECT_EQ(StaticThings::choosedChart, BootIntroduction::kChart);
    }
}

}  // namespace
