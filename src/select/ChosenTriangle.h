#pragma once
// A song tile of the wheel. Tiles listen to two process-wide events: when the wheel position
// may have changed (OnTriangleChanged) each tile moves towards its place, and the focused one
// takes the highlight and writes the chosen song into the shared state (while
// Chosen::CanStore); when the difficulty may have changed (OnDiffChanged) each refreshes its
// level and rank picture. Tapping a tile focuses it; tapping the focused tile presses the play
// button "Canvas/ToPlay" when it is clickable.
//
// Places: the focused tile goes to (3, 0, 3); the others to (3, −1.5 × (own − focused), 7).
// Each event restarts a 3.6 s out-circular move from where the tile stands, so a wheel that
// raises it every frame draws the tiles quickly in. A tile that has reached its place starts
// no move.
//
// The song picture ("Charts/<chart>/bg") loads when the tile first comes within
// kPictureRange positions of the focus, so a long wheel opens without decoding every picture,
// and is decoded when it is first drawn (tiles out of view are not drawn). The pictures
// loaded last (kKeptPictures of them) are kept between visits of the screen, so coming back
// to the same place of the wheel (after a play) shows them without decoding them again.

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "select/TileEvent.h"
#include "state/SelectionRules.h"
#include "state/Songlist.h"

namespace engine {
class GameObject;
class Image;
class RawImage;
class SpriteRenderer;
class Text;
class Texture;
}  // namespace engine
class DifficulttiesSegments;

class ChosenTriangle : public engine::Component {
public:
    inline static TileEvent OnTriangleChanged;  ///< the wheel position may have changed
    inline static TileEvent OnDiffChanged;      ///< the difficulty display may have changed

    Tovarin::SongList::ClassSongInfo Csi;  ///< the entry the tile stands for (set by the wheel)
    int triangleNumber = 0;                ///< the tile's wheel position (set by the wheel)
    int triangleID = 0;                    ///< the catalogue id it stands for (13 for a hidden song)
    std::shared_ptr<engine::Texture> ToImage;        ///< the song picture
    std::optional<engine::Sprite> ToImageToSprite;   ///< a sprite over the whole picture
    engine::Image* Judgement = nullptr;  ///< the rank picture (scene)
    engine::Text* difint = nullptr;      ///< the level text (scene)
    engine::Text* comp = nullptr;        ///< the composer text (scene)
    engine::GameObject* Object = nullptr;  ///< the tile's own object (set by the wheel)
    std::string songTitle, composer;
    engine::Vector3 IsGoingTo;   ///< target local position
    int IsRotatingTo = 0;        ///< target rotation about z, degrees
    std::string chart;           ///< the entry's FilePath
    engine::RawImage* illustration = nullptr;  ///< the screen's large picture "Illustration"
    engine::RawImage *PanelIllust = nullptr, *PanelIllust_Blur = nullptr;  ///< the loading panel's pictures
    bool isColorChanged = false;  ///< the tile shows the focused highlight

    /// Positions from the focus within which a tile loads its picture.
    static constexpr int kPictureRange = 8;
    /// Pictures kept between visits: those of every tile within kPictureRange of a focus.
    static constexpr std::size_t kKeptPictures = 2 * kPictureRange + 1;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SelectionChanged(int num);
    void DifficultyChanged(int num);
    /// The tile's tap: focuses it, or starts the chart when it is focused.
    void SelectThis();
    /// A smoothing step towards the targets without an animation (nothing calls it).
    void EUpdate();
    /// 1 when |dnum| is odd, −1 when it is even.
    [[nodiscard]] static int IsDoubleNumber(int dnum) { return (dnum % 2 != 0) ? 1 : -1; }

    [[nodiscard]] bool focused() const;
    static void ResetStatics();

private:
    void UpdateTargets();
    void UpdateLevelText();
    void LoadPicture();
    void ShowPicture(engine::RawImage* target) const;
    /// Keeps `picture` among the kKeptPictures loaded last.
    static void KeepPicture(const std::shared_ptr<engine::Texture>& picture);
    inline static std::deque<std::shared_ptr<engine::Texture>> keptPictures_;  // the latest first

    engine::Text* title_ = nullptr;
    engine::SpriteRenderer* picture_ = nullptr;
    engine::SpriteRenderer* backing_ = nullptr;
    DifficulttiesSegments* segments_ = nullptr;
    engine::Tween move_;
    bool pictureTried_ = false;
    int shownDifficulty_ = -1;   // what the level text was made for
    int shownScore_ = -1, shownCombo_ = -1, shownRankDifficulty_ = -1;
};
