/*
 * Reads, writes and tweens an object's local position through one pair of functions, which pick
 * the RectTransform if there is one and the plain transform otherwise. The tween goes through that
 * same pair on each read and write, so it works for both kinds of object.
 */
#include "story/UiPosition.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace tovarin::story {

void SetLocalPosition(engine::GameObject& object, engine::Vector2 position) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    if (!rect) {
        // Depth is carried over, since the caller gives only x and y.
        const float z = object.transform().localPosition().z;
        object.transform().SetLocalPosition({position.x, position.y, z});
        return;
    }
    engine::Transform* parent = object.transform().parent();
    auto* parentRect = parent ? parent->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    const engine::Vector2 anchor = parentRect ? parentRect->pivot() : engine::Vector2{0.5f, 0.5f};
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
}

engine::Vector2 LocalPosition(const engine::GameObject& object) {
    // This equals the local position only while the anchors sit at the parent's pivot, as
    // SetLocalPosition leaves them.
    if (auto* rect = object.GetComponent<engine::RectTransform>()) return rect->anchoredPosition();
    const engine::Vector3 p = object.transform().localPosition();
    return {p.x, p.y};
}

engine::Tween MoveLocal(engine::GameObject& object, int axis, float to, float seconds) {
    engine::Handle<engine::GameObject> target(&object);
    return engine::Tweens::Value(
        object,
        [target, axis] {
            if (!target) return 0.0f;
            const engine::Vector2 p = LocalPosition(*target);
            return axis == 0 ? p.x : p.y;
        },
        [target, axis](float v) {
            if (!target) return;
            // Reading the position afresh keeps the other axis current, so an x and a y tween can
            // run together.
            engine::Vector2 p = LocalPosition(*target);
            (axis == 0 ? p.x : p.y) = v;
            SetLocalPosition(*target, p);
        },
        to, seconds);
}

}  // namespace tovarin::story
