/*
 * Fills the results screen from the last play and stores that play when it counts as a new result.
 * OnEnable copies PlayData::LM into lllll, which the labels, the badge, the rank and
 * DetectAutoplay then read. The comparison with the old best has to come before DetectAutoplay,
 * which updates the record. Afterwards the texts that depend on the old state are kept in
 * shownBefore_, so that returning from a replay can show them again without storing anything.
 */
#include "judge/ReadLastMark.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "chart/ChartLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "judge/PlayData.h"
#include "judge/ResultRules.h"
#include "state/FreshRecords.h"
#include "state/ReplayWatch.h"
#include "state/StaticThings.h"
#include "state/StringTable.h"
#include "state/StoredWrites.h"

namespace {

/// Songs of the catalogue: unlock levels are only raised for these.
int CatalogueSongs() { return static_cast<int>(StaticThings::ChapterList.SongInfos.size()); }

/// Sets song `id` to `level` when it is a song of the catalogue or of the stored list.
void RaiseUnlock(Profile& profile, int id, int level) {
    // The larger of the two lists sets the limit: with 10 catalogue songs and 12 stored levels,
    // ids 0 to 11 pass.
    const int known = std::max(CatalogueSongs(), static_cast<int>(profile.Unlocked.size()));
    if (id < 0 || id >= known) {
        engine::Log::Warning("results: song " + std::to_string(id) + " is not in the catalogue; its unlock level stays");
        return;
    }
    SetUnlockLevel(profile, id, level);
}

}  // namespace

// A missing object or Text component is skipped silently; _UI is then null or the object last
// looked up.
void ReadLastMark::SetLabel(const char* name, std::string text) {
    engine::GameObject* g = scene().Find(name);
    _UI = g;
    if (auto* label = g ? g->GetComponent<engine::Text>() : nullptr) label->SetText(std::move(text));
}

ReadLastMark::SpritePtr ReadLastMark::RankSprite(RankPicture rank) const {
    switch (rank) {
        case RankPicture::D: return D;
        case RankPicture::C: return C;
        case RankPicture::B: return B;
        case RankPicture::A: return A;
        case RankPicture::Gamma: return gamma;
        case RankPicture::Sigma: return sigma;
        case RankPicture::C_Sigma: return C_sigma;
    }
    // Reached only by a value outside the enumeration.
    return D;
}

