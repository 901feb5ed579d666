// The unlocking operations of the selection screen: buying a song, opening songs and
// difficulties, and the automatic upgrades from results and ranking.

#include <algorithm>

#include "engine/core/Scene.h"
#include "select/Chosen.h"
#include "select/ReadChartList.h"
#include "select/SongData.h"
#include "state/FreshRecords.h"
#include "state/StaticThings.h"

namespace {

// Must be exceeded: a score of exactly 48,000,000 upgrades nothing.
constexpr int kUpgradeScore = 48'000'000;
constexpr float kNoticeSeconds = 2;
constexpr float kRankNoticeSeconds = 8;
constexpr float kPurchaseEffectSeconds = 0.5f;
constexpr const char* kRankTag = "RankFirstTime";

bool HasTag(const Profile& p, std::string_view tag) { return std::find(p.Tags.begin(), p.Tags.end(), tag) != p.Tags.end(); }

}  // namespace

// With 49 coins only the notice appears; with 50 the purchase goes ahead. The new level and the
// payment are made in the same profile change, so neither is applied without the other.
void Chosen::BuyNewSong() {
    if (StaticThings::profile.coins < kSongPrice) {
        SendMessage(Line(4), kNoticeSeconds);
        return;
    }
    const int id = StaticThings::chosenSongID;
    const int level = StartLevel();
    ChangeProfile([&](Profile& fresh) {
        SetUnlockLevel(fresh, id, level);
        fresh.coins -= kSongPrice;
        if (BuyPanel) {
            engine::GameObject* illustration = scene().FindIncludingInactive("Illustration");
            engine::GameObject& effect = scene().Instantiate(*BuyPanel, illustration ? &illustration->transform() : nullptr);
            scene().Destroy(effect, kPurchaseEffectSeconds);
        }
    });
}

void Chosen::UnlockSong(int id) {
    const int level = StartLevel();
    ChangeProfile([&](Profile& fresh) { SetUnlockLevel(fresh, id, level); });
}

// `diff` is an unlock level, not a difficulty index: passing 3 opens difficulties 0 to 2.
void Chosen::UnlockDifficulty(int id, int diff) {
    ChangeProfile([&](Profile& fresh) { SetUnlockLevel(fresh, id, diff); });
}

// Ranks must already be computed, since the ranking branch reads it. Without a catalogue nothing
// is upgraded.
void Chosen::CheckDiff() {
    if (!ReadChartList::ListA) return;
    const int songs = static_cast<int>(ReadChartList::ListA->SongInfos.size());
    for (int i = 0; i < songs; ++i) {
        const Save& save = StaticThings::save;
        const int level = UnlockLevel(StaticThings::profile, i);
        // A good NORMAL result lifts level 2 to 3. It is tested before the ranking, so a song that
        // meets both conditions is raised without the tag or the notice. Locked songs (level 0)
        // match neither branch.
        if (StoredScore(save, i, 1).score > kUpgradeScore && level == 2) {
            ChangeProfile([i](Profile& fresh) { SetUnlockLevel(fresh, i, 3); });
        } else if (Ranks >= kHighRanking && (level == 1 || level == 2)) {
            const bool firstTime = !HasTag(StaticThings::profile, kRankTag);
            ChangeProfile([&](Profile& fresh) {
                SetUnlockLevel(fresh, i, 3);
                // The tag is looked for again in the profile being changed, so it is not added
                // twice.
                if (firstTime && !HasTag(fresh, kRankTag)) fresh.Tags.emplace_back(kRankTag);
            });
            if (firstTime) SendMessage(Line(3), kRankNoticeSeconds);
        }
        // A song with no saved entry counts as having no slots, so it cannot reach level 4.
        const std::size_t slots = static_cast<std::size_t>(i) < save.Scores.size() ? save.Scores[static_cast<std::size_t>(i)].scores.size() : 0;
        // Reads the level anew because `level` was taken before the change above. Only a list of
        // exactly four scores qualifies.
        if (StoredScore(save, i, 2).score > kUpgradeScore && UnlockLevel(StaticThings::profile, i) == 3 && slots == 4) {
            ChangeProfile([i](Profile& fresh) { SetUnlockLevel(fresh, i, 4); });
        }
    }
}
