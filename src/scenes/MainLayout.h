#pragma once
// Layout of the menu screens (the main menu and the chapter list) for both screen shapes.
//
// Wide screens (landscape) lay the canvas out on at least 1280 × 720 units, tall screens
// (portrait) on at least 720 × 1280; the canvas grows along the screen's longer side beyond
// that shape (a phone's is about 720 × 1560, a 4:3 tablet's 1280 × 960), so the reference
// area is always whole on screen. Each placed rect has a box for either shape; the layout applies
// the boxes of the current shape whenever the screen's size changes, then calls `onShape`.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "scenes/UiBuild.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

namespace tovarin::scenes {

/// The canvas reference size of a wide menu screen (a tall one swaps the sides).
inline constexpr engine::Vector2 kMenuReference{1280, 720};

/// Whether a screen of `width` × `height` pixels takes the tall layout.
[[nodiscard]] constexpr bool IsTallScreen(int width, int height) { return height > width; }

class MainLayout final : public engine::Component {
public:
    struct Entry {
        engine::Handle<engine::RectTransform> rect;
        UIBox wide, tall;
    };
    std::vector<engine::Handle<engine::CanvasScaler>> scalers;
    std::vector<Entry> entries;
    /// Called after the boxes are applied, with whether the screen is tall.
    std::function<void(bool tall)> onShape;

    /// Places `rect` by `wide` or `tall` from now on.
    void Place(engine::GameObject& object, const UIBox& wide, const UIBox& tall);

    void LateUpdate() override;
    /// Applies the boxes of the current screen's shape now.
    void Apply();
    [[nodiscard]] bool tall() const { return tall_; }

private:
    int width_ = -1, height_ = -1;
    bool tall_ = false;
};

}  // namespace tovarin::scenes
