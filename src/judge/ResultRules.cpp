/*
 * Turns a finished play's record into what the results screen shows and what the save keeps. The
 * badge, rank, accuracy, text, coin and unlock functions compute from their arguments alone. The
 * rest work on the save: RecordScore reads a stored best, GrowToRecord makes room for one and
 * KeepBest merges a play into it. The old best has to be read before merging, because NewScoreFor
 * compares against the value KeepBest overwrites.
 */
#include "judge/ResultRules.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "state/StoredRecords.h"

ResultBadge BadgeFor(const LastMark& mark) {
    // 64 bits: corrupt counts must not overflow the sum.
    const bool fullCombo =
        static_cast<std::int64_t>(mark.maxCombo) == static_cast<std::int64_t>(mark.perfect) + mark.good && mark.miss == 0;
    if (!fullCombo) return ResultBadge::None;
    return mark.scoreint >= kAllPerfectScore ? ResultBadge::AllPerfect : ResultBadge::FullCombo;
}

RankPicture ResultRank(const LastMark& mark) { return RankFor(mark.scoreint, mark.maxCombo); }

std::string AddVoid(std::string_view str) {
    std::string spaced;
    spaced.reserve(str.size() * 2);
    for (std::size_t i = 0; i < str.size(); ++i) {
        spaced += str[i];
        // A space after each whole character: not inside a UTF-8 sequence.
        const bool continues = i + 1 < str.size() && (static_cast<unsigned char>(str[i + 1]) & 0xC0) == 0x80;
        // "é" is two bytes and gets its space after the second; a space between them would break
        // the character.
        if (!continues) spaced += ' ';
    }
    return spaced;
}

double ResultAccuracy(const LastMark& mark) {
    const double e = static_cast<double>(mark.perfect) + mark.good + mark.miss;
    if (e <= 0) return 0;
    // 80 perfect, 10 good and 10 missed give 0.8 + 0.06 = 0.86, so 86.
    return (mark.perfect / e + 0.6 * mark.good / e) * 100;
}

std::string ResultAccuracyText(double accuracy) {
    if (!std::isfinite(accuracy)) accuracy = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", accuracy);
    std::string text = buffer;
    // Cutting does not round: 99.9996 shows as "99.99%", not as 100%.
    if (text.size() > 5) text.resize(5);
    return text + "%";
}

NewScoreLine NewScoreFor(int score, int record, bool autoPlay) {
    if (autoPlay) return {"Auto Play", false};
    // A play that scored nothing is no best, even against an empty record.
    if (score <= 0 || score < record) return {"", false};
    return {"+ " + std::to_string(static_cast<std::int64_t>(score) - record), true};
}

int CoinReward(float rank) {
    // Written as a negation so that NaN is refused as well.
    if (!(rank > 0) || !std::isfinite(rank)) return 0;
    // Rank 10 pays 14 and rank 100 pays 17; rank 0.0001 gives -1 and so pays nothing.
    const float reward = std::log10(rank) * 3.0f + 11.0f;
    return reward > 0 ? static_cast<int>(reward) : 0;
}

int StoryUnlockLevel(int current, int difficulty) {
    const int earned = difficulty > 1 ? 3 : 2;
    return current > earned ? current : earned;
}

bool OpensExtreme(int score, int difficulty, int current) { return score > kExtremeScore && difficulty == 2 && current <= 3; }

void KeepBest(Score& record, const Score& mark) {
    if (mark.score >= record.score) record.score = mark.score;
    if (mark.rank >= record.rank) record.rank = mark.rank;
}

int RecordScore(const Save& save, int songId, int difficulty) {
    if (songId < 0 || difficulty < 0 || static_cast<std::size_t>(songId) >= save.Scores.size()) return 0;
    const auto& scores = save.Scores[static_cast<std::size_t>(songId)].scores;
    return static_cast<std::size_t>(difficulty) < scores.size() ? scores[static_cast<std::size_t>(difficulty)].score : 0;
}

Score* GrowToRecord(Save& save, int songId, int difficulty, int songCount) {
    const int songLimit = songCount > tovarin::kMinSavedSongs ? songCount : tovarin::kMinSavedSongs;
    if (songId < 0 || songId >= songLimit || difficulty < 0 || difficulty >= kDifficultyCount) return nullptr;
    const auto song = static_cast<std::size_t>(songId);
    // The index is the song id, so gaps are filled too: with three entries stored, song 5 adds
    // entries 3, 4 and 5.
    while (save.Scores.size() <= song) {
        SongSave entry;
        entry.scores.resize(tovarin::kNewSongScoreSlots);
        save.Scores.push_back(std::move(entry));
    }
    auto& scores = save.Scores[song].scores;
    if (scores.size() <= static_cast<std::size_t>(difficulty)) scores.resize(static_cast<std::size_t>(difficulty) + 1);
    // Points into the vectors, so it goes stale once either list grows again.
    return &scores[static_cast<std::size_t>(difficulty)];
}
