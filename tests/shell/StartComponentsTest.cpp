// The title screen's small components: the frame rate and the direct start, and the quit
// control.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "shell/ExitButton.h"
#include "shell/ShellWorld.h"
#include "shell/StartGame.h"

namespace {

TEST(StartGameTest, SetsSixtyFramesASecondAndBeginingLoadsMainAtTheEndOfTheFrame) {
    shelltest::ShellWorld world;
    // Starts from another rate, so the 60 checked below must come from the component.
    world.runtime().engine().SetTargetFrameRate(30);
    bool mainLoaded = false;
    // Registered before the title scene is shown, so that Begining has a "Main" to load. The flag
    // is set when that scene is built, not when the load is requested.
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
        // Has no Button to attach to. The scene's first frame, run by Show, must get through this
        // case as well.
        s.CreateGameObject("Bare").AddComponent<ExitButton>();
    });
    EXPECT_FALSE(world.runtime().engine().quitRequested());
    // The request is visible right after Press, without another frame, and the check before it
    // shows that building the scene did not ask to quit.
    world.scene().Find("Quit")->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(world.runtime().engine().quitRequested());
}

}  // namespace
