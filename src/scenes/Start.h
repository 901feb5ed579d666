#pragma once
// The title screen "Start" (build index 0), where every run begins: the animated background,
// the wordmark, the touch to start (the whole screen) and the enter button, the account
// login's controls, the quit control, the privacy policy and agreement panels, the panel the
// anti-addiction kit may close the game with, and the transition cover.
//
// Objects the components find by name: "GameController" (created first, with StaticThings,
// OpenForFirstTime and BootIntroduction, so the start-up load runs before the rest wakes),
// "Main Camera" (ScreenInit, StartGame), "Load" (ToScene and ToMain). Controls pressed by
// name: "TouchToStart", "Enter", "Agree", "Refuse", "TapLoginButton", "Logout", "Quit". The
// enter button does what the touch does (PrivatePolicy::CheckBeforeLoad); so do Return and Space
// while no panel is shown.

namespace engine {
class Scene;
}

namespace tovarin::scenes {

inline constexpr const char* kStartScene = "Start";

void BuildStart(engine::Scene& scene);

}  // namespace tovarin::scenes
