#pragma once
// The results screen's component. When it is enabled it shows the last play (PlayData::LM):
// the counts, the spaced-out score, the accuracy, the rank picture, the full-combo or
// all-perfect badge and whether the personal record was reached; then, outside auto play and
// replays being watched, DetectAutoplay keeps the better score and rank value in the save
// record, pays the coin reward, raises unlock levels and stores "save" and "Profile". Enabling it again repeats all
// of it with the same record.
//
// Labels found by object name: "Pure Perfect", "Perfect", "Good", "Bad", "Miss", "Combo",
// "Score", "New Score", "SongName", "Level", "Acc", "NewCoin"; the images "AllPerfect" (badge)
// and "Pingji" (rank); the canvas group of "Best". "Bad" and "Miss" show the bads and the
// misses apart (the record's miss holds both, as the accuracy counts them).
//
// The record compared with and the record updated are the same one: the played song's entry at
// the played difficulty (StaticThings::difficulty), so a chart started from the story map or a
// chart boot compares against its own record. A play outside the record list grows the list
// (see GrowToRecord); a song id that cannot be a song is shown but not kept.
//
// Shown again after a replay of its play was watched (ReplayWatch::returning), it shows the
// same result as it showed first, the "New Score" line, "Best" and the reward included, and
// stores nothing.
//
// Opened without a play (PlayData::LM empty) the screen shows zeros and stores nothing. While
// the start-up load has stopped on a content error nothing is stored either.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "judge/LastMark.h"
#include "state/SelectionRules.h"

namespace engine {
class GameObject;
}

class ReadLastMark : public engine::Component {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    LastMark lllll;                 ///< the record shown
    engine::Handle<engine::GameObject> _UI;  ///< the label being filled
    SpritePtr C_sigma, sigma, gamma, A, B, C, D;  ///< rank pictures, best first (scene)
    SpritePtr FC, AP;               ///< badges: full combo, all perfect (scene)
    std::string ttttt;              ///< not used by the screen
    std::vector<std::string> disLang;  ///< the player's language strings

    /// Fills the screen, then DetectAutoplay outside auto play.
    void OnEnable() override;
    /// Keeps the record, pays the reward, raises unlock levels and stores them.
    void DetectAutoplay();
    /// A toast with `str` for `time` seconds, through the shared state's component.
    void SendMessage(std::string str, float time);

    /// The rank picture among the fields above.
    [[nodiscard]] SpritePtr RankSprite(RankPicture rank) const;

    static void ResetStatics() { shownBefore_.reset(); }

private:
    /// What the screen showed of the last result beyond the record itself.
    struct Shown {
        std::string newScore;
        bool best = false;
        std::string coins;
    };
    void SetLabel(const char* name, std::string text);
    [[nodiscard]] std::string LabelText(const char* name) const;
    [[nodiscard]] bool BestShown() const;
    void ShowAgain(const Shown& shown);

    /// The last first showing, for the screen shown again after a watch of its play.
    inline static std::optional<Shown> shownBefore_;
};
