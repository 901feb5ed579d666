/*
 * Runs a play from a frame counter. Start and Restart begin reading the chart in the background,
 * and Update counts frames and at the load frame sets up a new clock, clears the counters and
 * loads. LoadNote takes the background result or reads the chart itself, then makes the triangles.
 * Later steps turn the stopwatch, corrected towards the heard music, into the static times and the
 * score that the rest of the play reads. Pausing and the end of the clip stop music and stopwatch
 * together. A failed load sets a flag that makes Update return before it touches the music.
 */
#include "chart/ChartLoader.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "chart/ChartCheck.h"
#include "chart/StopwatchTimer.h"
#include "chart/TriangleLoader.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/ContentStore.h"
#include "judge/Stats.h"
#include "state/StaticThings.h"

namespace {

// The note total is left alone here because LoadNote resets it separately.
void ClearCounters() {
    Stats::combo = 0;
    Stats::score = 0;
    Stats::purePerfect = 0;
    Stats::perfect = 0;
    Stats::good = 0;
    Stats::bad = 0;
    Stats::miss = 0;
}

/// Whole milliseconds of a reading in nanoseconds (rounded down).
std::int64_t FollowedMilliseconds(std::int64_t ns) { return ns >= 0 ? ns / 1'000'000 : -((-ns + 999'999) / 1'000'000); }

/// −(offset + StaticThings::offset), the integer sum negated, as float.
float WaitingRunTime() { return static_cast<float>(-(ChartLoader::offset + StaticThings::offset)); }

}  // namespace

// With 1000 notes, 900 perfect, 50 good and 800 pure perfect, the sum is 50000 * 900 + 30000 * 50
// + 800 = 46500800. All perfect gives 50000000 plus the pure perfect count.
int ChartLoader::ScoreFor(int totalNotes, int perfect, int good, int purePerfect) {
    if (totalNotes == 0) return 0;
    const double t = totalNotes;
    const double score = (5e7 / t) * perfect + (3e7 / t) * good + purePerfect;
    // Counters from a broken play could push the sum past the int range: saturate, never wrap.
    if (!(score < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    if (!(score > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    return static_cast<int>(score);
}

std::string ChartLoader::ChartFilePath(const std::string& chart, int difficulty) {
    if (difficulty < 0 || difficulty >= static_cast<int>(kChartFiles.size())) return {};
    return "Charts/" + chart + "/" + kChartFiles[static_cast<std::size_t>(difficulty)];
}

// Dropping replayClock matters as much as the numbers: while it is set, Update takes its readings
// from it and not from the stopwatch.
void ChartLoader::ResetStatics() {
    lastReading = {};
    replayClock = nullptr;
    offset = 0;
    jindutiao = 0;
    totalNotes = 0;
    runTime = 0;
    noteTime = 0;
    musicTime = 0;
    onStop = false;
    CanPause = false;
}

void ChartLoader::Start() {
    offset = 0;
    lastReading = {};
    CanPause = false;
    if (musicSelected) musicSelected->Pause();
    // Progress is not updated during the wait, so a value left from a finished play would
    // otherwise stay at the end mark until the first step after loading.
    jindutiao = 1e-4f;
    engine::Application::SetTargetFrameRate(120);
    if (musicSelected) musicSelected->Stop();
    musicPaused_ = false;
    timer = 0;
    if (StaticThings::speed == 0) StaticThings::speed = 100;
    sw = GetComponent<StopwatchTimer>();
    PrepareChart();
}

// Goes through this object's diffList, which can be changed per instance, while ChartFilePath uses
// the fixed names.
std::string ChartLoader::ChartPath() const {
    const int d = StaticThings::difficulty;
    if (d < 0 || d >= static_cast<int>(diffList.size())) return {};
    return "Charts/" + StaticThings::choosedChart + "/" + diffList[static_cast<std::size_t>(d)];
}

void ChartLoader::PrepareChart() {
    // Releasing a future made by std::async waits for its task, so a Restart during a read blocks
    // here until that read ends, and two reads of this loader never overlap.
    prepared_ = {};
    engine::ContentStore* store = engine::ContentStore::Current();
    std::string path = ChartPath();
    if (!store || path.empty()) return;
    // The store may be read from any thread; it outlives the scene, whose end waits for this.
    prepared_ = std::async(std::launch::async, [store, path = std::move(path), prepare = prepareForChart]() mutable {
        PreparedChart p{std::move(path), {}, {}, {}};
        p.text = store->LoadText(p.path);
        if (p.text) p.chart = tovarin::ParseChart(*p.text, p.path);
        // The first test asks whether a parse took place, the second whether it succeeded. A
        // refused chart stays in the result, so LoadNote can report its error without parsing
        // again.
        if (prepare && p.chart && *p.chart) p.atLoad = prepare(**p.chart);
        return p;
    });
}

void ChartLoader::CanUseWatch() {
    if (!sw) sw = GetComponent<StopwatchTimer>();
    if (!sw) {
        engine::Log::Error("ChartLoader on \"" + gameObject().name + "\" has no StopwatchTimer beside it");
        return;
    }
    sw->stopwatch = engine::Stopwatch();
    sw->stopwatch.Reset();
    sw->stopwatch.Start();
    // The correction and the last heard position belong to the old stopwatch run. Kept, a large
    // old position would also hide the new music's progress from the follower until it was passed.
    follower_.Reset();
    heardSeconds_ = 0;
}

std::int64_t ChartLoader::PlayClockMilliseconds() const {
    if (!sw) return 0;
    // Uses the correction from the last frame step without advancing the follower, so calling this
    // between steps does not disturb the clock. Rounding is downwards: 1999999 ns gives 1 ms and
    // -1 ns gives -1 ms.
    return FollowedMilliseconds(sw->stopwatch.ElapsedNanoseconds() + follower_.correctionNs());
}

void ChartLoader::StopPlay() {
    onStop = true;
    ClearCounters();
    if (musicSelected) musicSelected->Stop();
    musicPaused_ = false;
    musicStarted_ = false;
    // Must be cleared before another play, because Update does not start the music while this is
    // set.
    musicPlayedOut_ = false;
}

void ChartLoader::StartPlayChart() {
    StopPlay();
    LoadNote();
}

// Only the counter, clock value, counters and music state go back at once. The old chart and any
// load error stay until LoadNote runs again at the load frame.
void ChartLoader::Restart() {
    timer = 0;
    runTime = WaitingRunTime();
    StopPlay();
    PrepareChart();
}

// Callers must return right after this. The message is moved into loadError first, and the log and
// the callback read it from there.
void ChartLoader::Fail(std::string message) {
    loadError = std::move(message);
    failed_ = true;
    chart.reset();
    ChartListLength = 0;
    engine::Log::Error(loadError);
    if (musicSelected) musicSelected->Stop();
    if (onLoadError) onLoadError(loadError);
}

void ChartLoader::LoadNote() {
    loadError.clear();
    failed_ = false;
    // The source plays the clip it still holds from an earlier load; a first load gives it
    // its clip below and the frame step starts it.
    if (musicSelected && musicSelected->clip()) {
        musicSelected->PlayScheduled(engine::AudioSettings::dspTime());
        musicPaused_ = false;
    }
    totalNotes = 0;

    const std::string chartPath = ChartPath();
    if (chartPath.empty()) {
        Fail("chart \"" + StaticThings::choosedChart + "\": difficulty " + std::to_string(StaticThings::difficulty) +
             " has no chart file (0 to 4)");
        return;
    }
    // The chart read and parsed while waiting, if it is the one to load.
    std::optional<PreparedChart> prepared;
    if (prepared_.valid()) {
        // Waits if the read is still running and leaves the future invalid, so a prepared chart is
        // used once; a further LoadNote without a Restart reads the file itself.
        prepared = prepared_.get();
        // The chosen chart or difficulty may have changed during the wait, so a result for another
        // path is dropped. A file not found then is tried once more below.
        if (prepared->path != chartPath || !prepared->text) prepared.reset();
    }
    const std::string musicPath = "Charts/" + StaticThings::choosedChart + "/audio";
    std::optional<std::string> loaded = prepared ? std::move(prepared->text) : engine::Resources::LoadText(chartPath);
    if (!loaded) {
        Fail(chartPath + ": the chart file is missing");
        return;
    }
    text = std::move(*loaded);
    ChartMusic = engine::Resources::Load<engine::AudioClip>(musicPath);
    if (!ChartMusic) {
        Fail(musicPath + ": the music clip is missing or cannot be decoded");
        return;
    }
    if (ChartMusic->length() <= 0) {
        Fail(musicPath + ": the music clip is empty");
        return;
    }
    if (musicSelected) musicSelected->SetClip(ChartMusic);

    engine::Result<ChartsParent> parsed =
        prepared && prepared->chart ? std::move(*prepared->chart) : tovarin::ParseChart(text, chartPath);
    if (!parsed) {
        // The clip was already handed to the source, so it is taken back; otherwise the next
        // LoadNote would start the music of a refused chart.
        ChartMusic.reset();
        if (musicSelected) musicSelected->SetClip(nullptr);
        Fail(parsed.error());
        return;
    }
    // Shared and const: each triangle holds its own reference, so resetting the loader's pointer
    // does not pull the chart from under it.
    chart = std::make_shared<const ChartsParent>(std::move(*parsed));
    ChartListLength = static_cast<int>(chart->charts.size());
    CanPause = chart->CanPause;

    if (!Triangle && ChartListLength > 0)
        engine::Log::Error("ChartLoader on \"" + gameObject().name + "\" has no Triangle template; no triangle is made");
    for (int j = 0; Triangle && j < ChartListLength; ++j) {
        engine::GameObject& copy = scene().Instantiate(*Triangle, &transform());
        copy.transform().SetPosition({0, -1, 0});
        copy.transform().SetRotation(engine::Quaternion::Identity());
        if (auto* t = copy.GetComponent<TriangleLoader>()) {
            t->triangleNumber = j;
            t->chart = chart;
            t->chartName = chartPath;
        } else {
            engine::Log::Error("the Triangle template \"" + Triangle->name + "\" has no TriangleLoader");
        }
    }
    ClearCounters();
    // Uses the work prepared on the other thread if there is any, else runs prepareForChart here,
    // which covers a callback set after the read began.
    std::function<void()> atLoad = prepared && prepared->atLoad ? std::move(prepared->atLoad)
                                   : prepareForChart                ? prepareForChart(*chart)
                                                                    : nullptr;
    if (atLoad) atLoad();
    if (onChartLoaded) {
        // The local reference keeps the chart alive if the callback makes the loader load again or
        // fail.
        const std::shared_ptr<const ChartsParent> loaded = chart;
        onChartLoaded(*loaded);
    }
}

void ChartLoader::PlayMusic() {
    if (!musicSelected || !musicSelected->clip()) return;
    musicStarted_ = true;
    if (musicPaused_) {
        musicSelected->UnPause();
        musicPaused_ = false;
        // If the source does not play after resuming, control falls through to Play.
        if (musicSelected->isPlaying()) return;
    }
    musicSelected->Play();
}

void ChartLoader::Update() {
    ++timer;
    if (timer <= kLoadFrame - 1) Stats::score = 0;
    if (timer == kLoadFrame) {
        CanUseWatch();
        // Clears the played-out flag before loading, so the end of this same step can start the
        // music.
        StopPlay();
        LoadNote();
    }
    if (failed_) {
        // Nothing plays: the scene shows loadError with a way back.
        runTime = WaitingRunTime();
        Stats::score = 0;
        if (onStop) onStop = false;
        return;
    }
    if (timer <= kLoadFrame) {
        runTime = WaitingRunTime();
    } else {
        std::optional<std::int64_t> heard;  // the music's position in ns, when it moves on
        if (musicPlayedOut_) {
            // The clip ran out between two frames before the end mark was seen: it stays ended.
            musicTime = static_cast<float>(ChartMusic->length());
        } else if (musicStarted_ && !musicPaused_ && musicSelected && !musicSelected->isPlaying()) {
            // The source is silent although it was started and the loader did not pause it, which
            // is taken as the clip having run out.
            musicPlayedOut_ = true;
            musicTime = static_cast<float>(ChartMusic->length());
        } else {
            const double position = musicSelected ? musicSelected->time() : 0.0;
            musicTime = static_cast<float>(position);
            // The position the player hears, while it moves on (not before the music has
            // started on the audio clock, not while paused or after its end).
            if (musicSelected && musicSelected->isPlaying() && !musicPaused_ && position > heardSeconds_)
                heard = static_cast<std::int64_t>(std::llround(position * 1e9));
            heardSeconds_ = position;
        }
        std::optional<ClockReading> replayed;
        if (replayClock) {
            // The replayed reading replaces the music position only after the state above has been
            // updated, and the follower is then not consulted.
            replayed = replayClock();
            musicTime = replayed->musicTime;
        }
        lastReading.musicTime = musicTime;
        if (ChartMusic && ChartMusic->length() > 0)
            jindutiao = static_cast<float>(musicTime / ChartMusic->length());
        Stats::score = ScoreFor(totalNotes, Stats::perfect, Stats::good, Stats::purePerfect);
        if (!Stats::isOnPause && sw) {
            const std::int64_t e = replayed ? replayed->milliseconds
                                            : FollowedMilliseconds(follower_.Follow(sw->stopwatch.ElapsedNanoseconds(), heard));
            lastReading.milliseconds = e;
            // With e = 5000, offset 0 and StaticThings::offset 30, runTime is 4970 and noteTime is
            // 5000.
            runTime = static_cast<float>(e - offset - StaticThings::offset);
            noteTime = static_cast<float>(e - offset);
        }
    }
    const bool playing = musicSelected && musicSelected->isPlaying();
    if (Stats::isOnPause) {
        if (musicSelected && playing) {
            musicSelected->Pause();
            musicPaused_ = true;
        }
        if (sw) sw->stopwatch.Stop();
    } else if (!playing && timer >= kLoadFrame && !musicPlayedOut_) {
        // Reached both for the first start, in the load frame itself, and for resuming after a
        // pause; PlayMusic tells them apart by musicPaused_.
        PlayMusic();
        if (sw) sw->stopwatch.Start();
    }
    if (onStop) onStop = false;
    if (musicPlayedOut_ && sw) sw->stopwatch.Stop();
    if (jindutiao >= Stats::kEndProgress && musicSelected && musicSelected->isPlaying()) {
        musicSelected->Pause();
        musicPaused_ = true;
        if (sw) sw->stopwatch.Stop();
    }
}
