#pragma once
// What every screen built in code shares (docs/adding-a-screen.md shows a screen built with it):
// the palette and the boxes (Palette.h, UiBuild.h), pictures, the component that keeps a
// screen's pictures alive, and the layout that switches between the wide and the tall shape.
//
// A screen is built in two steps. Its layout creates the objects and returns typed handles to
// the ones that are wired later; its wiring then adds listeners and sets component fields from
// those handles. Objects are found by name only where another component looks them up so.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "scenes/Palette.h"
#include "scenes/UiBuild.h"
#include "shell/SceneTransition.h"

class BlurMaskedImage;

namespace engine {
class Camera;
class CanvasScaler;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace tovarin::scenes {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

/// Whether a picture takes pointer hits (a control's face) or lets them pass (decoration).
enum class Hits { Pass, Take };

/// Adds an image showing `sprite` (none: a plain rectangle of `color`) tinted `color`. A
/// sprite with borders is drawn sliced, so cards and segments keep their corners at any size.
engine::Image& Picture(engine::GameObject& g, const SpritePtr& sprite, engine::Color color = engine::Color::White(),
                       Hits hit = Hits::Pass);

/// Keeps a screen's drawn pictures and templates alive as long as the screen: the scene holds
/// them here, its objects hold only the sprites and handles made from them.
class AssetKeeper final : public engine::Component {
public:
    /// Keeps `asset` and returns it.
    template <class T>
    std::shared_ptr<const T> Keep(std::shared_ptr<const T> asset) {
        kept_.push_back(asset);
        return asset;
    }

private:
    std::vector<std::shared_ptr<const void>> kept_;
};

/// Creates the object `name` with the scene's asset keeper.
AssetKeeper& KeepAssets(engine::Scene& s, const std::string& name);

/// Creates "Main Camera" (tagged "MainCamera", which the interface and the effects find it by)
/// with its camera, at the origin looking along +z.
engine::Camera& AddMainCamera(engine::Scene& s);

/// Creates "Frost" filling `parent`: frosted glass that blurs what is drawn behind it (a
/// screen's backdrop picture), so a picture becomes a soft light behind the interface.
BlurMaskedImage& AddFrost(engine::Scene& s, engine::Transform& parent);

/// The two layouts a screen has: wide (landscape) and tall (portrait).
enum class ScreenShape { Wide, Tall };

/// The layout a screen of `width` × `height` pixels takes.
[[nodiscard]] constexpr ScreenShape ShapeOf(int width, int height) { return height > width ? ScreenShape::Tall : ScreenShape::Wide; }

/// The canvas reference size of the menu screens when wide; a tall screen swaps the sides.
inline constexpr engine::Vector2 kMenuReference{1280, 720};

/// The canvas reference of `shape` for a screen designed `wide` units when wide.
[[nodiscard]] constexpr engine::Vector2 ReferenceOf(ScreenShape shape, engine::Vector2 wide) {
    return shape == ScreenShape::Tall ? engine::Vector2{wide.y, wide.x} : wide;
}

/// On a screen's canvas: lays the screen out for its shape whenever the screen's size changes.
///
/// The canvas scalers take the reference of the shape and expand (so the reference area is
/// always whole on screen and the canvas grows along the longer side), each placed object takes
/// its box of the shape, and then `onShape` runs for whatever else the shape changes.
class ShapeLayout final : public engine::Component {
public:
    struct Entry {
        engine::Handle<engine::RectTransform> rect;
        UIBox wide, tall;
    };
    /// The canvas reference when wide.
    engine::Vector2 reference = kMenuReference;
    std::vector<engine::Handle<engine::CanvasScaler>> scalers;
    std::vector<Entry> entries;
    std::function<void(ScreenShape)> onShape;

    /// Places `object` by `wide` or `tall` from now on.
    void Place(engine::GameObject& object, const UIBox& wide, const UIBox& tall);

    void LateUpdate() override;
    /// Applies the layout of the current screen's shape now.
    void Apply();
    [[nodiscard]] ScreenShape shape() const { return shape_; }

private:
    int width_ = -1, height_ = -1;
    ScreenShape shape_ = ScreenShape::Wide;
};

/// Creates the screen-space canvas `name` drawn at `order` (higher above) whose scaler `layout`
/// sets, for a screen of several canvases that follow one shape.
engine::GameObject& LayerCanvas(engine::Scene& s, const std::string& name, int order, ShapeLayout& layout);

/// Keeps `rect`'s height at `text`'s preferred height plus `padding` (a scroll view's content
/// holding one long text), checked after every frame's layout.
class TextHeightFit final : public engine::Component {
public:
    engine::Handle<engine::RectTransform> rect;
    engine::Handle<engine::Text> text;
    float padding = 24;

    void LateUpdate() override;
};

/// Creates the screen-space canvas `name` drawn at `order` (higher above) with a canvas scaler
/// and the screen's ShapeLayout, which sets that scaler; add other canvases' scalers to the
/// layout's `scalers` when they follow the same shape. The canvas is layout.gameObject().
ShapeLayout& ScreenCanvas(engine::Scene& s, const std::string& name, int order, engine::Vector2 reference = kMenuReference);
/// The same on an existing interface object (the root of a template made while the screen runs).
/// Both canvases are hit-tested by GraphicRaycasterBug.
ShapeLayout& MakeScreenCanvas(engine::GameObject& canvas, int order, engine::Vector2 reference = kMenuReference);

}  // namespace tovarin::scenes
