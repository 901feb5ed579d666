/*
 * Turns the boxes of UiBuild.h into live objects: UIObject creates one and hands it to Place,
 * which writes the box into the rect transform. Label and BackdropLayer set up text and a backdrop
 * on the same engine objects.
 */
#include "scenes/UiBuild.h"

#include "engine/ui/Canvas.h"
#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"

namespace tovarin::scenes {

engine::GameObject& UIObject(engine::Scene& s, const std::string& name, engine::Transform& parent, const UIBox& box) {
    engine::GameObject& g = engine::CreateUIObject(s, name, &parent);
    Place(g, box);
    return g;
}

void Place(engine::GameObject& g, const UIBox& box) {
    // Works on an object made without a rect transform too, as one is ensured first. The five
    // values replace the old placement completely, so Place can be repeated with another box.
    auto& rt = engine::EnsureRectTransform(g);
    rt.SetAnchors(box.anchorMin, box.anchorMax);
    rt.SetPivot(box.pivot);
    rt.SetSizeDelta(box.size);
    rt.SetAnchoredPosition(box.position);
}

engine::Text& Label(engine::GameObject& g, const std::string& text, int size, engine::TextAnchor alignment,
                    engine::Color color) {
    auto& t = g.AddComponent<engine::Text>();
    t.SetText(text);
    t.fontSize = size;
    t.alignment = alignment;
    t.color = color;
    t.raycastTarget = false;
    t.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    t.verticalOverflow = engine::VerticalWrapMode::Overflow;
    return t;
}

engine::GameObject& BackdropLayer(engine::Scene& s, int layer, engine::Color clear, float planeDistance) {
    engine::GameObject& cameraObject = s.CreateGameObject("Backdrop Camera");
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.depth = -1;
    camera.backgroundColor = clear;
    // A mask with a single bit set: layer 5 gives 32. The layer must lie in 0..31 for the shift to
    // be valid.
    camera.cullingMask = 1 << layer;
    engine::GameObject& background = engine::CreateUIObject(s, "Background");
    background.layer = layer;
    auto& canvas = background.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = &camera;
    canvas.planeDistance = planeDistance;
    canvas.sortingLayer = -100;
    return background;
}

}  // namespace tovarin::scenes
