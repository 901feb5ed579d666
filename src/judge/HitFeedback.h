#pragma once
// What the play screen shows of each judgment as it happens: the caption at the note with its
// early/late mark, where a hit's tick sits on the hit-error bar, the mean of the latest hits and
// the running accuracy. Pure rules over judgment-log entries and the play counters; the play
// screen's PlayFeedback draws them.
//
// A hit's offset and whether it has one are those of HitOf (TimingAnalysis.h): ms, late
// positive, for tap hits and pressed hold heads. Other notes show their judgment without a mark
// and put no tick on the bar.
//
// A hold shows its timing when its head is pressed (the log's hold-head entry): the caption of
// what it counts if held to its end, with its mark, and its tick. Its end shows a caption only
// when the hold is missed, as otherwise it counts what its head already showed.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "judge/JudgmentLog.h"

namespace tovarin {

enum class HitTiming : std::uint8_t { None, Early, Late };

struct HitCaption {
    std::string_view text;  ///< "PURE PERFECT", "PERFECT", "GOOD", "BAD" or "MISS" (static text)
    HitTiming timing = HitTiming::None;
};

/// "PURE PERFECT", "PERFECT", "GOOD", "BAD" or "MISS".
[[nodiscard]] std::string_view JudgmentCaption(Judgment judgment);
/// "EARLY", "LATE", or empty for None.
[[nodiscard]] std::string_view TimingMark(HitTiming timing);

/// The caption of an entry: its judgment's text, and for a timed hit outside the pure perfect
/// window (a miss aside) whether it came early or late.
[[nodiscard]] HitCaption CaptionOf(const JudgmentEntry& entry);

/// What the play screen shows of one judged entry (not a hold-head entry, which shows both).
struct EntryFeedback {
    bool caption = false;
    bool tick = false;  ///< a tick on the bar and a hit in the recent mean
};
[[nodiscard]] EntryFeedback FeedbackOf(const JudgmentEntry& entry);

/// One judgment window on the hit-error bar, in offsets (ms, positive late), from < to.
struct ErrorBand {
    float from, to;
    Judgment judgment;
};
/// The bar's windows from its early end to its late end: bad, good, perfect, pure perfect,
/// perfect, good. Past the last good window a note is missed, so the bar ends there on the late
/// side and at the earliest hit that counts on the early side.
[[nodiscard]] std::span<const ErrorBand> ErrorBarBands();
/// The earliest and latest offsets the bar shows.
[[nodiscard]] float ErrorBarEarliest();
[[nodiscard]] float ErrorBarLatest();
/// Where an offset sits along the bar: 0 at its early end, 1 at its late end, clamped.
[[nodiscard]] float ErrorBarPosition(float offset);
/// The band a timed hit at `offset` falls in, which colours its tick (the end band beyond an end).
[[nodiscard]] Judgment ErrorBarJudgment(float offset);

/// The mean of the latest kSize hit offsets, in fixed storage.
class RecentOffsets {
public:
    static constexpr std::size_t kSize = 20;

    void Add(float offset);
    void Clear() { count_ = next_ = 0; }
    [[nodiscard]] std::size_t count() const { return count_; }
    /// 0 when empty.
    [[nodiscard]] float mean() const;

private:
    std::array<float, kSize> offsets_{};
    std::size_t count_ = 0, next_ = 0;
};

/// The accuracy of the play so far in hundredths of a percent (9876 = 98.76 %), by the results
/// screen's formula over the counters judged so far; 10000 before any judgment.
[[nodiscard]] int RunningAccuracyHundredths(int perfect, int good, int bad, int miss);
/// "98.76%" into `out` (at least 8 characters); returns the text written.
std::string_view AccuracyText(int hundredths, std::span<char> out);

}  // namespace tovarin
