#pragma once
// An SDL window with an OpenGL ES 3.0 context (through EGL), or the same without a display
// through SDL's offscreen video driver. Owns SDL's video subsystem while it lives.
//
// Without a display: with `allowOffscreen` (screenshots, CI) the offscreen driver is used
// instead, logged; otherwise creation fails with a message that says so. SDL_VIDEODRIVER in
// the environment chooses the driver as usual.

#include <memory>
#include <string>

#include "engine/storage/Result.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Tovarin";
    int width = 1280, height = 720;
    bool fullscreen = false;
    /// Not shown (screenshots render into an offscreen screen anyway).
    bool hidden = false;
    /// Use the offscreen driver when no display can be opened.
    bool allowOffscreen = false;
};

class GlWindow {
public:
    static Result<std::unique_ptr<GlWindow>> Create(const WindowOptions& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    [[nodiscard]] SDL_Window* window() const { return window_; }
    /// Drawable size in pixels (differs from the window size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    /// Window size in the units of mouse coordinates.
    void WindowSize(int& width, int& height) const;
    void Swap();
    /// Sets the swap interval (1 = wait for the display); false when the driver refused.
    bool SetVsync(bool on);
    void ToggleFullscreen();
    /// The display's refresh rate in Hz; 60 when unknown.
    [[nodiscard]] int RefreshRate() const;
    [[nodiscard]] float Dpi() const;
    [[nodiscard]] const std::string& driver() const { return driver_; }
    [[nodiscard]] bool offscreen() const { return driver_ == "offscreen"; }

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
};

}  // namespace engine