void ReadLastMark::OnEnable() {
    disLang = StringTable::Load(StaticThings::profile.Language).lines();
    // Without a play everything below works on an empty LastMark, so the counts show 0 and nothing
    // is stored.
    const bool played = PlayData::LM.has_value();
    lllll = played ? *PlayData::LM : LastMark{};
    if (lllll.lastScore.empty()) lllll.lastScore = EightDigitScore(lllll.scoreint);

    SetLabel("Pure Perfect", "+" + std::to_string(lllll.purePerfect));
    SetLabel("Perfect", std::to_string(lllll.perfect));
    SetLabel("Good", std::to_string(lllll.good));
    SetLabel("Bad", std::to_string(lllll.bad));
    // miss already contains the bads: with miss 5 and bad 2 the label shows 3. The lower limit
    // keeps a record whose bad exceeds its miss from showing a negative count.
    SetLabel("Miss", std::to_string(std::max(0, lllll.miss - lllll.bad)));
    SetLabel("Combo", std::to_string(lllll.maxCombo));

    if (engine::GameObject* badge = scene().Find("AllPerfect"); badge && played) {
        const ResultBadge earned = BadgeFor(lllll);
        auto* image = badge->GetComponent<engine::Image>();
        // Without a badge the image keeps the colour and sprite the scene gave it.
        if (image && earned != ResultBadge::None) {
            image->color = engine::Color::White();
            const SpritePtr& sprite = earned == ResultBadge::AllPerfect ? AP : FC;
            if (sprite) image->sprite = *sprite;
        }
    }

    SetLabel("Score", AddVoid(lllll.lastScore));

    // Shown again after a watch of this play: as it was shown first, and nothing is stored again.
    const bool again = ReplayWatch::returning && shownBefore_;
    // The saved texts are needed because the record already holds this play by now, and a new
    // comparison would measure the score against itself.
    if (again) {
        ShowAgain(*shownBefore_);
    } else if (played) {
        // Against the previous best: the record is updated only afterwards.
        const NewScoreLine line = NewScoreFor(
            lllll.scoreint, RecordScore(StaticThings::save, StaticThings::chosenSongID, StaticThings::difficulty),
            StaticThings::isAutoPlay);
        SetLabel("New Score", line.text);
        if (engine::GameObject* best = scene().Find("Best"); best && line.best)
            if (auto* group = best->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
    } else {
        SetLabel("New Score", "");
    }

    SetLabel("SongName", StaticThings::chartDisplayName);
    SetLabel("Level", LevelText(StaticThings::songLevel));
    SetLabel("Acc", ResultAccuracyText(ResultAccuracy(lllll)));

    if (engine::GameObject* rank = scene().Find("Pingji"))
        if (auto* image = rank->GetComponent<engine::Image>())
            if (SpritePtr sprite = RankSprite(ResultRank(lllll))) image->sprite = *sprite;

    // A replay being watched, or the screen shown again after one, is not a new result.
    if (ReplayWatch::returning) return;
    // Auto play and plays driven by a replay clock are shown but never reach the save record or
    // the profile.
    if (played && !StaticThings::isAutoPlay && !ChartLoader::replayClock) DetectAutoplay();
    // Has to follow DetectAutoplay, which writes the NewCoin label read back here.
    shownBefore_ = Shown{LabelText("New Score"), BestShown(), LabelText("NewCoin")};
}

std::string ReadLastMark::LabelText(const char* name) const {
    engine::GameObject* g = scene().Find(name);
    auto* label = g ? g->GetComponent<engine::Text>() : nullptr;
    return label ? label->text() : std::string();
}

// The exact comparison works because this class shows the object by setting alpha to exactly 1.
bool ReadLastMark::BestShown() const {
    engine::GameObject* best = scene().Find("Best");
    auto* group = best ? best->GetComponent<engine::CanvasGroup>() : nullptr;
    return group && group->alpha == 1;
}

// Alpha is only ever raised, so a hidden "Best" relies on the scene starting it below 1.
void ReadLastMark::ShowAgain(const Shown& shown) {
    SetLabel("New Score", shown.newScore);
    if (engine::GameObject* best = scene().Find("Best"); best && shown.best)
        if (auto* group = best->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
    SetLabel("NewCoin", shown.coins);
}

// Merges the play into the save record, then gives coins and unlocks on a freshly read profile,
// and writes both documents at the end. A song without a place in the save record still goes
// through the coin and unlock steps.
void ReadLastMark::DetectAutoplay() {
    const int songId = StaticThings::chosenSongID, difficulty = StaticThings::difficulty;
    const Score mark = lllll.ToClassScore(StaticThings::songLevel);

    if (Score* record = GrowToRecord(StaticThings::save, songId, difficulty, CatalogueSongs()))
        KeepBest(*record, mark);
    else
        engine::Log::Warning("results: song " + std::to_string(songId) + " at difficulty " + std::to_string(difficulty) +
                             " has no place in the save record; the result is not kept");
    const std::string saveDocument = engine::ToJson(StaticThings::save);

    Profile profile = ReadFreshProfile();
    // The score must exceed the limit; one exactly equal to it earns nothing and leaves
    // SongToUnlock pending for a later play.
    if (lllll.scoreint > kRewardScore) {
        const int reward = CoinReward(mark.rank);
        // The reward follows the rank of this play, not the best one kept in the record.
        const std::int64_t coins = static_cast<std::int64_t>(profile.coins) + reward;
        // The sum is made in 64 bits and then capped: 2147483640 coins plus 20 would overflow an
        // int, and become 2147483647 here.
        profile.coins = static_cast<int>(std::min<std::int64_t>(coins, std::numeric_limits<int>::max()));
        SetLabel("NewCoin", "x " + std::to_string(reward));
        if (StaticThings::SongToUnlock != -1) {
            const int song = StaticThings::SongToUnlock;
            RaiseUnlock(profile, song, StoryUnlockLevel(UnlockLevel(profile, song), difficulty));
            // -1 means no song is waiting; resetting it keeps the next play from applying the same
            // unlock again.
            StaticThings::SongToUnlock = -1;
        }
    }
    // The level is read after the story unlock above, so a raise of this same song is already
    // taken into account.
    if (OpensExtreme(lllll.scoreint, difficulty, UnlockLevel(profile, songId))) RaiseUnlock(profile, songId, 4);

    // After a stopped start-up load neither document is written, so the stored ones stay as they
    // are. The merged record remains in StaticThings::save, while the changes to the local profile
    // end with this call.
    if (!StaticThings::contentError.empty()) {
        engine::Log::Error("results: not storing the record: the start-up load stopped (" + StaticThings::contentError + ")");
        return;
    }
    // Both documents are set before the one save call, so the coins and the record of a play go
    // out together.
    engine::PlayerPrefs::SetString("Profile", engine::ToJson(profile));
    engine::PlayerPrefs::SetString("save", saveDocument);
    tovarin::SaveStoredState();  // a failure is kept, retried and told
}

void ReadLastMark::SendMessage(std::string str, float time) {
    engine::GameObject* controller = scene().Find("GameController");
    // Without a GameController carrying StaticThings the message is dropped.
    if (auto* state = controller ? controller->GetComponent<StaticThings>() : nullptr) state->SendMessage(std::move(str), time);
}
