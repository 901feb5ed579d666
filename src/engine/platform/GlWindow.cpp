#include "engine/platform/GlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {
namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

bool Init() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

bool InitVideo(bool allowOffscreen, std::string& error) {
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers arrive as touches only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const bool userChose = chosen && *chosen;
    const bool wantOffscreen = userChose && std::string(chosen) == "offscreen";
#if defined(__linux__) && !defined(__ANDROID__)
    // No display server named: say so at once rather than let every driver fail in turn.
    const bool noDisplay = !userChose && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
#else
    const bool noDisplay = false;
#endif
    if (!noDisplay && Init()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        // SDL may fall through to its offscreen driver by itself; that is no window.
        if (wantOffscreen || allowOffscreen || !driver || std::string(driver) != "offscreen") return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display server answered";
        return false;
    }
    error = noDisplay ? "neither DISPLAY nor WAYLAND_DISPLAY is set" : SDL_GetError();
    if (!allowOffscreen) return false;
    Log::Info("no display (" + error + "); drawing offscreen");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (Init()) return true;
    error += std::string("; the offscreen driver failed too: ") + SDL_GetError();
    return false;
}

}  // namespace

Result<std::unique_ptr<GlWindow>> GlWindow::Create(const WindowOptions& o) {
    std::string error;
    if (!InitVideo(o.allowOffscreen, error))
        return Error{"cannot open a display: " + error +
                     " (run with --headless, or draw without a display with --offscreen)"};
    std::unique_ptr<GlWindow> w(new GlWindow());
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                  flags);
    if (!w->window_) return Error{std::string("cannot create a window: ") + SDL_GetError()};
    // One extra hold on the GL library, never let go, for the same reason as above: SDL
    // unloads it with the last GL window otherwise.
    static const bool glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)glLibraryHeld;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return Error{std::string("cannot create an OpenGL ES 3.0 context (") + w->driver_ + "): " + SDL_GetError()};
    if (SDL_GL_MakeCurrent(w->window_, w->context_) != 0)
        return Error{std::string("cannot use the OpenGL ES context: ") + SDL_GetError()};
    return w;
}

GlWindow::~GlWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video subsystem and GL library stay loaded until the process ends: unloading the
    // GL driver would make its own allocations look like leaks to the sanitizers. A later
    // window reuses them.
}

void GlWindow::DrawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
    if (width <= 0 || height <= 0) WindowSize(width, height);
}

void GlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

bool GlWindow::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

void GlWindow::ToggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

int GlWindow::RefreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

float GlWindow::Dpi() const {
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) return ddpi;
    return 96.0f;
}

}  // namespace engine
