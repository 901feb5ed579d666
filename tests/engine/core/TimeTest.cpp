/*
 * Checks that frames run on a headless engine move a virtual clock by exact nanosecond amounts,
 * and that game time and stopwatches follow it. The tests build an engine, run a number of frames,
 * then compare the clock, the static time values or a stopwatch with figures worked out by hand.
 * No real time has to pass, so the expected readings can be exact. One test leaves the engine out
 * and advances a clock directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Stopwatch.h"

using namespace engine;

TEST(Time, HeadlessFramesStepTheVirtualClockByTheTargetRateWithoutDrift) {
    for (int fps : {60, 120, 144, 240}) {
        Engine eng(std::make_unique<HeadlessBackend>());
        eng.SetTargetFrameRate(fps);
        // The frame count is chosen to last exactly 100 s at each rate. At 60 fps a frame is
        // 16,666,666.67 ns, so rounding each one to 16,666,667 would end 2,000 ns late after 6,000
        // frames; the exact comparison catches that.
        eng.RunFrames(fps * 100);
        EXPECT_EQ(eng.clock().NowNanoseconds(), 100'000'000'000LL) << fps;
        EXPECT_NEAR(Time::time(), 100.0, 1e-6) << fps;
        EXPECT_EQ(Time::frameCount(), fps * 100);
        EXPECT_NEAR(Time::deltaTime(), 1.0 / fps, 1e-6);
    }
}

TEST(Time, DefaultRateIsSixtyAndTimeScaleSlowsGameTimeOnly) {
    Engine eng(std::make_unique<HeadlessBackend>());
    eng.RunFrames(60);
    EXPECT_EQ(eng.clock().NowNanoseconds(), 1'000'000'000LL);
    Time::SetTimeScale(0.5f);
    eng.RunFrames(60);
    // One second at full scale plus one second at half scale gives 1.5 s of game time, while the
    // unscaled and real times reach 2 s.
    EXPECT_NEAR(Time::time(), 1.5, 1e-5);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-9);
}

TEST(Time, StopwatchStopsKeepingItsReadingAndResets) {
    Engine eng(std::make_unique<HeadlessBackend>());
    eng.SetTargetFrameRate(100);  // 10 ms frames
    Stopwatch sw;
    EXPECT_FALSE(sw.IsRunning());
    EXPECT_EQ(sw.ElapsedMilliseconds(), 0);
    sw.Start();
    eng.RunFrames(25);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 250);
    sw.Stop();
    eng.RunFrames(10);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 250) << "a stopped stopwatch keeps its reading";
    sw.Start();
    eng.RunFrames(5);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 300) << "starting again goes on from the reading";
    sw.Reset();
    EXPECT_FALSE(sw.IsRunning());
    EXPECT_EQ(sw.ElapsedMilliseconds(), 0);
    // Restart both clears and starts, so a single 10 ms frame shows up without a call to Start.
    sw.Restart();
    eng.RunFrames(1);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 10);
}

TEST(Time, StopwatchTruncatesToWholeMillisecondsInSixtyFourBits) {
    VirtualClock clock;
    Stopwatch sw(clock);
    sw.Start();
    clock.Advance(1'999'999);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 1);
    // The total is now 5,000,001,999,999 ns, which truncates to 5,000,001 ms; rounding would give
    // 5,000,002.
    clock.Advance(5'000'000'000'000LL);  // far past 32 bits of milliseconds... and of nanoseconds
    static_assert(std::is_same_v<decltype(sw.ElapsedMilliseconds()), std::int64_t>);
    EXPECT_EQ(sw.ElapsedMilliseconds(), 5'000'001);
}

TEST(Time, ChangingTheFrameRateTakesEffectFromTheNextFrame) {
    Engine eng(std::make_unique<HeadlessBackend>());
    eng.SetTargetFrameRate(50);
    eng.RunFrames(5);
    EXPECT_EQ(eng.clock().NowNanoseconds(), 100'000'000LL);
    // Five frames of 20 ms have passed; four more of 5 ms add 20 ms, so time already elapsed is
    // not recomputed at the new rate.
    eng.SetTargetFrameRate(200);
    eng.RunFrames(4);
    EXPECT_EQ(eng.clock().NowNanoseconds(), 120'000'000LL);
    EXPECT_EQ(Application::targetFrameRate(), 200);
}

TEST(Time, FramePacingStaysExactFarFromTheClockOrigin) {
    // A steady clock counts from boot: after weeks of uptime its readings are large enough that
    // adding fractional frame intervals in floating point loses nanoseconds every frame.
    auto backend = std::make_unique<HeadlessBackend>();
    constexpr std::int64_t kOrigin = 1LL << 52;  // about 52 days
    backend->virtualClock().Advance(kOrigin);
    Engine eng(std::move(backend));
    for (int fps : {60, 144}) {
        eng.SetTargetFrameRate(fps);
        std::int64_t begin = eng.clock().NowNanoseconds();
        eng.RunFrames(fps * 10);
        EXPECT_EQ(eng.clock().NowNanoseconds() - begin, 10'000'000'000LL) << fps;
    }
}
