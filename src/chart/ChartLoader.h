#pragma once
// The component that starts a play and keeps its time: it sits on the object named
// "ChartLoader" of the play scene together with a StopwatchTimer. It waits 120 frames, then
// loads the chart "Charts/" + StaticThings::choosedChart + "/" + diffList[difficulty] and the
// music "Charts/" + choosedChart + "/audio", creates one copy of `Triangle` per chart entry
// (a child of this object at world (0, -1, 0), with its triangleNumber set) and starts the
// music and the play stopwatch. Every frame it then updates the play clock (the statics
// below) and the score.
//
// The play clock is a stopwatch in milliseconds, paused and resumed with the music, that
// follows the music the player hears: the music's position gives the progress `jindutiao`,
// and while the music plays the stopwatch's reading is slewed towards it (ClockFollower.h),
// so a sound device whose clock runs a little fast or slow does not carry the notes away
// from the music over a long song. The difference between the two when the clock (re)starts
// is kept, so the start is as before; a jump happens only after a stall or a seek. Headless,
// the music runs on the engine's own clock and the reading is the stopwatch's.
//
// The chart is read and parsed on another thread while the loader waits (from its creation,
// and again from Restart), and taken at the load frame (waiting for it then, if need be), so
// the load frame does not stall on a long chart; what is loaded is the same as reading it then.
//
// Bad content: when the chart text or the music clip is missing, the chart is not valid JSON
// or breaks the limits of the chart format (see chart/ChartCheck.h), the loader creates no
// triangles, plays nothing and stays idle. `loadError` then holds one sentence naming the
// file and the problem, the error is logged, and `onLoadError` (if set) is called once with
// it: the play scene shows it with a way back. The play clock stays at its waiting values
// and the progress never reaches the end mark, so no result is written.
//
// Pausing: CanPause is cleared when the loader is created, so a previous chart's permission
// never applies during the wait; it takes the chart's value when the chart is read.
//
// End of the music: the frame step pauses the music and the clock once the progress reaches
// 0.995. Should the clip run out between two frames before that mark is seen (a long stall),
// the progress is taken as 1 and the music is not started again, so a play always ends.
//
// Scene set-up (public fields): `Triangle` (the triangle template, see TriangleLoader.h),
// `musicSelected` (the music source; give it playOnAwake false). The triangles get the
// parsed chart from the loader, so the file is read and checked once.

#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "chart/ChartRecords.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ClockFollower.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/storage/Result.h"

namespace engine {
class AudioSource;
}
class StopwatchTimer;

/// What the play clock read in one frame step: its whole milliseconds (before the offsets) and
/// the music's position in seconds. Everything the play judges by is made from these.
struct PlayClockReading {
    std::int64_t milliseconds = 0;
    float musicTime = 0;
};

class ChartLoader : public engine::Component {
public:
    // The play clock: process-wide, read by every part of the play.
    inline static int offset = 0;              ///< ms subtracted from the stopwatch; 0 once created
    inline static float jindutiao = 0;         ///< music progress 0..1; the play ends at 0.995
    inline static int totalNotes = 0;          ///< note records of all triangles
    inline static float runTime = 0;           ///< chart time, ms: stopwatch - offset - StaticThings::offset
    inline static float noteTime = 0;          ///< stopwatch - offset, ms
    inline static float musicTime = 0;         ///< the music's playback position, s
    inline static bool onStop = false;         ///< one-frame signal set by StopPlay
    inline static bool CanPause = false;       ///< the loaded chart's CanPause; false until it has loaded

    /// The frame (counted from creation or Restart) at which the chart is loaded.
    static constexpr int kLoadFrame = 120;

    using ClockReading = PlayClockReading;
    /// The reading of the last frame step after the start-up wait (a recording keeps it). The
    /// milliseconds stay as they were while paused.
    inline static ClockReading lastReading;
    /// When set (a replay), each frame step after the start-up wait takes its reading from here
    /// instead of the stopwatch and the music, so the play sees the recorded clock.
    inline static std::function<ClockReading()> replayClock;

