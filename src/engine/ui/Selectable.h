#pragma once
// Base of the controls the pointer operates (buttons, toggles, sliders, scrollbars, input
// fields): the interactable switch, the pressed state and the tint of a target graphic.
//
// A control that is not interactable (its own switch off, or a CanvasGroup above it not
// interactable) still receives the pointer, so it hides what lies below it, but it ignores
// presses and clicks and shows its disabled state.

#include <set>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

enum class SelectionState { Normal, Pressed, Disabled };

/// Tints of the target graphic per state (multiplied into its colour).
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    /// The graphic tinted by state; the first Graphic on the object when not set by Awake.
    Handle<Graphic> targetGraphic;
    ColorBlock colors;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    [[nodiscard]] bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    /// Own switch on, every CanvasGroup above interactable, and active and enabled.
    [[nodiscard]] bool IsInteractable() const;
    /// Held down by at least one pointer that pressed it while it was interactable.
    [[nodiscard]] bool isPressed() const { return !pressedBy_.empty(); }
    [[nodiscard]] SelectionState currentState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnSelect() override {}
    void OnDeselect() override {}

protected:
    /// Sets the target graphic's tint for the current state at once.
    void ApplyTint();

private:
    bool interactable_ = true;
    std::set<int> pressedBy_;  // pointer ids
};

}  // namespace engine
