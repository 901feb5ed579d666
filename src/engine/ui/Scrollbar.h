#pragma once
// A scroll position 0..1 with a handle whose length is `size` (the visible fraction).
//
// A press on the handle grabs it where it was pressed and dragging moves it; a press on the
// track beside the handle moves the handle's centre to the pointer and keeps dragging from
// there. With numberOfSteps >= 2 the value snaps to that many evenly spaced positions.

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Scrollbar : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    UIEvent<float> onValueChanged;
    /// Re-anchored to cover [value * (1 - size), that + size] along the track.
    Handle<RectTransform> handleRect;
    /// LeftToRight: value 0 puts the handle at the left; BottomToTop: at the bottom.
    SliderDirection direction = SliderDirection::LeftToRight;

    void OnEnable() override;

    [[nodiscard]] float value() const { return value_; }
    /// Clamped to 0..1 and snapped to the steps; non-finite values are ignored with a warning.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    [[nodiscard]] float size() const { return size_; }
    /// Clamped to 0..1.
    void SetSize(float s);
    [[nodiscard]] int numberOfSteps() const { return steps_; }
    /// 0 or 1: continuous; n >= 2: the value takes n positions 0, 1/(n-1), ..., 1.
    void SetNumberOfSteps(int n);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    [[nodiscard]] float Snap(float v) const;
    void UpdateVisuals();
    RectTransform* Track() const;
    /// Pointer position along the track, 0..1 of its length; false when it cannot be found.
    bool AlongTrack(const PointerEventData& e, float& out) const;
    float value_ = 0;
    float size_ = 0.2f;
    int steps_ = 0;
    float grabOffset_ = 0;  // pointer position minus handle centre, in track fractions
};

}  // namespace engine
