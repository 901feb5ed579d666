#pragma once
// The selection screen's layout for any screen shape, and its small presentation parts.
//
// Wide screens (landscape): the information panel fills the left half and the wheel stands on
// the right half. Tall screens (portrait phones): the panel fills the upper part and the wheel
// stands in its own area below it (its camera drawing nothing higher), still right of the
// middle, since swipes only count on the right half.
// The panel is designed at a fixed size (kPanelSize canvas units) and scaled to its region;
// controls of the "Canvas" overlay that belong to it (play button, buy button) follow it, and
// the arrows follow the wheel's focus.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "scenes/UiBuild.h"

namespace engine {
class Camera;
class CanvasScaler;
class Graphic;
class Image;
class RawImage;
class RectTransform;
}  // namespace engine

namespace tovarin::scenes {

/// Where the panel and the wheel go on a screen of a given shape.
struct SongChoosePlacement {
    engine::Vector2 panelCentre;  ///< canvas units from the lower-left corner
    float panelScale = 1;         ///< design units to canvas units
    /// The wheel camera's part of the screen (0..1). The focused tile stands at its middle
    /// height, so the tiles behind it recede evenly above and below.
    engine::Rect cameraRect{0, 0, 1, 1};
    float focusX = 0.64f;           ///< the focused tile's viewport x in the camera's part
    float focusShare = 0.2f;        ///< the focused tile's height as a share of the camera's part
    float matchWidthOrHeight = 1;   ///< the canvas scalers' setting
    /// Scale of the corner controls (the coin counter): larger on tall screens, whose canvas
    /// is 1280 units across a phone's width.
    float cornerScale = 1;

    /// The focused tile's point on the screen (0..1).
    [[nodiscard]] engine::Vector2 focusScreen() const {
        return {cameraRect.x + focusX * cameraRect.width, cameraRect.y + 0.5f * cameraRect.height};
    }
};

/// The panel's design size in canvas units.
inline constexpr engine::Vector2 kPanelSize{600, 700};
/// The arrows' place left of the focused tile's centre and their size, for a tile 144 units high.
inline constexpr float kArrowX = -112, kArrowSize = 56;
/// The canvas reference resolution of the selection screen.
inline constexpr engine::Vector2 kSongChooseReference{1280, 720};

/// The placement for a screen of `width` × `height` pixels, for a wheel camera of
/// `fieldOfView` degrees (vertical).
[[nodiscard]] SongChoosePlacement PlaceSongChoose(int width, int height, float fieldOfView = 40);

/// The focused tile's share of a wheel area `areaHeight` canvas units high such that, at rest,
/// a whole number of tiles stands each side of the focus and the area's edges fall between
/// tiles (none is cut), the focused tile as near its usual size as that allows.
[[nodiscard]] float WholeTilesShare(float areaHeight, float fieldOfView);

/// A tile's plate (world units, beside the picture) and its texts' boxes in the tile's text
/// canvas (100 units to a world unit, centred on the tile). The title and composer end short
/// of the level, so a long name shrinks and is cut there instead of running under it.
struct TileTextPlan {
    static constexpr float plateWidth = 2.8f, plateHeight = 0.9f;
    float plateX = 0;  ///< the plate's centre
    UIBox title, composer, level, rank;
};
[[nodiscard]] TileTextPlan PlanTileText();

/// On the canvas "Canvas": applies PlaceSongChoose whenever the screen size changes.
class SongChooseLayout final : public engine::Component {
public:
    struct Follower {
        engine::Handle<engine::RectTransform> rect;
        engine::Vector2 offset;  ///< from the panel's centre (design units) or the focus (canvas units)
    };
    std::vector<engine::Handle<engine::CanvasScaler>> scalers;
    engine::Handle<engine::RectTransform> panel;
    std::vector<Follower> panelFollowers;
    std::vector<Follower> focusFollowers;
    std::vector<engine::Handle<engine::RectTransform>> corners;  ///< scaled by cornerScale
    std::vector<engine::Handle<engine::GameObject>> wideOnly;    ///< shown on wide screens only
    engine::Handle<engine::Transform> wheel;  ///< "Trianglespool"
    engine::Handle<engine::Camera> camera;

    void LateUpdate() override;
    /// Applies the placement of the current screen now.
    void Apply();

private:
    int width_ = -1, height_ = -1;
};

/// On a RawImage: shows the texture of `source` (when set) and crops it to fill its box
/// without stretching.
class CoverPicture final : public engine::Component {
public:
    engine::Handle<engine::RawImage> source;
    void LateUpdate() override;
};

/// On a Text: shows what `text` returns, each frame (values that change on the screen, such
/// as the coins after a purchase).
class LiveLabel final : public engine::Component {
public:
    std::function<std::string()> text;
    void LateUpdate() override;
};

/// On a progress ring: fills it over `seconds` from when it is shown (the loading panel's ring,
/// timed to the transition to the play screen).
class LoadingRing final : public engine::Component {
public:
    float seconds = 2.5f;
    void OnEnable() override;
    void Update() override;

private:
    float t_ = 0;
};

/// On the difficulty strip: segments fade with their distance from the strip's centre, so the
/// chosen one stands out and far ones vanish.
class SegmentFade final : public engine::Component {
public:
    float fullAt = 130;  ///< opaque within this distance from the chosen place (strip units)
    float goneAt = 330;  ///< transparent beyond it
    void Start() override;
    void LateUpdate() override;

private:
    struct Segment {
        engine::Handle<engine::RectTransform> rect;
        std::vector<engine::Handle<engine::Graphic>> graphics;
        std::vector<bool> hittable;  ///< each graphic's own raycastTarget
    };
    std::vector<Segment> segments_;
};

}  // namespace tovarin::scenes
