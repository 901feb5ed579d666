#pragma once
// The backend decorator that lets the running game watch a replay. The game always runs on
// one (around the window, the headless backend or a scenario's backend); it passes everything
// through until a watch begins. While a watch runs:
//  - its clock is virtual: it continues from the reading at the switch and advances by the
//    recorded frame steps, one a frame, waiting on the inner clock so that it runs no faster
//    than the inner one (real time in a window, with the music);
//  - the input is the recording's (ReplayFeed): the inner backend's events are dropped, except
//    a quit, Escape (a phone's back), and a press and release on the stop control, which ask
//    for the watch to end;
//  - the screen has the recorded size, so the recorded touches fall where they fell.
// A watch starts focused, as the recorded play is played back headless: the recording's focus
// losses then reach the play as they reached it live, whatever the window's focus was.
// When the watch ends the clock goes back to following the inner one, continuing from the
// virtual reading (it never jumps), the recorded fingers and keys still held are released and
// the game learns the window's focus again (the engine drops a focus event that repeats the
// state it knows, so a stale one would swallow the next real change).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/Replay.h"
#include "app/StopControl.h"
#include "engine/core/Backend.h"

namespace tovarin::app {

class WatchBackend final : public engine::Backend {
public:
    /// The stop control's screen rectangle ([x, y, width, height], origin lower left), when shown.
    using StopArea = StopControl::Area;

    explicit WatchBackend(std::unique_ptr<engine::Backend> inner);

    /// From the next frame on, frame n of the engine is recorded frame n of `replay` (which
    /// must outlive the watch).
    void BeginWatch(const Replay& replay, StopArea stopArea);
    void EndWatch();
    [[nodiscard]] bool watching() const { return replay_ != nullptr; }
    /// The recorded frame the current engine frame plays (0 before the first).
    [[nodiscard]] std::int64_t frame() const { return frame_; }
    /// Every recorded frame has been played.
    [[nodiscard]] bool finished() const;
    /// The player asked for the watch to end (Escape, or the stop control).
    [[nodiscard]] bool stopAsked() const { return stopAsked_; }
    /// Whether the finger `finger` clicked the stop control in the input last read: a
    /// click this backend took itself, as no UI control sees the player's input in a watch.
    [[nodiscard]] bool TookClick(int finger) const;
    [[nodiscard]] engine::Backend& inner() { return *inner_; }

    [[nodiscard]] const engine::Clock& clock() const override { return clock_; }
    void WaitUntil(std::int64_t deadlineNs) override;
    void PollEvents(std::vector<engine::InputEvent>& out) override;
    void Render(engine::Scene& scene) override { inner_->Render(scene); }
    [[nodiscard]] int screenWidth() const override;
    [[nodiscard]] int screenHeight() const override;
    [[nodiscard]] float dpi() const override { return inner_->dpi(); }
    [[nodiscard]] bool isHeadless() const override { return inner_->isHeadless(); }
    void SetTargetFrameRate(int framesPerSecond) override { inner_->SetTargetFrameRate(framesPerSecond); }

private:
    class WatchClock final : public engine::Clock {
    public:
        explicit WatchClock(const WatchBackend& owner) : owner_(owner) {}
        [[nodiscard]] std::int64_t NowNanoseconds() const override { return owner_.NowNs(); }

    private:
        const WatchBackend& owner_;
    };

    [[nodiscard]] std::int64_t NowNs() const;
    /// The player's event during a watch: dropped, but Escape and the stop control ask to stop.
    void Screen(const engine::InputEvent& e);
    /// Keeps which recorded fingers and keys are down, and the recorded screen size.
    void Follow(const engine::InputEvent& e);

    std::unique_ptr<engine::Backend> inner_;
    WatchClock clock_{*this};
    std::int64_t shiftNs_ = 0;    // the clock's distance from the inner clock outside a watch
    std::int64_t virtualNs_ = 0;  // the clock during a watch
    const Replay* replay_ = nullptr;
    StopArea stopArea_;
    std::int64_t frame_ = 0;
    bool stopAsked_ = false;
    StopControl stop_;
    std::vector<int> stopClicks_;  // the fingers released on the stop control in the input last read
    int width_ = 0, height_ = 0;
    std::map<int, engine::Vector2> fingersDown_;
    std::set<engine::KeyCode> keysDown_;
    std::vector<engine::InputEvent> drained_, releases_;
    bool windowFocused_ = true;  // the inner backend's focus, from its events
    bool toldFocused_ = true;    // the focus the events passed on have left the engine with
};

}  // namespace tovarin::app
