/*
 * Animates a switch from its toggle's state. Awake finds the toggle and the pictures before it
 * adds the listener, and each change then runs OnToggleValueChanged, which slides both knobs,
 * fades "On" and sets the label.
 */
#include "settings/ToggleAnim.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

template <class T>
T* ChildComponent(const engine::Transform& parent, const char* name) {
    engine::Transform* t = parent.Find(name);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

void ToggleAnim::Awake() {
    engine::Toggle* t = GetComponent<engine::Toggle>();
    // The object's own toggle wins; the parent is asked only when there is none.
    if (!t)
        if (engine::GameObject* parent = gameObject().ParentObject()) t = parent->GetComponent<engine::Toggle>();
    toggle = t;
    On = ChildComponent<engine::Image>(transform(), "On");
    Off = ChildComponent<engine::Image>(transform(), "Off");
    text = ChildComponent<engine::Text>(transform(), "Display");
    if (toggle) toggle->onValueChanged.AddListener(*this, [this](bool) { OnToggleValueChanged(toggle && toggle->isOn()); });
    // A switch on a panel that opens later wakes after its toggle was loaded: show that state.
    if (toggle && toggle->isOn()) OnToggleValueChanged(true);
}

void ToggleAnim::Slide(engine::Image& knob, engine::Vector3 to) {
    engine::RectTransform* rect = engine::FindRectTransform(knob.gameObject());
    if (!rect) return;
    // The running slide is stopped before the position is read, so a quick second change starts
    // from where the knob is now.
    engine::Tweens::Kill(*rect);
    const engine::Vector2 from = rect->anchoredPosition();
    const engine::Vector2 target{to.x, to.y};
    engine::Handle<engine::RectTransform> keep = rect;
    // The tween runs a plain number from 0 to 1, shared by the getter and setter. With from.x =
    // -20 and target.x = 20, p = 0.25 puts the knob at -10.
    auto progress = std::make_shared<float>(0.0f);
    engine::Tweens::Value(
        *rect, [progress] { return *progress; },
        [keep, progress, from, target](float p) {
            *progress = p;
            // The handle is tested at each step because the picture may be gone before the tween
            // ends.
            if (keep) keep->SetAnchoredPosition(from + (target - from) * p);
        },
        1.0f, kDuration);
}

void ToggleAnim::OnToggleValueChanged(bool isOn) {
    const engine::Vector3 place = Positions[isOn ? 1 : 0];
    for (const auto& knob : {On, Off})
        if (knob) Slide(*knob, place);
    if (On) {
        engine::Image* image = On.Get();
        engine::Tweens::Kill(*image);
        engine::Tweens::Fade(*image, &image->color, isOn ? 1.0f : 0.0f, kDuration);
    }
    if (text) text->SetText(isOn ? "ON" : "OFF");
}
