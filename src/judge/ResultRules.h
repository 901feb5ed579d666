#pragma once
// The rules of the results screen, apart from the screen: the badge a play earns, the spaced-out
// score, the accuracy and its text, the "New Score" line, the coin reward and the unlock levels
// a play raises. The rank picture is the selection screen's RankFor (select/SelectionRules.h).
//
// Plays without a judged note have an accuracy and a rank value of 0 (the formulas divide by
// the number of judged notes), so no NaN is ever shown or stored.

#include <string>
#include <string_view>

#include "judge/LastMark.h"
#include "state/Save.h"
#include "state/SelectionRules.h"

/// A score above this pays coins and opens a pending story song.
inline constexpr int kRewardScore = 45'000'000;
/// An ULTRA play scoring above this opens EXTREME.
inline constexpr int kExtremeScore = 48'000'000;

enum class ResultBadge { None, FullCombo, AllPerfect };

/// Full combo when the highest combo covers every perfect and good and nothing was missed;
/// all perfect when moreover the score reaches 50,000,000.
[[nodiscard]] ResultBadge BadgeFor(const LastMark& mark);

/// The rank picture of a play (RankFor of its score and highest combo).
[[nodiscard]] RankPicture ResultRank(const LastMark& mark);

/// `str` with one space after every character, the last one included ("123" → "1 2 3 ").
[[nodiscard]] std::string AddVoid(std::string_view str);

/// The accuracy in percent as the results screen shows it: (perfect / e + 0.6 × good / e) × 100
/// with e = perfect + good + miss; 0 when e is 0.
[[nodiscard]] double ResultAccuracy(const LastMark& mark);

/// `accuracy` in general decimal form (up to 15 significant digits), cut to its first five
/// characters, then "%": 98.765432 → "98.76%", 100 → "100%", 87.5 → "87.5%".
[[nodiscard]] std::string ResultAccuracyText(double accuracy);

/// The "New Score" line of a play scoring `score` against the personal record `record`; a
/// score of 0 is never a best.
struct NewScoreLine {
    std::string text;
    bool best = false;  ///< show "Best": the record is reached or beaten outside auto play
};
[[nodiscard]] NewScoreLine NewScoreFor(int score, int record, bool autoPlay);

/// The coins a play of rank value `rank` pays: log10(rank) × 3 + 11 in single precision,
/// truncated towards zero. A rank of 0 or less (a chart of level 0), or one so small that the
/// formula goes below zero, pays 0.
[[nodiscard]] int CoinReward(float rank);

/// The unlock level a pending story song reaches through a rewarded play at `difficulty`: 3
/// after ULTRA or harder, else 2, never lower than `current`.
[[nodiscard]] int StoryUnlockLevel(int current, int difficulty);

/// Whether a play opens EXTREME: above 48,000,000 at ULTRA on a song unlocked up to ULTRA or
/// less.
[[nodiscard]] bool OpensExtreme(int score, int difficulty, int current);

/// Keeps the better score and, independently, the better rank value of `mark` in `record`
/// (ties rewrite the same value); the other fields stay.
void KeepBest(Score& record, const Score& mark);

/// The stored best score of `songId` at `difficulty`; 0 when the record list has no entry.
[[nodiscard]] int RecordScore(const Save& save, int songId, int difficulty);

/// Difficulties a song can have (0 EASY ... 4 NEO).
inline constexpr int kDifficultyCount = 5;

/// The record of `songId` at `difficulty`, growing the list as the start-up load does (new song
/// entries with 4 empty scores, a song's scores up to the difficulty), so a play outside the
/// list is kept rather than lost. None, and nothing grown, for a negative id or difficulty, a
/// difficulty past NEO, or a song id at or past max(216, `songCount`) (no such song: a bad id
/// must not make the stored record huge).
[[nodiscard]] Score* GrowToRecord(Save& save, int songId, int difficulty, int songCount);
