#pragma once
// The title screen's layout for any screen shape, and its two small presentation parts.
//
// Wide screens use a 1280 × 720 canvas, tall ones 720 × 1280 (the whole reference area always
// visible, the canvas growing on the longer side). Every placed object has one box for each
// shape. The background picture keeps its 16 : 9 shape: on wide screens it covers the canvas;
// on tall ones it is tallWidthScale canvas widths wide (the emblem at its centre then fills
// most of the width instead of being magnified to the screen's height) at tallOffset above
// the centre, its edges fading into the screen's colour. The policy text's scroll content
// takes the height of its text.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "scenes/UiBuild.h"

namespace engine {
class CanvasScaler;
class RectTransform;
class Text;
}  // namespace engine

namespace tovarin::scenes {

/// Canvas reference of wide screens; tall screens swap its sides.
inline constexpr engine::Vector2 kStartReference{1280, 720};

/// Whether a w × h pixel screen takes the tall layout.
[[nodiscard]] inline bool IsTallScreen(int w, int h) { return h > w; }

class StartLayout final : public engine::Component {
public:
    struct Placed {
        engine::Handle<engine::RectTransform> rect;
        UIBox wide, tall;
    };
    std::vector<engine::Handle<engine::CanvasScaler>> scalers;
    std::vector<Placed> placed;
    /// Covers the canvas at this aspect (width / height).
    engine::Handle<engine::RectTransform> background;
    float backgroundAspect = 16.0f / 9.0f;
    float tallWidthScale = 2.4f;
    float tallOffset = 300;
    /// The scroll content and the text that gives it its height.
    engine::Handle<engine::RectTransform> policyContent;
    engine::Handle<engine::Text> policyText;

    void LateUpdate() override;
    /// Applies the layout of the current screen now.
    void Apply();

private:
    int width_ = -1, height_ = -1;
};

/// Makes a graphic's opacity breathe between `low` and 1 over `period` seconds (unscaled time).
class Pulse final : public engine::Component {
public:
    float low = 0.35f;
    float period = 1.8f;

    void Update() override;
};

}  // namespace tovarin::scenes
