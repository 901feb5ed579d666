#pragma once
// The real backend: an SDL window (or SDL's offscreen driver), OpenGL ES 3.0 drawing through
// GlDevice, input from SDL events, and frames paced on the steady clock.
//
// Input: mouse and touch positions are drawable pixels with the origin at the lower-left
// corner (so they match the screen size on high-DPI displays). Each touch-screen finger
// becomes a touch with a small identifier of its own (the lowest free one from 1 while the
// left mouse button, which drives finger 0, is held, else from 0) for as long as it is down.
// F11 switches fullscreen (and still reaches the game as a key). Losing or regaining window
// focus arrives as a FocusEvent; minimising, restoring and the app going to the background
// or coming back arrive as PauseEvents.
//
// Pacing: the engine waits for each frame's deadline; the swap waits for the display (vsync)
// unless the target frame rate is above the display's refresh rate. With a virtual clock
// (screenshots) time jumps to each deadline, vsync is off, and every run gives the same frames.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Backend.h"
#include "engine/core/Clock.h"
#include "engine/gl/GlDevice.h"
#include "engine/platform/GlWindow.h"

union SDL_Event;

namespace engine {

class Font;

struct SdlBackendOptions {
    WindowOptions window;
    /// Time jumps to each frame's deadline instead of passing in real time.
    bool virtualClock = false;
    /// Draw the screen into a render target of the window's size (always readable, even for
    /// a hidden window); the window itself then shows nothing.
    bool offscreenScreen = false;
};

class SdlBackend final : public Backend {
public:
    /// Opens the window and the GL device; the error says what is missing (display, GL ES 3.0).
    static Result<std::unique_ptr<SdlBackend>> Create(const SdlBackendOptions& options);
    ~SdlBackend() override;

    [[nodiscard]] const Clock& clock() const override;
    void WaitUntil(std::int64_t deadlineNs) override;
    void PollEvents(std::vector<InputEvent>& out) override;
    void Render(Scene& scene) override;
    [[nodiscard]] int screenWidth() const override { return width_; }
    [[nodiscard]] int screenHeight() const override { return height_; }
    [[nodiscard]] float dpi() const override { return dpi_; }
    [[nodiscard]] bool isHeadless() const override { return false; }
    void SetTargetFrameRate(int framesPerSecond) override;
    void RequestScreenSize(int width, int height) override;

    /// Called after each frame is drawn and before it is shown: Graphics::ReadPixels(nullptr)
    /// there reads the frame.
    std::function<void()> afterDraw;
    /// Asked before each frame is drawn; when set and false, the frame is not drawn (a
    /// screenshot of a later frame needs none of the earlier ones). Frames are drawn anyway
    /// while a camera keeps part of what it drew into its target texture for the next frame
    /// (it does not clear all of it), since a later picture depends on them.
    std::function<bool()> wantsFrame;
    /// Whether drawing `scene` now leaves something a later frame builds on (see wantsFrame).
    [[nodiscard]] static bool DrawingKeepsHistory(Scene& scene);

    [[nodiscard]] GlDevice& device() { return *device_; }
    [[nodiscard]] GlWindow& window() { return *window_; }
    void SetFont(std::shared_ptr<Font> font) { device_->SetFont(std::move(font)); }

private:
    SdlBackend() = default;
    void Translate(const SDL_Event& e, std::vector<InputEvent>& out);
    void UpdateSize();
    Vector2 MousePoint(int x, int y) const;
    int FingerIdFor(std::int64_t sdlFinger, bool create);

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<GlDevice> device_;
    SdlBackendOptions options_;
    SteadyClock steady_;
    VirtualClock virtual_;
    int width_ = 1, height_ = 1;
    float dpi_ = 96;
    bool leftHeld_ = false;
    bool minimised_ = false;
    std::map<std::int64_t, int> fingers_;  // SDL finger -> engine finger id
};

}  // namespace engine
