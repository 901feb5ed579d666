/*
 * Records how far each judged note was from its exact time and condenses that into statistics.
 * JudgedHitRecorder listens to the judgment log during a play and stores one JudgedHit per entry
 * in PlayData. SummarizeTiming reduces such a list to mean, spread, histogram and accuracy by song
 * segment, from which SuggestedOffset proposes a new offset setting. Offsets are negative for
 * early hits throughout, the opposite sign of leftTime.
 */
#include "judge/TimingAnalysis.h"

#include <algorithm>
#include <cmath>

#include "judge/JudgmentRules.h"
#include "judge/PlayData.h"
#include "state/SettingsRanges.h"
#include "state/StaticThings.h"

namespace tovarin {

JudgedHit HitOf(const JudgmentEntry& entry) {
    JudgedHit hit;
    // leftTime is what remains until the note: runTime 9950 and leftTime 50 put the note at 10000,
    // hit 50 early, so its offset is -50.
    hit.time = entry.runTime + entry.leftTime;
    hit.judgment = entry.judgment;
    if (entry.noteType == "Tap" && entry.judgment != Judgment::Miss) {
        hit.timed = true;
        hit.offset = -entry.leftTime;
    } else if (entry.head.pressed) {
        hit.timed = true;
        hit.offset = -entry.head.leftTime;
    }
    return hit;
}

bool OnTime(float offset) { return TapJudgment(-offset) == Judgment::PurePerfect; }

std::size_t HistogramBucket(float offset) {
    // Bucket i covers (earliest + i × width, earliest + (i + 1) × width].
    const double i = std::ceil((static_cast<double>(offset) - kHistogramEarliest) / kHistogramBucket) - 1;
    // An offset exactly one width after the earliest gives ceil(1) - 1 = 0, the first bucket.
    // Offsets outside the range count in the first or last bucket.
    return static_cast<std::size_t>(std::clamp(i, 0.0, static_cast<double>(kHistogramBuckets - 1)));
}

Judgment BucketJudgment(std::size_t i) {
    const float middle = kHistogramEarliest + (static_cast<float>(i) + 0.5f) * kHistogramBucket;
    return TapJudgment(-middle).value_or(Judgment::Miss);
}

TimingSummary SummarizeTiming(std::span<const JudgedHit> hits) {
    TimingSummary s;
    double sum = 0;
    for (const JudgedHit& h : hits) {
        s.songLength = std::max(s.songLength, h.time);
        if (!h.timed) continue;
        ++s.hits;
        sum += h.offset;
        // Tested first, so a slightly early hit inside the window counts as on time and not as
        // early.
        if (OnTime(h.offset)) ++s.onTime;
        else if (h.offset < 0) ++s.early;
        else ++s.late;
        ++s.histogram[HistogramBucket(h.offset)];
    }
    if (s.hits > 0) {
        s.mean = sum / s.hits;
        // Needs the finished mean, hence a second pass: offsets 10 and 30 give mean 20 and
        // deviation 10.
        double squares = 0;
        for (const JudgedHit& h : hits)
            if (h.timed) squares += (h.offset - s.mean) * (h.offset - s.mean);
        s.deviation = std::sqrt(squares / s.hits);
    }

    std::array<double, kAccuracySegments> credit{};
    for (const JudgedHit& h : hits) {
        const double at = s.songLength > 0 ? std::max(0.0f, h.time) / s.songLength : 0;
        // The latest note has at = 1, one past the last segment, so the index is capped.
        const auto i = std::min(kAccuracySegments - 1, static_cast<std::size_t>(at * kAccuracySegments));
        SongSegment& segment = s.segments[i];
        ++segment.notes;
        switch (h.judgment) {
            case Judgment::PurePerfect:
            case Judgment::Perfect: credit[i] += 1; break;
            // Same weights as ResultAccuracy: two perfects, a good and a miss give 2.6 / 4, so 65.
            case Judgment::Good: credit[i] += 0.6; break;
            case Judgment::Bad:
            case Judgment::Miss: ++segment.breaks; break;
        }
    }
    for (std::size_t i = 0; i < kAccuracySegments; ++i)
        if (s.segments[i].notes > 0) s.segments[i].accuracy = credit[i] / s.segments[i].notes * 100;
    return s;
}

std::optional<int> SuggestedOffset(const TimingSummary& summary, int played) {
    if (summary.hits < kOffsetSuggestionHits || std::abs(summary.mean) <= kOffsetSuggestionThreshold) return std::nullopt;
    // Late hits raise the offset: 30 with a mean of 12.4 becomes 42, if the range allows it.
    const int suggested = SettingsRanges::kOffset.Clamp(played + static_cast<int>(std::lround(summary.mean)));
    // At the end of the range the clamp can return the played value, which leaves nothing to
    // suggest.
    if (suggested == played) return std::nullopt;
    return suggested;
}

}  // namespace tovarin

void JudgedHitRecorder::Awake() {
    // Drops the previous play's hits before listening; reserving up front avoids most reallocation
    // during play.
    PlayData::hits.clear();
    PlayData::hits.reserve(kReserve);
    PlayData::hitsOffset = StaticThings::offset;
    id_ = JudgmentLog::AddListener([](const JudgmentEntry& e) {
        PlayData::hits.push_back(tovarin::HitOf(e));
        // The note pass reads the setting every frame; this is the value the entry was judged with.
        PlayData::hitsOffset = StaticThings::offset;
    });
}

void JudgedHitRecorder::OnDestroy() {
    // A listener left behind would record every hit twice once another recorder is added.
    JudgmentLog::RemoveListener(id_);
    id_ = 0;
}
