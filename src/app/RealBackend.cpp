/*
 * Opens the SDL backend for the command line, loads the UI font and takes the picture of a
 * --screenshot run. Screenshot hangs two callbacks on the backend: wantsFrame holds back drawing
 * until game time reaches afterMs, and afterDraw then reads the frame back, writes it and asks the
 * engine to quit. The written and failed flags carry the outcome from there to Report, which gives
 * the exit code.
 */
#include "app/RealBackend.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/font/Font.h"
#include "engine/render/Graphics.h"
#include "engine/render/PngImage.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Text.h"

namespace tovarin::app {

std::unique_ptr<engine::SdlBackend> OpenRealBackend(const Options& o, int width, int height) {
    engine::SdlBackendOptions so;
    so.window.width = width;
    so.window.height = height;
    so.window.fullscreen = o.fullscreen;
    const bool capture = o.screenshot.has_value();
    // SDL reads this variable when its video starts, so it is set before Create; the 1 replaces a
    // value already in the environment.
    if (o.offscreen) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    so.window.allowOffscreen = capture || o.offscreen;
    so.window.hidden = capture;
    so.offscreenScreen = capture;
    so.virtualClock = capture;
    auto backend = engine::SdlBackend::Create(so);
    if (!backend.ok()) {
        std::fprintf(stderr, "tovarin: %s\n", backend.error().c_str());
        return nullptr;
    }
    return std::move(backend).value();
}

std::shared_ptr<engine::Font> LoadUiFont() {
    auto font = engine::Font::OpenDefault();
    if (!font.ok()) {
        engine::Log::Warning("no UI font: " + font.error() + "; text is laid out by estimate and not drawn");
        return nullptr;
    }
    engine::SetDefaultFontMetrics(*font);
    return *font;
}

bool Screenshot::Due() const {
    // Engine time is in seconds. The small addition absorbs rounding: 99.9999999 ms still counts
    // as 100.
    return engine::Engine::Current().time().time * 1000.0 + 1e-6 >= static_cast<double>(afterMs_);
}

// Both callbacks hold this, so the Screenshot must stay at its address for as long as the backend
// may call them.
void Screenshot::Attach(engine::SdlBackend& backend) {
    // Frames before the one to write are not drawn (unless a later picture depends on them).
    backend.wantsFrame = [this] { return written_ || failed_ || Due(); };
    backend.afterDraw = [this] {
        if (written_ || failed_) return;
        engine::Engine& eng = engine::Engine::Current();
        if (!Due()) return;
        auto picture = engine::Graphics::ReadPixels(nullptr);
        std::vector<std::uint8_t> png = picture ? engine::EncodePng(*picture) : std::vector<std::uint8_t>{};
        // An empty buffer stands for a failed read-back or encoding; path_ is then left untouched.
        auto status = png.empty() ? engine::Status(engine::Error{"the frame could not be read back"})
                                  : engine::WriteFileAtomically(path_, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        if (status.ok()) {
            written_ = true;
            engine::Log::Info("screenshot of frame " + std::to_string(eng.time().frameCount) + " (" +
                              std::to_string(static_cast<long long>(eng.time().time * 1000.0 + 0.5)) +
                              " ms) written to " + path_);
        } else {
            failed_ = true;
            std::fprintf(stderr, "tovarin: cannot write the screenshot %s: %s\n", path_.c_str(), status.error().c_str());
        }
        eng.RequestQuit();
    };
}

int Screenshot::Report() const {
    if (written_) return 0;
    // A failed write has already printed its reason in afterDraw.
    if (!failed_)
        std::fprintf(stderr, "tovarin: the run ended before %lld ms of game time; no screenshot written\n", afterMs_);
    return 1;
}

}  // namespace tovarin::app
