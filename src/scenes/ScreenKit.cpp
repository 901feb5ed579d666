/*
 * Supplies the building blocks that code-built screens share: pictures, the main camera, frosted
 * glass and canvases that follow the screen's shape. MakeScreenCanvas puts a ShapeLayout on a
 * canvas and hands it that canvas's scaler, and LayerCanvas adds further scalers to the same
 * layout. Place records a wide and a tall box per object, and Apply writes the matching one out.
 * LateUpdate runs Apply when the screen size differs from the one last applied, and the starting
 * size of -1 makes that true until Apply has run once.
 */
#include "scenes/ScreenKit.h"

#include <cmath>

#include "effects/BlurMaskedImage.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "judge/GraphicRaycasterBug.h"

namespace tovarin::scenes {

engine::Image& Picture(engine::GameObject& g, const SpritePtr& sprite, engine::Color color, Hits hit) {
    auto& image = g.AddComponent<engine::Image>();
    if (sprite) {
        image.sprite = *sprite;
        // One border above zero is enough for slicing; otherwise the image keeps the type it was
        // created with.
        const engine::Vector4 b = sprite->border;
        if (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0) image.type = engine::Image::Type::Sliced;
    }
    image.color = color;
    image.raycastTarget = hit == Hits::Take;
    return image;
}

AssetKeeper& KeepAssets(engine::Scene& s, const std::string& name) {
    return s.CreateGameObject(name).AddComponent<AssetKeeper>();
}

engine::Camera& AddMainCamera(engine::Scene& s) {
    engine::GameObject& camera = s.CreateGameObject("Main Camera");
    camera.tag = "MainCamera";
    return camera.AddComponent<engine::Camera>();
}

BlurMaskedImage& AddFrost(engine::Scene& s, engine::Transform& parent) {
    engine::GameObject& frost = UIObject(s, "Frost", parent, Fill());
    frost.AddComponent<engine::RawImage>().raycastTarget = false;
    auto& frosted = frost.AddComponent<BlurMaskedImage>();
    frosted.blurSize = 6;
    frosted.downSample = 3;
    return frosted;
}

ShapeLayout& ScreenCanvas(engine::Scene& s, const std::string& name, int order, engine::Vector2 reference) {
    return MakeScreenCanvas(engine::CreateUIObject(s, name), order, reference);
}

ShapeLayout& MakeScreenCanvas(engine::GameObject& canvas, int order, engine::Vector2 reference) {
    canvas.AddComponent<engine::Canvas>().sortingOrder = order;
    // Hit-tested on its own: no scene object ever blocks a tap on the interface.
    canvas.AddComponent<GraphicRaycasterBug>();
    auto& scaler = canvas.AddComponent<engine::CanvasScaler>();
    auto& layout = canvas.AddComponent<ShapeLayout>();
    layout.reference = reference;
    layout.scalers = {&scaler};
    return layout;
}

engine::GameObject& LayerCanvas(engine::Scene& s, const std::string& name, int order, ShapeLayout& layout) {
    engine::GameObject& g = engine::CreateUIObject(s, name);
    g.AddComponent<engine::Canvas>().sortingOrder = order;
    layout.scalers.emplace_back(&g.AddComponent<engine::CanvasScaler>());
    return g;
}

void TextHeightFit::LateUpdate() {
    if (!rect || !text) return;
    const float h = text->preferredHeight() + padding;
    // The half-unit tolerance avoids resizing for tiny differences: a height of 100 stays when the
    // text asks for 76.3 + 24 = 100.3.
    if (std::fabs(rect->sizeDelta().y - h) > 0.5f) rect->SetSizeDelta({rect->sizeDelta().x, h});
}

void ShapeLayout::Place(engine::GameObject& object, const UIBox& wide, const UIBox& tall) {
    // Records the boxes without moving anything, so an object placed after Apply has run stays put
    // until the next Apply.
    entries.push_back({&engine::EnsureRectTransform(object), wide, tall});
}

void ShapeLayout::LateUpdate() {
    if (engine::Screen::width() != width_ || engine::Screen::height() != height_) Apply();
}

void ShapeLayout::Apply() {
    // Stored before the work, so LateUpdate stays quiet until the size changes again.
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    shape_ = ShapeOf(width_, height_);
    for (auto& scaler : scalers) {
        if (!scaler) continue;
        scaler->referenceResolution = ReferenceOf(shape_, reference);
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    }
    for (auto& e : entries) {
        if (!e.rect) continue;
        const UIBox& box = shape_ == ScreenShape::Tall ? e.tall : e.wide;
        e.rect->SetAnchors(box.anchorMin, box.anchorMax);
        e.rect->SetPivot(box.pivot);
        e.rect->SetSizeDelta(box.size);
        e.rect->SetAnchoredPosition(box.position);
    }
    // Runs last, so the callback finds the boxes placed and shape() already updated.
    if (onShape) onShape(shape_);
}

}  // namespace tovarin::scenes
