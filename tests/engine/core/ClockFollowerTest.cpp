#include "engine/core/ClockFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace engine {
namespace {

constexpr std::int64_t kFrameNs = 8'333'333;  // 120 frames a second
constexpr std::int64_t kMs = 1'000'000;

struct Followed {
    double worstStepErrorMs = 0;  ///< |reading step - frame time|, largest
    std::int64_t lastReading = 0;
    std::int64_t lastReference = 0;
    bool wentBack = false;
};

/// Feeds `frames` frames from stopwatch 0: the reference at each frame is reference(stopwatch).
Followed Follow(ClockFollower& f, int frames, const std::function<std::int64_t(std::int64_t)>& reference,
           std::int64_t startNs = 0) {
    Followed run;
    std::int64_t last = -1;
    for (int i = 0; i < frames; ++i) {
        const std::int64_t sw = startNs + i * kFrameNs;
        run.lastReference = reference(sw);
        const std::int64_t reading = f.Follow(sw, run.lastReference);
        if (last >= 0) {
            run.wentBack |= reading < last;
            run.worstStepErrorMs = std::max(run.worstStepErrorMs, std::abs(double(reading - last - kFrameNs)) / kMs);
        }
        last = reading;
    }
    run.lastReading = last;
    return run;
}

TEST(ClockFollower, AReferenceOnTheSameClockNeverMovesTheReading) {
    // A fixed difference (the music a frame ahead) with the jitter of whole audio samples.
    ClockFollower f;
    const Followed run = Follow(f, 120 * 60, [](std::int64_t sw) { return sw + 8 * kMs + (sw / kFrameNs % 3) * 20'833; });
    EXPECT_TRUE(f.anchored());
    EXPECT_EQ(f.correctionNs(), 0);
    EXPECT_EQ(run.lastReading, (120 * 60 - 1) * kFrameNs);
}

TEST(ClockFollower, ADriftingReferenceIsFollowedWithinAMillisecondWithoutAVisibleStep) {
    for (double ppm : {50.0, -50.0, 500.0}) {
        SCOPED_TRACE(ppm);
        ClockFollower f;
        // Four minutes, the reference noisy by up to 1.5 ms from frame to frame.
        std::uint64_t rng = 7;
        const Followed run = Follow(f, 120 * 240, [&](std::int64_t sw) {
            rng = rng * 6364136223846793005ULL + 1442695040888963407ULL;
            const auto noise = static_cast<std::int64_t>((rng >> 33) % 1'500'000) - 750'000;
            return 5 * kMs + static_cast<std::int64_t>(static_cast<double>(sw) * (1 + ppm * 1e-6)) + noise;
        });
        const double lastSw = double((120 * 240 - 1) * kFrameNs);
        const double offMs = (lastSw * (1 + ppm * 1e-6) - double(run.lastReading)) / kMs;
        EXPECT_LT(std::abs(offMs), 1.0);
        EXPECT_LT(run.worstStepErrorMs, 2.0);
        EXPECT_FALSE(run.wentBack);
    }
}

TEST(ClockFollower, AStallJumpsForwardsAtOnceAndBackwardsByHoldingTheReading) {
    ClockFollower f;
    Follow(f, 120, [](std::int64_t sw) { return sw; });
    // The reference leaps 200 ms ahead (a seek): the reading follows in one frame.
    std::int64_t sw = 120 * kFrameNs;
    EXPECT_EQ(f.Follow(sw, sw + 200 * kMs), sw + 200 * kMs);
    // It falls 300 ms behind (the sound device stalled): the reading stays where it was until
    // the reference is back within the jump distance, then runs on, never backwards.
    const std::int64_t held = sw + 200 * kMs;
    std::int64_t last = held;
    int heldFrames = 0;
    for (int i = 1; i < 120; ++i) {
        const std::int64_t now = sw + i * kFrameNs;
        const std::int64_t reading = f.Follow(now, now - 100 * kMs);
        EXPECT_GE(reading, last);
        heldFrames += reading == held ? 1 : 0;
        last = reading;
    }
    EXPECT_GE(heldFrames, 20);  // 300 ms of reference less the 50 ms it may slew off
    EXPECT_GT(last, held);
}

TEST(ClockFollower, ResetForgetsTheDifferenceAndTheReading) {
    ClockFollower f;
    Follow(f, 600, [](std::int64_t sw) { return sw + sw / 100; });  // 1 % fast
    EXPECT_NE(f.correctionNs(), 0);
    f.Reset();
    EXPECT_EQ(f.Follow(0, std::nullopt), 0) << "a restarted stopwatch reads from 0 again";
    EXPECT_EQ(f.correctionNs(), 0);
    EXPECT_FALSE(f.anchored());
}

}  // namespace
}  // namespace engine
