/*
 * Turns judgment entries and play counters into what the screen shows. CaptionOf and FeedbackOf
 * decide text, mark and tick for one entry, while the error bar functions all read one table of
 * bands, so its ends, positions and colours agree. RecentOffsets and the accuracy functions keep
 * or compute the running figures without allocating.
 */
#include "judge/HitFeedback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "judge/JudgmentWindows.h"
#include "judge/TimingAnalysis.h"

namespace tovarin {

std::string_view JudgmentCaption(Judgment judgment) {
    switch (judgment) {
        case Judgment::PurePerfect: return "PURE PERFECT";
        case Judgment::Perfect: return "PERFECT";
        case Judgment::Good: return "GOOD";
        case Judgment::Bad: return "BAD";
        case Judgment::Miss: break;
    }
    return "MISS";
}

std::string_view TimingMark(HitTiming timing) {
    switch (timing) {
        case HitTiming::Early: return "EARLY";
        case HitTiming::Late: return "LATE";
        case HitTiming::None: break;
    }
    return {};
}

HitCaption CaptionOf(const JudgmentEntry& entry) {
    HitCaption caption{JudgmentCaption(entry.judgment)};
    const JudgedHit hit = HitOf(entry);
    if (hit.timed && entry.judgment != Judgment::Miss && !OnTime(hit.offset))
        caption.timing = hit.offset < 0 ? HitTiming::Early : HitTiming::Late;
    return caption;
}

// An entry without a pressed head shows its caption here, and a tick if it was timed. For a
// pressed hold both would repeat what the head showed, so only a miss adds a caption.
EntryFeedback FeedbackOf(const JudgmentEntry& entry) {
    // A pressed hold's timing and caption came with its head.
    if (entry.head.pressed) return {entry.judgment == Judgment::Miss, false};
    return {true, HitOf(entry).timed};
}

namespace {
// Offsets are late-positive, leftTime early-positive: a tap window [lo, hi) of leftTime is the
// offset window (-hi, -lo].
constexpr std::array<ErrorBand, 6> kBands{{
    {-kBadWindow, -kGoodWindow, Judgment::Bad},
    {-kGoodWindow, -kPerfectWindow, Judgment::Good},
    {-kPerfectWindow, -kPurePerfectWindow, Judgment::Perfect},
    {-kPurePerfectWindow, kPurePerfectWindow, Judgment::PurePerfect},
    {kPurePerfectWindow, kPerfectWindow, Judgment::Perfect},
    {kPerfectWindow, kGoodWindow, Judgment::Good},
}};
}  // namespace

std::span<const ErrorBand> ErrorBarBands() { return kBands; }
float ErrorBarEarliest() { return kBands.front().from; }
float ErrorBarLatest() { return kBands.back().to; }

float ErrorBarPosition(float offset) {
    const float from = ErrorBarEarliest(), to = ErrorBarLatest();
    // Clamping would let a NaN through, so non-finite offsets are settled first: plus infinity
    // gives 1, minus infinity and NaN give 0.
    if (!std::isfinite(offset)) return offset > 0 ? 1.0f : 0.0f;
    // The bar is longer on its early side: with windows of 200 ms early and 180 ms late, offset 0
    // sits at 200 / 380, about 0.53.
    return std::clamp((offset - from) / (to - from), 0.0f, 1.0f);
}

Judgment ErrorBarJudgment(float offset) {
    // The bands run from early to late, so the first upper edge not below the offset decides. An
    // edge belongs to the earlier band: -180 is still Bad, just as TapJudgment rates a leftTime of
    // 180.
    for (const ErrorBand& band : kBands)
        if (offset <= band.to) return band.judgment;
    return kBands.back().judgment;
}

void RecentOffsets::Add(float offset) {
    offsets_[next_] = offset;
    // Once full, the next slot is the oldest one. Until then the filled slots are the first
    // count_, which is why mean() can sum from 0 in either case.
    next_ = (next_ + 1) % kSize;
    count_ = std::min(count_ + 1, kSize);
}

float RecentOffsets::mean() const {
    if (count_ == 0) return 0;
    float sum = 0;
    for (std::size_t i = 0; i < count_; ++i) sum += offsets_[i];
    return sum / static_cast<float>(count_);
}

int RunningAccuracyHundredths(int perfect, int good, int bad, int miss) {
    // The results screen counts bad notes with the misses.
    const double e = static_cast<double>(perfect) + good + bad + miss;
    if (e <= 0) return 10000;
    // Rounds down, with 1e-9 to keep a product that lands just under a whole number from losing a
    // hundredth. 2 perfect, 1 good and 1 miss give 2.6 / 4, so 6500.
    return static_cast<int>(std::floor((perfect + 0.6 * good) / e * 10000 + 1e-9));
}

std::string_view AccuracyText(int hundredths, std::span<char> out) {
    // The longest text, "100.00%", takes 7 characters and the terminator; the clamp below keeps it
    // to that.
    if (out.size() < 8) return {};
    hundredths = std::clamp(hundredths, 0, 10000);
    const int n = std::snprintf(out.data(), out.size(), "%d.%02d%%", hundredths / 100, hundredths % 100);
    return {out.data(), static_cast<std::size_t>(std::max(n, 0))};
}

}  // namespace tovarin
