#pragma once
// What the engine needs from the platform: a clock, frame pacing, input events and drawing.
// The real backend (window, GPU, audio device) and the headless one implement it.

#include <cstdint>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"

namespace engine {

class Scene;

class Backend {
public:
    virtual ~Backend() = default;

    [[nodiscard]] virtual const Clock& clock() const = 0;
    /// Returns once the clock has reached `deadlineNs` (the real backend sleeps, the headless
    /// one advances its virtual clock to exactly that time).
    virtual void WaitUntil(std::int64_t deadlineNs) = 0;
    /// Appends the events that arrived since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    /// Draws the scene (nothing in the headless backend).
    virtual void Render(Scene& scene) = 0;

    [[nodiscard]] virtual int screenWidth() const = 0;
    [[nodiscard]] virtual int screenHeight() const = 0;
    [[nodiscard]] virtual float dpi() const { return 96.0f; }
    [[nodiscard]] virtual bool isHeadless() const = 0;
    /// Told when the engine's target frame rate changes (the real backend turns vsync off for
    /// rates above the display's); decorators pass it on.
    virtual void SetTargetFrameRate(int /*framesPerSecond*/) {}
    /// Asked for a screen of `width` x `height` pixels (a script's or a replay's resize): a
    /// window is resized to it, which may show a frame later, or never where the window cannot
    /// change (fullscreen, a display too small); the headless backend takes it at once.
    virtual void RequestScreenSize(int /*width*/, int /*height*/) {}
};

}  // namespace engine
