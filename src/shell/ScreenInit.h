#pragma once
// Fits the main camera to the screen when created: screens up to 1920 : 1080 tall keep the
// camera's vertical field of view; taller ones widen it in proportion to their height, so the
// width of what the camera shows stays that of a 1080 × 1920 screen.

#include "engine/core/Component.h"

class ScreenInit : public engine::Component {
public:
    /// The factor the field of view is multiplied by on a w × h pixel screen: (h × 1080 / w)
    /// / 1920 when h × 1080 > w × 1920, else 1. A screen without pixels gives 1.
    static float FieldOfViewScale(int w, int h);

    void Awake() override;
};
