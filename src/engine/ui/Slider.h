#pragma once
// A value between minValue and maxValue chosen by dragging along the slider's rect.
//
// The value is always clamped to the range (either bound may be the larger one); with
// wholeNumbers it is also rounded to the nearest integer (halves away from zero) and kept
// to the integers inside the range. onValueChanged runs only when the value actually changes.
// A press sets the value from the pointer at once and dragging follows it, with no drag
// threshold. The fill and handle rects, when set, are re-anchored to show the value.

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// True when the value grows towards the left or the bottom.
inline bool IsReversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
/// True when the value runs along the y axis.
inline bool IsVertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    UIEvent<float> onValueChanged;
    /// Stretched from the start of the track to the value (anchors along the slider's axis).
    Handle<RectTransform> fillRect;
    /// Anchored at the value.
    Handle<RectTransform> handleRect;

    void OnEnable() override;

    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    [[nodiscard]] bool wholeNumbers() const { return whole_; }
    [[nodiscard]] SliderDirection direction() const { return direction_; }
    /// Each re-clamps the value (onValueChanged runs if that changes it). Non-finite bounds
    /// are ignored with a warning.
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);
    void SetDirection(SliderDirection d);

    [[nodiscard]] float value() const { return value_; }
    /// Clamps (and rounds) `v`; a non-finite value is ignored with a warning.
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    /// 0 at minValue, 1 at maxValue; 0 for an empty range.
    [[nodiscard]] float normalizedValue() const;
    void SetNormalizedValue(float n);
    /// What SetValue would store for `v`.
    [[nodiscard]] float ClampValue(float v) const;

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override { e.useDragThreshold = false; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(const PointerEventData& e);
    float min_ = 0, max_ = 1;
    bool whole_ = false;
    SliderDirection direction_ = SliderDirection::LeftToRight;
    float value_ = 0;
};

}  // namespace engine
