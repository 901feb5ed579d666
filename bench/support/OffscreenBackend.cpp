/*
 * Creates the backend first, returning null if that fails, then gives one shared font to both it
 * and the default text metrics.
 */
#include "OffscreenBackend.h"

#include <cstdlib>

#include "engine/font/Font.h"
#include "engine/ui/Text.h"

namespace benchsupport {

std::unique_ptr<engine::SdlBackend> MakeOffscreenBackend(int width, int height) {
    // The 0 keeps an SDL_VIDEODRIVER already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::SdlBackendOptions o;
    o.window.width = width;
    o.window.height = height;
    o.window.hidden = true;
    o.window.allowOffscreen = true;
    o.virtualClock = true;
    o.offscreenScreen = true;
    auto made = engine::SdlBackend::Create(o);
    if (!made.ok()) return nullptr;
    // Opened on the first successful creation only; a failed open is kept too, so later backends
    // also get no font here.
    static auto font = engine::Font::OpenDefault();
    if (font.ok()) {
        (*made)->SetFont(*font);
        engine::SetDefaultFontMetrics(*font);
    }
    return std::move(made).value();
}

}  // namespace benchsupport
