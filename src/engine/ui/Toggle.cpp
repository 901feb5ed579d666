/*
 * Keeps an on/off state, the graphic that shows it, and the membership of a group that can limit
 * how many toggles are on. Clicks and calls from code both go through Set, which applies the group
 * rules, stores the state, updates the graphic, turns the other members off and then notifies.
 * Enabling or joining a group settles conflicts the same way, in favour of the toggle that
 * arrives.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : members_)
        if (Toggle* t = h.Get()) out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isActiveAndEnabled() && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    for (Toggle* t : toggles()) {
        if (!t->isOn_) continue;
        t->isOn_ = false;
        t->UpdateGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

void ToggleGroup::Add(Toggle& t) {
    // Handles of destroyed toggles are dropped here. A toggle joins again at every OnEnable, so
    // finding it already listed is normal and keeps its place.
    std::erase_if(members_, [](const Handle<Toggle>& h) { return !h; });
    for (const auto& h : members_)
        if (h.Get() == &t) return;
    members_.emplace_back(&t);
}

void ToggleGroup::Remove(Toggle& t) {
    std::erase_if(members_, [&t](const Handle<Toggle>& h) { return !h || h.Get() == &t; });
}

void ToggleGroup::TurnOthersOff(Toggle& keep, bool sendCallback) {
    for (Toggle* t : toggles()) {
        if (t == &keep || !t->isOn_) continue;
        // Written directly because Set would refuse to turn off a toggle whose group has
        // allowSwitchOff false.
        t->isOn_ = false;
        t->UpdateGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group_.Get()) {
        g->Add(*this);
        if (isOn_) g->TurnOthersOff(*this, true);
    }
    UpdateGraphic();
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    UpdateGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Remove(*this);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->Remove(*this);
    group_ = g;
    if (g) {
        g->Add(*this);
        if (isOn_ && isActiveAndEnabled()) g->TurnOthersOff(*this, true);
    }
}

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = group_.Get();
    // While the toggle or its group is inactive no rule applies, so several members can be on
    // until OnEnable sorts them out.
    bool groupRules = g && g->isActiveAndEnabled() && isActiveAndEnabled();
    if (groupRules && !value && isOn_ && !g->allowSwitchOff) return;  // the last one on stays on
    if (value == isOn_) return;
    isOn_ = value;
    UpdateGraphic();
    // The others go off, and notify, before this toggle's own listeners run.
    if (groupRules && value) g->TurnOthersOff(*this, notify);
    if (notify) onValueChanged.Invoke(value);
}

void Toggle::UpdateGraphic() {
    if (Graphic* gr = graphic.Get(); gr && gr->enabled() != isOn_) gr->SetEnabled(isOn_);
}

}  // namespace engine
