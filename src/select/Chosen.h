#pragma once
// The song-selection screen's controller, on "Main Camera". At start it restores the
// remembered difficulty and wheel position, starts the focused song's preview, computes the
// player's ranking and applies the automatic unlock upgrades. Every frame it keeps the shared
// state in step with the focus (while CanStore), fills the information panel, decides whether
// the chosen difficulty may be played and shows the matching lock notice.
//
// Unlock levels (the profile's `Unlocked`, per song): 0 locked, 2 EASY and NORMAL, 3 up to
// ULTRA, 4 up to EXTREME; difficulty d may be played when d < level. Every change goes
// through ChangeProfile (FreshRecords.h).
//
// Data a song may lack is shown as nothing rather than read out of range: a song without an
// entry for the chosen difficulty shows no level and no chart designer, a stored score list
// shorter than the difficulty read counts as an empty score.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/Sprite.h"
#include "state/Save.h"
#include "state/SelectionRules.h"
#include "state/Songlist.h"
#include "state/StringTable.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine
class DifficulttiesSegments;

class Chosen : public engine::Component {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    inline static int chosenNumber = 0;    ///< the wheel position in focus
    inline static int difficulty = 0;      ///< the difficulty in focus (0 EASY .. 4 NEO)
    inline static bool CanStore = false;   ///< while true the focus is written into the shared state
    inline static Chosen* chosen = nullptr;  ///< the screen's controller
    inline static engine::ClipPtr SongSelected;  ///< the preview clip to play

    int Hue = 0;                      ///< hue of the badge "Difficulty", degrees
    float Ranks = 0;                  ///< the player's ranking value
    std::vector<std::string> disLang; ///< the language string table's lines
    std::vector<std::string> diffName{"Easy", "Normal", "Ultra", "Extreme", "NEO"};
    SpritePtr A, B, C, D, Gamma, Sigma, C_Sigma;  ///< rank pictures (scene)
    engine::Image* Rating = nullptr;              ///< shows the rank picture (scene)
    engine::RectTransform* RatingTrans = nullptr;  ///< Rating's parent
    engine::Text *diffText = nullptr, *difClass = nullptr;
    engine::Text *songText = nullptr, *composerText = nullptr, *ChartText = nullptr;
    engine::GameObject *Left = nullptr, *Right = nullptr;
    engine::GameObject* Unlocking = nullptr;  ///< the lock cover "Locked"
    engine::GameObject* Purse = nullptr;      ///< the buy button area
    std::shared_ptr<const engine::Template> BuyPanel;  ///< the purchase effect (scene)
    engine::Text *PanelTitle = nullptr, *PanelIlluster = nullptr;
    engine::Text* LockText = nullptr;
    engine::Button* ToPlay = nullptr;
    engine::Text *ScoreHis = nullptr, *accHis = nullptr;
    engine::Image* Diff = nullptr;            ///< the difficulty badge "Difficulty"
    engine::AudioSource* PlayingMusic = nullptr;  ///< plays the preview (scene)
    DifficulttiesSegments* dSeg = nullptr;

    /// Hues of the badge per difficulty.
    static constexpr std::array<int, 5> kHues{166, 200, 36, 10, 276};
    /// The rich ones SelectDifficulty sets (EXTREME reads 0 there).
    static constexpr std::array<int, 5> kStepHues{166, 200, 36, 0, 276};
    /// Coins a song costs, whatever its catalogue `cost`.
    static constexpr int kSongPrice = 50;
    /// A ranking of this much counts as high.
    static constexpr float kHighRanking = 8;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Puts SongSelected into PlayingMusic and plays it from the start (stops it for none).
    void ChangePlayingMusic();
    /// Hue = the hue of `difficulty`.
    void ChangeColor();
    /// Steps `difficulty` to the focused song's next one (wrapping) and moves the segments there.
    void SelectDifficulty();
    /// Raises the tiles' OnDiffChanged.
    void MsgDiff();
    /// Ranks = the sum of the ten highest stored ranks ÷ 10 (unplayed charts count 0).
    void Ranking();
    static void SetStore(bool status) { CanStore = status; }
    /// A toast of `str` for `time` seconds.
    void SendMessage(std::string str, float time);

    // Unlocking (ChosenUnlock.cpp).
    /// The automatic upgrades, run once at start after Ranking().
    void CheckDiff();
    /// Buys the focused song for 50 coins.
    void BuyNewSong();
    /// Opens song `id` at level 3 with a high ranking, else 2.
    void UnlockSong(int id);
    /// Sets song `id` to level `diff`.
    void UnlockDifficulty(int id, int diff);

    /// The packaged preview of chart folder `filePath`; null (logged) when there is none.
    static engine::ClipPtr LoadPreview(const std::string& filePath);
    /// The sprite of `rank`.
    [[nodiscard]] const SpritePtr& SpriteFor(RankPicture rank) const;
    /// Line `index` of the string table, or "" when it has none.
    [[nodiscard]] const std::string& Line(int index) const;

    static void ResetStatics();

private:
    void FindObjects();
    void ShowRank(const Score& stored);
    [[nodiscard]] int StartLevel() const { return Ranks >= kHighRanking ? 3 : 2; }

    /// What the labels were last made for.
    struct Shown {
        int song = -1, difficulty = -1, level = -1, score = -1, maxCombo = -1;
        bool canStore = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown_;
    std::optional<RankPicture> shownRank_;
    inline static std::string previewPath_;
    inline static engine::ClipPtr previewClip_;
};
