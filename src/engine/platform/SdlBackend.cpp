/*
 * Drives the engine through SDL: it opens a window with a GL device, supplies the clock and frame
 * waits, turns SDL events into engine events and draws scenes. The drawable size in width_ and
 * height_ ties these together: UpdateSize refreshes it and passes it to the device, while mouse
 * and touch positions are scaled by it into pixels with y growing upwards. PollEvents drains SDL's
 * queue through Translate, which also keeps the finger, left button and minimised state that later
 * events depend on. Render may skip a frame, but not when a camera's texture builds on its earlier
 * contents.
 */
#include "engine/platform/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/platform/SdlKeys.h"

namespace engine {

// The order matters: the window makes its GL context current before the device is created, and
// UpdateSize needs both. On a failure the unique_ptr destroys whatever was already built.
Result<std::unique_ptr<SdlBackend>> SdlBackend::Create(const SdlBackendOptions& options) {
    auto window = GlWindow::Create(options.window);
    if (!window.ok()) return Error{window.error()};
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->options_ = options;
    b->window_ = std::move(window).value();
    auto device = GlDevice::Create();
    if (!device.ok()) return Error{"cannot draw: " + device.error()};
    b->device_ = std::move(device).value();
    b->dpi_ = b->window_->Dpi();
    b->UpdateSize();
    b->SetTargetFrameRate(60);
    SDL_StartTextInput();
    Log::Info("drawing with " + b->device_->description() + " on the " + b->window_->driver() + " video driver");
    return b;
}

SdlBackend::~SdlBackend() {
    device_.reset();  // before the context goes
    window_.reset();
}

const Clock& SdlBackend::clock() const {
    if (options_.virtualClock) return virtual_;
    return steady_;
}

void SdlBackend::WaitUntil(std::int64_t deadlineNs) {
    if (options_.virtualClock) {
        // Virtual time jumps to the deadline without sleeping.
        virtual_.Advance(deadlineNs - virtual_.NowNanoseconds());
        return;
    }
    // Sleep most of the way, then yield up to the deadline (sleeps overshoot by up to a
    // millisecond or so).
    for (;;) {
        std::int64_t left = deadlineNs - steady_.NowNanoseconds();
        if (left <= 0) return;
        // Stops a millisecond short: with 16 ms left it sleeps about 15 and yields through the
        // rest. At 2 ms or less it only yields.
        if (left > 2'000'000)
            std::this_thread::sleep_for(std::chrono::nanoseconds(left - 1'000'000));
        else
            std::this_thread::yield();
    }
}

void SdlBackend::SetTargetFrameRate(int fps) {
    // Waiting for the display would cap the rate at its refresh: on a 60 Hz display a target of 60
    // uses vsync, 120 does not. With a virtual clock or offscreen there is no real display pace to
    // follow.
    const bool vsync = !options_.virtualClock && !window_->offscreen() && fps <= window_->RefreshRate();
    if (!window_->SetVsync(vsync) && vsync) window_->SetVsync(false);
}

void SdlBackend::RequestScreenSize(int width, int height) {
    // The size is in drawable pixels; the window is sized in its own units (fewer on high-DPI
    // screens).
    int ww = 1, wh = 1;
    window_->WindowSize(ww, wh);
    const auto units = [](int pixels, int unitsNow, int pixelsNow) {
        // Multiplies in 64 bits before dividing, so large sizes don't overflow. With 1280 units
        // showing 2560 pixels, a request for 1920 pixels gives 960 units.
        return std::max(1, static_cast<int>(static_cast<std::int64_t>(pixels) * std::max(unitsNow, 1) / std::max(pixelsNow, 1)));
    };
    SDL_SetWindowSize(window_->window(), units(width, ww, width_), units(height, wh, height_));
    UpdateSize();
}

void SdlBackend::UpdateSize() {
    window_->DrawableSize(width_, height_);
    width_ = std::max(width_, 1);
    height_ = std::max(height_, 1);
    device_->SetScreen(width_, height_, options_.offscreenScreen);
}

Vector2 SdlBackend::MousePoint(int x, int y) const {
    int ww = 1, wh = 1;
    window_->WindowSize(ww, wh);
    float sx = static_cast<float>(width_) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(height_) / static_cast<float>(std::max(wh, 1));
    // Aims at the pixel's centre and flips y: at equal sizes and a height of 720, row 0 becomes
    // 719.5 and row 719 becomes 0.5.
    return {(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(height_) - (static_cast<float>(y) + 0.5f) * sy};
}

// Hands out the lowest free id, so after fingers 0 and 1 land and 0 lifts, the next finger is 0
// again. Id 0 is passed over while the left mouse button is held. Without `create`, an unknown
// finger gives -1.
int SdlBackend::FingerIdFor(std::int64_t sdlFinger, bool create) {
    if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
    if (!create) return -1;
    for (int id = leftHeld_ ? 1 : 0;; ++id) {
        bool used = false;
        for (const auto& [finger, engineId] : fingers_) used = used || engineId == id;
        if (!used) return fingers_[sdlFinger] = id;
    }
}

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, out);
}