    /// The chart file of `chart` at `difficulty` (0 Easy .. 4 NEO) as LoadNote reads it; empty
    /// for a difficulty out of range.
    [[nodiscard]] static std::string ChartFilePath(const std::string& chart, int difficulty);

    // Values of the component.
    std::shared_ptr<const engine::Template> Triangle;  ///< the triangle template; set in the scene
    int ChartListLength = 0;                           ///< triangles in the loaded chart
    engine::Handle<engine::AudioSource> musicSelected; ///< the music source; set in the scene
    engine::ClipPtr ChartMusic;                        ///< the loaded music
    std::string text;                                  ///< the loaded chart document
    StopwatchTimer* sw = nullptr;                      ///< the stopwatch holder on this object
    int timer = 0;                                     ///< frames since creation or Restart
    inline static const std::array<std::string, 5> kChartFiles = {"Easy", "Normal", "Ultra", "Extreme", "NEO"};
    std::array<std::string, 5> diffList = kChartFiles;

    /// The chart as read by the last LoadNote; the triangles build from it.
    std::shared_ptr<const ChartsParent> chart;
    /// Why the last LoadNote failed; empty after a good load.
    std::string loadError;
    /// Called once per failed LoadNote with `loadError`.
    std::function<void(const std::string&)> onLoadError;
    /// Called once per good LoadNote with the chart, after the triangles are made and before
    /// they build: the scene makes what the chart will need in advance.
    std::function<void(const ChartsParent&)> onChartLoaded;
    /// Work on the chart alone that the scene needs at the load (how many objects to make for
    /// it): called with the parsed chart on the loading thread while the loader waits (or in
    /// LoadNote when the chart was not read ahead), so it must touch nothing else; what it
    /// returns is called in LoadNote, on the main thread, just before onChartLoaded.
    std::function<std::function<void()>(const ChartsParent&)> prepareForChart;

    /// Gives `sw` a new stopwatch, resets and starts it (the play clock restarts from zero).
    void CanUseWatch();
    /// Loads the chart and the music and creates the triangles (or reports why it cannot).
    void LoadNote();
    /// Sets onStop, clears the counters that the score comes from, stops the music.
    void StopPlay();
    /// The play clock's whole milliseconds now: the stopwatch with the music's correction
    /// (what runTime and noteTime are made from, before the offsets).
    [[nodiscard]] std::int64_t PlayClockMilliseconds() const;
    /// StopPlay(), then LoadNote().
    void StartPlayChart();
    /// Back to waiting: the 120-frame start runs again. Triangles already made stay.
    void Restart();

    /// Whether the chart of this play has been read (its CanPause is then known).
    [[nodiscard]] bool chartLoaded() const { return chart != nullptr; }

    /// (5e7 / T) * P + (3e7 / T) * G + U in double, truncated to int; 0 when T is 0.
    [[nodiscard]] static int ScoreFor(int totalNotes, int perfect, int good, int purePerfect);

    void Start() override;
    void Update() override;

    /// Restores the play clock to its process-start values.
    static void ResetStatics();

private:
    /// The chart file of the shared state's chart and difficulty; empty for a bad difficulty.
    [[nodiscard]] std::string ChartPath() const;
    /// Starts reading and parsing the chart on another thread.
    void PrepareChart();
    void Fail(std::string message);
    void PlayMusic();
    bool musicPaused_ = false;     // the loader paused the music (a resume continues it)
    bool musicStarted_ = false;    // the music was started since the last StopPlay
    bool musicPlayedOut_ = false;  // the clip ended before the end mark was seen
    bool failed_ = false;
    engine::ClockFollower follower_;  // keeps the stopwatch on the music
    struct PreparedChart {
        std::string path;
        std::optional<std::string> text;                // none: the file is missing
        std::optional<engine::Result<ChartsParent>> chart;  // the text parsed and checked
        std::function<void()> atLoad;                       // what prepareForChart returned
    };
    std::future<PreparedChart> prepared_;
    double heardSeconds_ = 0;         // the music's position at the last frame step
};
