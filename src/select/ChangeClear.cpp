#include "select/ChangeClear.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "state/StaticThings.h"

void ChangeClear::Start() {
    auto* image = GetComponent<engine::Image>();
    if (!image) return;
    const float light = StaticThings::backgroundLight;
    // A brightness outside 0..1 (an edited settings file) still gives a valid cover.
    const float alpha = std::isfinite(light) ? std::clamp(1 - light, 0.0f, 1.0f) : 1.0f;
    image->color = engine::Color{0, 0, 0, alpha};
}