void SdlBackend::Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    switch (e.type) {
        case SDL_QUIT: out.emplace_back(QuitEvent{}); break;
        case SDL_APP_WILLENTERBACKGROUND: out.emplace_back(PauseEvent{true}); break;
        case SDL_APP_DIDENTERFOREGROUND: out.emplace_back(PauseEvent{false}); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.emplace_back(FocusEvent{true}); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.emplace_back(FocusEvent{false}); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    out.emplace_back(PauseEvent{true});
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // A window also gets these events without having been minimised, for instance
                    // on leaving the maximised state; the flag keeps such changes from sending a
                    // resume that had no pause.
                    if (minimised_) {
                        minimised_ = false;
                        out.emplace_back(PauseEvent{false});
                    }
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    // Must come first, so the event carries the new size in drawable pixels rather
                    // than window units.
                    UpdateSize();
                    out.emplace_back(ResizeEvent{width_, height_});
                    break;
                }
                default: break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) window_->ToggleFullscreen();
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            // Auto-repeat is dropped here, so a held key gives a single press; repeated characters
            // still arrive as text input.
            if (k != KeyCode::None && !(e.type == SDL_KEYDOWN && e.key.repeat))
                out.emplace_back(KeyEvent{k, e.type == SDL_KEYDOWN});
            break;
        }
        case SDL_TEXTINPUT: out.emplace_back(TextEvent{e.text.text}); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE                              ? 2
                                                                                            : -1;
            if (button < 0) break;
            if (button == 0) leftHeld_ = e.type == SDL_MOUSEBUTTONDOWN;
            out.emplace_back(MouseButtonEvent{button, e.type == SDL_MOUSEBUTTONDOWN, MousePoint(e.button.x, e.button.y)});
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.emplace_back(MouseMoveEvent{MousePoint(e.motion.x, e.motion.y)});
            break;
        case SDL_MOUSEWHEEL: {
            float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
            out.emplace_back(MouseScrollEvent{{dx, dy}});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Mixes in the touch device, since finger ids from two devices may coincide.
            const auto key = static_cast<std::int64_t>(e.tfinger.fingerId) ^ (static_cast<std::int64_t>(e.tfinger.touchId) << 32);
            int id = FingerIdFor(key, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            // SDL gives finger positions as fractions of the window with y downwards, so 0.25 from
            // the top of a 720 pixel screen becomes 540.
            Vector2 p{e.tfinger.x * static_cast<float>(width_), (1.0f - e.tfinger.y) * static_cast<float>(height_)};
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            out.emplace_back(TouchEvent{id, phase, p});
            // Erased only after the event has taken the id, which is then free for the next
            // finger.
            if (e.type == SDL_FINGERUP) fingers_.erase(key);
            break;
        }
        default: break;
    }
}

// Tells whether skipping a frame could change later ones: true when a camera drawing into a
// texture doesn't clear to a colour, or covers only part of the target, so old pixels survive.
bool SdlBackend::DrawingKeepsHistory(Scene& scene) {
    for (const Camera* cam : Camera::allCameras(scene)) {
        if (!cam->targetTexture) continue;  // the screen is cleared at the start of every frame
        if (cam->clearFlags != CameraClearFlags::SolidColor) return true;
        const Rect r = cam->pixelRect();
        const Vector2 size = cam->targetSize();
        // Half a pixel of slack absorbs rounding: on a target 256 wide, a right edge at 255.6
        // still counts as full cover, 255.4 does not.
        if (r.xMin() > 0.5f || r.yMin() > 0.5f || r.xMax() < size.x - 0.5f || r.yMax() < size.y - 0.5f) return true;
    }
    return false;
}

void SdlBackend::Render(Scene& scene) {
    // Without a wantsFrame callback each call draws. A skipped frame runs neither afterDraw nor
    // the swap.
    if (wantsFrame && !wantsFrame() && !DrawingKeepsHistory(scene)) return;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    if (w != width_ || h != height_) UpdateSize();
    device_->RenderFrame(scene);
    // Runs before the swap, because the back buffer's contents are no longer defined after it.
    if (afterDraw) afterDraw();
    if (!options_.offscreenScreen) window_->Swap();
}

}  // namespace engine
