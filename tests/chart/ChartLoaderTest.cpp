/*
 * Steps a headless world frame by frame and checks how a ChartLoader waits, loads its chart, keeps
 * the play clock in step with the music and works out the score. LoaderWorld puts the loader, its
 * stopwatch and its audio source on one object. A test writes its content first, then runs frames
 * and reads the outcome from the loader, the audio source and the static fields of ChartLoader and
 * Stats. The load happens on frame 120, so most frame counts here are measured from that point.
 * FastClock gives the last test a sound device that runs ahead of the engine's own clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/ChartLoader.h"
#include "chart/StopwatchTimer.h"
#include "chart/TriangleLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioDevice.h"
#include "engine/core/Clock.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

struct LoaderWorld : test::PlayWorld {
    ChartLoader* loader = nullptr;
    engine::AudioSource* music = nullptr;

    // The chart name is set before the loader exists and has to match the Demo folder and the clip
    // name the tests write. Play on awake is off, so a playing source means that the loader
    // started it.
    LoaderWorld() {
        StaticThings::choosedChart = "Demo";
        engine::GameObject& g = scene().CreateGameObject("ChartLoader");
        g.AddComponent<StopwatchTimer>();
        music = &g.AddComponent<engine::AudioSource>();
        music->SetPlayOnAwake(false);
        loader = &g.AddComponent<ChartLoader>();
        loader->musicSelected = music;
        loader->Triangle = triangle;
    }
    // Counts the components present in the scene, so 0 means that nothing has been built yet.
    int Triangles() { return static_cast<int>(scene().FindObjectsOfType<TriangleLoader>().size()); }
};

// Two triangles with 2 and 1 notes, which gives the total of 3 the tests expect. CanPause is false
// because a missing key reads as true, so only a value taken from the file can make the check fail
// or pass.
const std::string kTwoTriangles =
    R"({"CanPause":false,"charts":[
        {"notesLeft":[{"hitTime":1000,"noteType":"Tap"},{"hitTime":1500,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],
         "events":[{"eventType":"Nope"},{"eventType":"Nope"}]},
        {"notesLeft":[{"hitTime":2000,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],
         "events":[{"eventType":"Nope"},{"eventType":"Nope"},{"eventType":"Nope"}]}],"timingPoints":[]})";

// The expected numbers follow from 50,000,000 shared over all notes, a good counting 0.6 of a
// perfect, plus 1 for each pure perfect. With 6 perfect and 1 good of 7 that is 50,000,000 * 6.6 /
// 7 = 47,142,857, plus 6 gives 47,142,863. Fractions are cut off, as 16,666,666 shows, and a total
// of 0 gives 0.
TEST(ChartLoader, ScoreRule) {
    struct Case {
        int total, perfect, good, pure, expected;
    };
    const Case cases[] = {
        {3, 3, 0, 3, 50'000'003}, {7, 6, 1, 6, 47'142'863}, {3, 1, 0, 0, 16'666'666}, {0, 0, 0, 0, 0},
        {1, 100, 0, 0, 2'147'483'647},  // a broken count saturates instead of wrapping
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartLoader::ScoreFor(c.total, c.perfect, c.good, c.pure), c.expected)
            << c.total << " " << c.perfect << " " << c.good << " " << c.pure;
}

TEST(ChartLoader, WaitsLoadsAtFrame120AndRestartsTheClockWhenTheLastTriangleIsBuilt) {
    LoaderWorld w;
    w.WriteContent("Charts/Demo/Easy.json", kTwoTriangles);
    w.WriteMusic("Demo", 10.0);
    // The offset separates the two times: runTime is noteTime minus 50, so it reads -50 while
    // noteTime is 0 and 50 once noteTime is 100.
    StaticThings::offset = 50;
    StaticThings::speed = 0;
    // A leftover score, which has to be back at 0 before the chart is even loaded.
    Stats::score = 77;
    w.Frame();
    EXPECT_EQ(StaticThings::speed, 100) << "speed 0 becomes 100";
    // Together with the frame above this makes 119, the last frame on which nothing may be built.
    for (int f = 1; f < 119; ++f) w.Frame();
    EXPECT_EQ(ChartLoader::runTime, -50);
    EXPECT_EQ(Stats::score, 0);
    EXPECT_EQ(w.Triangles(), 0);
    w.Frame();  // frame 120
    EXPECT_EQ(w.loader->loadError, "");
    EXPECT_EQ(w.Triangles(), 2);
    EXPECT_FALSE(ChartLoader::CanPause);
    EXPECT_TRUE(w.music->isPlaying());
    w.Frame();  // 121: the triangles build; the last restarts the stopwatch
    EXPECT_EQ(ChartLoader::totalNotes, 3);
    EXPECT_EQ(ChartLoader::noteTime, 0);
    EXPECT_EQ(ChartLoader::runTime, -50);
    for (int f = 0; f < 12; ++f) w.Frame();
    EXPECT_EQ(ChartLoader::noteTime, 100) << "12 frames of 1/120 s";
    EXPECT_EQ(ChartLoader::runTime, 50);
    EXPECT_GT(ChartLoader::jindutiao, 0.0f);

    // Paused: the clock stands, progress and score still follow.
    Stats::isOnPause = true;
    // The pause takes effect within this frame, so the time to compare with is read after it.
    w.Frame();
    const float paused = ChartLoader::noteTime;
    // All 3 notes pure perfect give 50,000,000 + 3. The counts change only after the pause began,
    // so the score check below shows that it is still worked out while the clock stands.
    Stats::perfect = Stats::purePerfect = 3;
    for (int f = 0; f < 10; ++f) w.Frame();
    EXPECT_EQ(ChartLoader::noteTime, paused);
    EXPECT_FALSE(w.music->isPlaying());
    EXPECT_EQ(Stats::score, 50'000'003);
    Stats::isOnPause = false;
    w.Frame();
    EXPECT_TRUE(w.music->isPlaying());
    w.Frame();
    EXPECT_GT(ChartLoader::noteTime, paused);
    // Two frames have run since the pause ended, about 17 ms. The 11 paused frames would add about
    // 92 ms more if the stopwatch had counted them.
    EXPECT_LT(ChartLoader::noteTime, paused + 20) << "the stopwatch resumes where it stopped";
}

TEST(ChartLoader, TheMusicAndTheClockStopAtTheEndMark) {
    LoaderWorld w;
    w.WriteContent("Charts/Demo/Easy.json", kTwoTriangles);
    // One frame is 1/480 of a 4 s clip, about 0.002. The first reading at or past 0.995 is
    // therefore below 0.998, which is why the progress can be expected to stop short of 1.
    w.WriteMusic("Demo", 4.0);
    while (ChartLoader::jindutiao < 0.995f && w.loader->timer < 2000) w.Frame();
    // The loop above also ends when the timer reaches 2000, so a play that never gets to the mark
    // fails the checks instead of hanging the test.
    const float end = ChartLoader::noteTime;
    for (int f = 0; f < 30; ++f) w.Frame();
    EXPECT_FALSE(w.music->isPlaying());
    EXPECT_EQ(ChartLoader::noteTime, end) << "the clock stays at the end";
    EXPECT_GE(ChartLoader::jindutiao, 0.995f);
    EXPECT_LT(ChartLoader::jindutiao, 1.0f) << "paused just past the mark";
}

TEST(ChartLoader, MusicThatRunsOutBeforeTheMarkIsSeenStillEndsThePlay) {
    LoaderWorld w;
    w.WriteContent("Charts/Demo/Easy.json", kTwoTriangles);
    w.WriteMusic("Demo", 1.0);  // 1/120 of the clip per frame: the last frame before the end reads 0.992
    // 120 frames up to the load and 140 after it, 20 more than the 120 frames a 1 s clip lasts.
    for (int f = 0; f < 120 + 140; ++f) w.Frame();
    // No frame ever reads a progress between 0.995 and 1 here, so the end has to be recognised
    // from the music having stopped.
    EXPECT_EQ(ChartLoader::jindutiao, 1.0f);
    const float end = ChartLoader::noteTime;
    for (int f = 0; f < 30; ++f) w.Frame();
    EXPECT_FALSE(w.music->isPlaying()) << "not started again";
    EXPECT_EQ(ChartLoader::noteTime, end);
}

TEST(ChartLoader, DifficultyFourIsLookedUpAsNeoWhateverTheFileIsCalled) {
    LoaderWorld w;
    // Only Neo.json is written, with no Easy.json beside it, so a lookup under another name would
    // end in a load error.
    w.WriteContent("Charts/Demo/Neo.json", kTwoTriangles);
    w.WriteMusic("Demo", 10.0);
    StaticThings::difficulty = 4;
    for (int f = 0; f < 121; ++f) w.Frame();
    EXPECT_EQ(w.loader->loadError, "");
    EXPECT_EQ(w.Triangles(), 2);
    EXPECT_EQ(ChartLoader::totalNotes, 3);
}

TEST(ChartLoader, BadContentIsReportedOnceAndNothingPlays) {
    struct Case {
        const char* name;
        const char* chart;  // nullptr: no chart file
        bool music;
        const char* fragment;
    };
    const Case cases[] = {
        {"no chart", nullptr, true, "Charts/Demo/Easy: the chart file is missing"},
        {"no music", R"({"charts":[],"timingPoints":[]})", false, "Charts/Demo/audio: the music clip is missing"},
        {"not JSON", "{\"charts\":[", true, "Charts/Demo/Easy: line 1"},
        {"outside the limits", R"({"charts":[{"notesLeft":[{"hitTime":1}],"notesRight":[],"notesDown":[],"trNotes":[],"events":[]}],"timingPoints":[]})",
         true, "Charts/Demo/Easy: charts[0].notesLeft[0].hitTime 1 lies before"},
    };
    for (const Case& c : cases) {
        // Created before the world, so it already captures when the loader logs its first line.
        engine::LogCapture log;
        LoaderWorld w;
        if (c.chart) w.WriteContent("Charts/Demo/Easy.json", c.chart);
        if (c.music) w.WriteMusic("Demo", 10.0);
        int reported = 0;
        std::string message;
        w.loader->onLoadError = [&](const std::string& m) {
            ++reported;
            message = m;
        };
        // Goes 80 frames past the load frame, so that a second report or a late start of the music
        // would show.
        for (int f = 0; f < 200; ++f) w.Frame();
        EXPECT_EQ(reported, 1) << c.name;
        EXPECT_EQ(message, w.loader->loadError) << c.name;
        // The message has to name the content and the place; the same fragment is looked for in
        // the log below.
        EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
        EXPECT_EQ(w.Triangles(), 0) << c.name;
        EXPECT_FALSE(w.music->isPlaying()) << c.name;
        EXPECT_EQ(Stats::score, 0) << c.name;
        EXPECT_TRUE(log.Contains(c.fragment)) << c.name;
    }
}

TEST(ChartLoader, AChartWithoutNotesKeepsTheScoreAtZero) {
    LoaderWorld w;
    w.WriteContent("Charts/Demo/Easy.json", R"({"charts":[],"timingPoints":[]})");
    w.WriteMusic("Demo", 10.0);
    for (int f = 0; f < 300; ++f) w.Frame();
    EXPECT_EQ(w.loader->loadError, "");
    EXPECT_EQ(Stats::score, 0);
    // The chart has no CanPause key, so the default of true has to hold.
    EXPECT_TRUE(ChartLoader::CanPause);
}

TEST(ChartLoader, WhatTheSceneNeedsForTheChartIsCountedAheadAndMadeAtEachLoad) {
    LoaderWorld w;
    w.WriteContent("Charts/Demo/Easy.json", kTwoTriangles);
    w.WriteMusic("Demo", 10.0);
    // Atomic because the loading thread adds to it while the test's own thread reads it.
    std::atomic<int> counted = 0;
    int made = 0, madeBeforeBuild = 0;
    w.loader->prepareForChart = [&](const ChartsParent& chart) -> std::function<void()> {
        counted += static_cast<int>(chart.charts.size());  // the loading thread: the chart alone
        return [&] { ++made; };
    };
    // Copies the count at the moment of the callback. A value of 1 proves that the function
    // returned by prepareForChart had already run.
    w.loader->onChartLoaded = [&](const ChartsParent&) { madeBeforeBuild = made; };
    for (int f = 0; f < ChartLoader::kLoadFrame - 1; ++f) w.Frame();
    EXPECT_EQ(made, 0);
    w.Frame();  // frame 120
    EXPECT_EQ(w.loader->loadError, "");
    EXPECT_EQ(w.Triangles(), 2);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(madeBeforeBuild, 1) << "made before onChartLoaded";
    EXPECT_EQ(counted, 2);

    // Loaded again after a restart: read again, and made again.
    w.loader->Restart();
    // A restart begins the wait again, so the full number of frames has to pass. The triangle
    // count going from 2 to 4 shows that the chart was prepared afresh and not reused.
    for (int f = 0; f < ChartLoader::kLoadFrame; ++f) w.Frame();
    EXPECT_EQ(w.loader->loadError, "");
    EXPECT_EQ(made, 2);
    EXPECT_EQ(counted, 4);
}

/// The engine's clock as a sound device whose crystal runs `ppm` fast would count it.
class FastClock final : public engine::Clock {
public:
    // Keeps only a reference, so the base clock has to outlive this one.
    FastClock(const engine::Clock& base, double ppm) : base_(base), ppm_(ppm) {}
    [[nodiscard]] std::int64_t NowNanoseconds() const override {
        // At 1,000 ppm the factor is 1.001, so 10 s on the base clock read as 10.01 s.
        return static_cast<std::int64_t>(static_cast<double>(base_.NowNanoseconds()) * (1 + ppm_ * 1e-6));
    }

private:
    const engine::Clock& base_;
    double ppm_;
};

TEST(ChartLoader, ThePlayClockFollowsMusicThatRunsFastAndStillPausesWithIt) {
    LoaderWorld w;
    w.WriteContent("Charts/Demo/Easy.json", kTwoTriangles);
    w.WriteMusic("Demo", 60.0);
    // 1,000 ppm: the music gains a millisecond a second on the stopwatch.
    FastClock fast(w.backend().clock(), 1000);
    engine::AudioService::Find()->SetDevice(std::make_unique<engine::HeadlessAudioDevice>(fast));
    while (ChartLoader::noteTime < 1000 || w.loader->timer <= ChartLoader::kLoadFrame) w.Frame();
    // How many milliseconds the music is ahead of the play clock. The first value is kept as the
    // yardstick because it need not be 0; the test asks only that it doesn't grow.
    auto ahead = [&] { return w.music->time() * 1000 - ChartLoader::noteTime; };
    const double start = ahead();
    float last = ChartLoader::noteTime;
    // Runs up to a given time and checks each frame's step. It must lie within 2 ms of 8.33 ms, so
    // a correction has to be spread over frames and cannot come as a jump. A failed ASSERT leaves
    // only this lambda, not the test.
    auto play = [&](float untilMs) {
        while (ChartLoader::noteTime < untilMs) {
            w.Frame();
            ASSERT_GE(ChartLoader::noteTime, last) << "never backwards";
            ASSERT_LE(std::abs(ChartLoader::noteTime - last - 1000.0f / 120), 2.0f) << "no visible step";
            last = ChartLoader::noteTime;
        }
    };
    play(10000);
    Stats::isOnPause = true;
    for (int f = 0; f < 60; ++f) w.Frame();
    EXPECT_EQ(ChartLoader::noteTime, last) << "the clock stands while paused";
    Stats::isOnPause = false;
    w.Frame();
    // Read again after the resuming frame, so that the step checks start from running play.
    last = ChartLoader::noteTime;
    play(20000);
    // The stopwatch alone would be 19 ms behind the music by now.
    EXPECT_NEAR(ahead(), start, 1.5);
    // The stopwatch itself has to have fallen behind by more than 15 ms, which shows that the play
    // clock really was corrected and that the music did not simply run at the stopwatch's pace.
    EXPECT_GT(w.loader->PlayClockMilliseconds(), static_cast<std::int64_t>(w.loader->sw->stopwatch.ElapsedMilliseconds()) + 15);
}

}  // namespace
