#pragma once
// The program's real drawing: the window backend for the command line (a window, or SDL's
// offscreen driver), the UI font, and the screenshot that ends a run.

#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "engine/platform/SdlBackend.h"

namespace engine {
class Font;
}

namespace tovarin::app {

/// Opens the backend for a screen of `width` x `height`: a window, or offscreen with
/// --offscreen and for screenshots (which also fall back to offscreen without a display and
/// use a virtual clock). Prints why and returns nullptr when nothing can be drawn.
std::unique_ptr<engine::SdlBackend> OpenRealBackend(const Options& options, int width, int height);

/// The UI font for layout and drawing, installed as the default text metrics; a missing font
/// is reported and text then uses estimated metrics (and is not drawn).
std::shared_ptr<engine::Font> LoadUiFont();

/// Writes the first frame drawn at `afterMs` or later of game time to `path` as a PNG and asks
/// the engine to quit. Earlier frames are run but not drawn.
class Screenshot {
public:
    Screenshot(std::string path, long long afterMs) : path_(std::move(path)), afterMs_(afterMs) {}
    void Attach(engine::SdlBackend& backend);
    [[nodiscard]] bool written() const { return written_; }
    [[nodiscard]] bool failed() const { return failed_; }
    /// Prints what happened and gives the exit code: 0 written, 1 otherwise.
    [[nodiscard]] int Report() const;

private:
    [[nodiscard]] bool Due() const;
    std::string path_;
    long long afterMs_;
    bool written_ = false, failed_ = false;
};

}  // namespace tovarin::app
