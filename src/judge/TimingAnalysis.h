#pragma once
// The timing of a play's hits, as the results screen's timing analysis shows it.
//
// A play keeps one JudgedHit per judged or missed note (JudgedHitRecorder, in PlayData::hits).
// Tap hits and pressed hold heads carry the player's timing: drags, flicks and triangle notes
// are judged when they reach the line, whenever they were touched. A hold is judged when it
// ends, but its timing is its head's press, kept even when the hold broke afterwards (the press
// still says how early or late the finger came down). Heads are classed by the tap windows.
//
// Offsets are in ms, late positive: offset = −leftTime, the hit's time after the note's time as
// the play judged it (the audio offset setting already applied). The audio offset setting has
// the same sign ("later than the beat is positive"), so a player hitting m ms late on average is
// judged on time once m is added to the setting.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "judge/JudgmentLog.h"
#include "judge/JudgmentWindows.h"

namespace tovarin {

/// One judged note of a play.
struct JudgedHit {
    float time = 0;    ///< the note's time in the chart, ms (the play clock at the judgment plus its leftTime)
    float offset = 0;  ///< ms late (negative: early) of a timed hit; 0 otherwise
    Judgment judgment = Judgment::Miss;
    bool timed = false;  ///< a tap hit or a pressed hold head: `offset` is the player's timing

    bool operator==(const JudgedHit&) const = default;
};

/// The hit a judgment log entry describes.
[[nodiscard]] JudgedHit HitOf(const JudgmentEntry& entry);

/// A timed hit inside the pure perfect window, as a tap at `offset` would be judged.
[[nodiscard]] bool OnTime(float offset);

/// Width of a histogram bucket, ms. The window edges are multiples of it, so no bucket straddles
/// two windows.
inline constexpr float kHistogramBucket = 10;
/// The histogram spans the offsets a tap can be hit at: from kBadWindow early (exclusive) to
/// kGoodWindow late (inclusive), bucket i covering (kHistogramEarliest + i × 10, ... + 10].
inline constexpr float kHistogramEarliest = -kBadWindow;
inline constexpr float kHistogramLatest = kGoodWindow;
inline constexpr std::size_t kHistogramBuckets =
    static_cast<std::size_t>((kHistogramLatest - kHistogramEarliest) / kHistogramBucket);
/// Stretches of equal length the song is cut into for the accuracy graph.
inline constexpr std::size_t kAccuracySegments = 24;
/// "Apply as offset" is offered only for a play of at least this many timed hits whose mean
/// offset lies beyond kOffsetSuggestionThreshold ms: fewer hits or a smaller mean say more about
/// chance than about the player's device.
inline constexpr int kOffsetSuggestionHits = 20;
inline constexpr float kOffsetSuggestionThreshold = 10;

/// The bucket of a timed hit's offset (offsets outside the span go to the end buckets).
[[nodiscard]] std::size_t HistogramBucket(float offset);
/// The judgment a tap hit at the middle of bucket `i` earns (the window the bucket lies in).
[[nodiscard]] Judgment BucketJudgment(std::size_t i);

/// One stretch of the song in the accuracy graph.
struct SongSegment {
    int notes = 0;   ///< judged notes whose time lies in the stretch
    int breaks = 0;  ///< bads and misses among them: where the combo broke
    /// The results screen's accuracy of these notes in percent (perfect 1, good 0.6, bad and
    /// miss 0); 0 without notes.
    double accuracy = 0;
};

struct TimingSummary {
    int hits = 0;     ///< timed hits
    int early = 0;    ///< timed hits outside the pure-perfect window (OnTime), early
    int onTime = 0;   ///< timed hits inside it
    int late = 0;     ///< timed hits outside it, late
    double mean = 0;  ///< mean offset of the timed hits, ms (late positive); 0 without any
    double deviation = 0;  ///< their standard deviation (of this play's hits as a whole), ms
    std::array<int, kHistogramBuckets> histogram{};
    float songLength = 0;  ///< the latest note time, ms: the accuracy graph spans 0 to it
    std::array<SongSegment, kAccuracySegments> segments{};
};

/// The timing of `hits`, in any order.
[[nodiscard]] TimingSummary SummarizeTiming(std::span<const JudgedHit> hits);

/// The audio offset the play suggests: `played`, the setting the play was judged with, + the
/// rounded mean, within the setting's range. None for fewer than kOffsetSuggestionHits timed
/// hits, a mean of at most kOffsetSuggestionThreshold ms either way, or when the range leaves
/// the setting as it was.
[[nodiscard]] std::optional<int> SuggestedOffset(const TimingSummary& summary, int played);

}  // namespace tovarin

/// On the play scene: keeps every judgment of the play in PlayData::hits, from its first frame
/// until the scene goes (the results screen reads them afterwards), and the audio offset they
/// were judged with in PlayData::hitsOffset. Recording allocates nothing
/// until the reserve is used up.
class JudgedHitRecorder : public engine::Component {
public:
    static constexpr std::size_t kReserve = 4096;

    void Awake() override;
    void OnDestroy() override;

private:
    JudgmentLog::ListenerId id_ = 0;
};
