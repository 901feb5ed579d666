#pragma once
// An on/off switch, optionally one of a group of which at most one is on (radio buttons).
//
// A click on an interactable toggle flips it. In an active group that does not allow switching
// off, the toggle that is on cannot be turned off (by a click or by code): turn another one on
// instead. Turning a toggle of a group on turns the group's other toggles off.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class Toggle;

class ToggleGroup final : public Component {
public:
    /// True: all toggles may be off. False: once one is on, one stays on.
    bool allowSwitchOff = false;

    /// The active and enabled member toggles that are on.
    [[nodiscard]] std::vector<Toggle*> ActiveToggles() const;
    [[nodiscard]] bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    /// Turns every member off (regardless of allowSwitchOff).
    void SetAllTogglesOff(bool sendCallback = true);
    /// The members (active or not) in the order they joined.
    [[nodiscard]] std::vector<Toggle*> toggles() const;

private:
    friend class Toggle;
    void Add(Toggle& t);
    void Remove(Toggle& t);
    void TurnOthersOff(Toggle& keep, bool sendCallback);
    std::vector<Handle<Toggle>> members_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;
    /// Shown while on (enabled) and hidden while off (disabled): the check mark. Kept in step
    /// at every change and every frame, so it may be assigned at any time.
    Handle<Graphic> graphic;

    void OnEnable() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnPointerClick(PointerEventData& e) override;

    [[nodiscard]] bool isOn() const { return isOn_; }
    /// Sets the state following the group rules; onValueChanged runs when it changed.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    [[nodiscard]] ToggleGroup* group() const { return group_.Get(); }
    /// Joins a group (or none); a toggle that is on turns the others of the group off.
    void SetGroup(ToggleGroup* g);

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void UpdateGraphic();
    bool isOn_ = false;
    Handle<ToggleGroup> group_;
};

}  // namespace engine
