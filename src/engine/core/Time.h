#pragma once
// Frame timing. Game time advances by the frame's delta times the time scale; unscaled time
// by the delta alone. A delta is capped at maximumDeltaTime so a stall (a breakpoint, a
// suspended app) does not make the game jump.

#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;            ///< seconds of game time since start-up
    double unscaledTime = 0;    ///< seconds of unscaled time since start-up
    float deltaTime = 0;        ///< this frame's game-time step
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;  ///< frames begun so far; 1 during the first frame
};

/// Static view of the running engine's time, for game code.
struct Time {
    static const TimeState& state();
    static float deltaTime() { return state().deltaTime; }
    static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
    static double time() { return state().time; }
    static double unscaledTime() { return state().unscaledTime; }
    static std::int64_t frameCount() { return state().frameCount; }
    static float timeScale() { return state().timeScale; }
    static void SetTimeScale(float scale);
    /// Seconds on the engine's monotonic clock since the engine started.
    static double realtimeSinceStartup();
};

}  // namespace engine
