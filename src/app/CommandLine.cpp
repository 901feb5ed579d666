/*
 * Turns the argument list into an Options value or a single error message. ParseCommandLine walks
 * the arguments once from left to right, stores each option as it meets it and returns at the
 * first one it cannot read; only a fully read line reaches the closing checks on which options go
 * together. Those checks ask which options were given, so no file, folder or scene named on the
 * line is looked up here. UsageText is a fixed text for the caller to print.
 */
#include "app/CommandLine.h"

#include <charconv>

namespace tovarin::app {
namespace {

// Succeeds only when the whole text is one number that fits T: from_chars stops at the first
// character it cannot use, so the pointer test refuses "12x", and an empty text gives an error
// code. Leading blanks and a plus sign are refused too. A minus sign is accepted, which is why
// callers test the lower bound.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && ptr == text.data() + text.size();
}

}  // namespace

std::string UsageText() {
    return "Usage: tovarin [options]\n"
           "  --headless               run without a window, sound or real time\n"
           "  --scene NAME             start in the named scene\n"
           "  --frames N               run N frames, then quit\n"
           "  --frame-rate N           target frames per second\n"
           "  --screen WxH             screen size in pixels (default 1280x720)\n"
           "  --data DIR               private data folder (settings, records)\n"
           "  --content DIR            packaged content root\n"
           "  --content-overlay DIR    extra content searched first (repeatable)\n"
           "  --scenario FILE          play a scripted scenario on a virtual clock, then quit\n"
           "  --replay FILE            play a recorded play again (a file of the data folder's replays/)\n"
           "  --report FILE            write the scenario's or replay's JSON report here (default: stdout)\n"
           "  --screenshot FILE        draw the frame at --after-ms of game time into a PNG, then quit\n"
           "  --after-ms N             game time of the screenshot in milliseconds (default 0: the first frame)\n"
           "  --offscreen              draw without a display (no window; for screenshots and CI)\n"
           "  --fullscreen             start in fullscreen (F11 switches)\n"
           "  --touch-test             show a pointer marker that logs what UI lies under it\n"
           "  --version                print the version\n"
           "  --help                   print this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool afterMsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the current option's value and moves i onto it, so that the
        // loop does not read it as an option. The value is taken as it stands, dashes included:
        // "--scene --headless" asks for a scene called "--headless".
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--scene") {
            if (!value(v)) return r;
            o.scene = v;
        } else if (a == "--frames") {
            if (!value(v)) return r;
            long long n = 0;
            // Zero passes and stays distinct from an absent option: RunGame then runs no frame,
            // while without --frames it has no limit.
            if (!ParseNumber(v, n) || n < 0) {
                r.error = "--frames needs a whole number of frames, not \"" + v + "\"";
                return r;
            }
            o.frames = n;
        } else if (a == "--frame-rate") {
            if (!value(v)) return r;
            int n = 0;
            // The lower bound keeps 0 free for its meaning in Options, the game's own rate.
            if (!ParseNumber(v, n) || n < 1 || n > 1000) {
                r.error = "--frame-rate needs frames per second from 1 to 1000, not \"" + v + "\"";
                return r;
            }
            o.frameRate = n;
        } else if (a == "--screen") {
            if (!value(v)) return r;
            // Splits at the first lowercase x: "1280x720x2" leaves "720x2" as the height, which
            // ParseNumber refuses. The npos test has to come before the two substr calls, which
            // count on a real position.
            auto x = v.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) ||
                w < 1 || h < 1 || w > 16384 || h > 16384) {
                r.error = "--screen needs WIDTHxHEIGHT in pixels, such as 1280x720, not \"" + v + "\"";
                return r;
            }
            o.screenWidth = w;
            o.screenHeight = h;
        } else if (a == "--data") {
            if (!value(v)) return r;
            o.dataDir = v;
        } else if (a == "--content") {
            if (!value(v)) return r;
            o.contentDir = v;
        } else if (a == "--content-overlay") {
            if (!value(v)) return r;
            // Repeats add up here in the order given, whereas a repeated single-value option keeps
            // its last value.
            o.contentOverlays.push_back(v);
        } else if (a == "--scenario") {
            if (!value(v)) return r;
            o.scenario = v;
        } else if (a == "--replay") {
            if (!value(v)) return r;
            o.replay = v;
        } else if (a == "--report") {
            if (!value(v)) return r;
            o.report = v;
        } else if (a == "--screenshot") {
            if (!value(v)) return r;
            o.screenshot = v;
        } else if (a == "--after-ms") {
            if (!value(v)) return r;
            long long n = 0;
            if (!ParseNumber(v, n) || n < 0) {
                r.error = "--after-ms needs a whole number of milliseconds, not \"" + v + "\"";
                return r;
            }
            o.afterMs = n;
            // Kept apart from afterMs because "--after-ms 0" equals the default and must still be
            // refused without --screenshot.
            afterMsGiven = true;
        } else if (a == "--offscreen") {
            o.offscreen = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--touch-test") {
            o.touchTest = true;
        } else {
            r.error = "unknown option \"" + a + "\"";
            return r;
        }
    }
    // Reports at most one conflict, the first that matches: --replay with both --scenario and
    // --frames names the scenario. The tests on optionals ask whether an option was given, so
    // --frames 0 counts. The options stay filled in beside an error, so a caller must look at
    // error first.
    if (o.report && !o.scenario && !o.replay) r.error = "--report needs --scenario FILE or --replay FILE";
    else if (o.replay && o.scenario) r.error = "--replay and --scenario do not go together";
    else if (o.replay && (o.frames || o.scene)) r.error = "--replay plays the recorded frames of the play scene; leave out --frames and --scene";
    else if (o.scenario && o.frames) r.error = "--frames and --scenario do not go together (a scenario says when it stops)";
    else if (o.scenario && o.scene) r.error = "--scene and --scenario do not go together (a scenario names its scene)";
    else if (afterMsGiven && !o.screenshot) r.error = "--after-ms needs --screenshot FILE";
    else if (o.screenshot && o.headless) r.error = "--screenshot draws with the real renderer; leave out --headless";
    else if (o.offscreen && o.headless) r.error = "--offscreen draws with the real renderer; leave out --headless";
    return r;
}

}  // namespace tovarin::app
