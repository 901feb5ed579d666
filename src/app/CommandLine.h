#pragma once
// Command-line options of the tovarin program.

#include <optional>
#include <string>
#include <vector>

namespace tovarin::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<std::string> scene;     ///< scene to start with (default: build index 0)
    std::optional<long long> frames;      ///< frames to run, then quit
    int frameRate = 0;                    ///< target frame rate; 0 keeps the game's own
    int screenWidth = 1280, screenHeight = 720;
    std::optional<std::string> dataDir;   ///< private data folder
    std::optional<std::string> contentDir;
    std::vector<std::string> contentOverlays;  ///< searched before the content root, in order
    std::optional<std::string> scenario;  ///< play this scenario file (headless or in the window)
    std::optional<std::string> replay;    ///< play this replay file (headless or in the window)
    std::optional<std::string> report;    ///< where the scenario's or replay's report goes (default: stdout)
    std::optional<std::string> screenshot;  ///< write the frame at afterMs of game time here (PNG), then quit
    long long afterMs = 0;                  ///< game time of the screenshot's frame, in milliseconds
    bool offscreen = false;                 ///< real drawing without a display (SDL's offscreen driver)
    bool fullscreen = false;
    bool touchTest = false;                 ///< the diagnostic pointer marker on every scene
};

struct ParseResult {
    Options options;
    std::string error;  ///< empty when the command line is valid
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace tovarin::app
