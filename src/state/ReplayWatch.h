#pragma once
// A replay watched inside the running game. The screens that offer one (the results screen for
// the play just finished, the selection screen for the best kept replay of the chart in focus)
// cannot reach the program that drives the watch, so they leave a request here; the program
// takes it at the end of the frame, plays the recording on the play screen and returns to the
// screen that asked. The screens it returns to learn from here that they are shown again: they
// show what they showed before and store nothing.

#include <filesystem>
#include <optional>
#include <string>

struct ReplayWatch {
    struct Request {
        std::filesystem::path file;
        std::string returnScene;  ///< the scene that asked, returned to after the watch
        /// When set, the replay must be of this chart and difficulty (the selection's focus).
        std::optional<std::string> chart;
        int difficulty = 0;
    };
    /// Left by a screen, taken by the program at the end of the frame.
    inline static std::optional<Request> request;
    /// True from the switch to the recording until the return scene has loaded, and while
    /// `--replay` plays one: the play screen then shows that it plays a replay.
    inline static bool active = false;
    /// True while the screen a watch returns to is being built and starts: it shows again what
    /// it showed before the watch and stores nothing.
    inline static bool returning = false;
    /// The difficulty in focus on the selection screen when it asked for the watch, for the
    /// screen to open on when it is shown again.
    inline static std::optional<int> selectionDifficulty;
    /// The replay file of the play just finished, once stored (a worker stores it while the
    /// results screen opens); none before that and after a play that records none (auto play,
    /// a failed store).
    inline static std::optional<std::filesystem::path> lastPlayReplay;
    /// The replay of the play just finished could not be stored (the results screen says so).
    inline static bool lastPlayStoreFailed = false;

    static void ResetStatics() {
        request.reset();
        active = false;
        returning = false;
        selectionDifficulty.reset();
        lastPlayReplay.reset();
        lastPlayStoreFailed = false;
    }
};
