/*
 * Fits the title screen to the current screen size and animates its hint. Apply() chooses the wide
 * or tall shape, sets the scalers first because the background needs their scale, then places the
 * registered boxes and sizes the picture. LateUpdate() repeats this when the size changes and
 * keeps the policy's scroll height in step with its text.
 */
#include "scenes/StartLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tovarin::scenes {

namespace {

void Place(engine::RectTransform& rt, const UIBox& box) {
    rt.SetAnchors(box.anchorMin, box.anchorMax);
    rt.SetPivot(box.pivot);
    rt.SetSizeDelta(box.size);
    rt.SetAnchoredPosition(box.position);
}

}  // namespace

void StartLayout::LateUpdate() {
    if (engine::Screen::width() != width_ || engine::Screen::height() != height_) Apply();
    if (policyContent && policyText) {
        // The 24 is the text's 12-unit top offset plus the same below. Differences up to half a
        // unit are ignored, so the size is not set again each frame.
        const float h = policyText->preferredHeight() + 24;
        if (std::fabs(policyContent->sizeDelta().y - h) > 0.5f) policyContent->SetSizeDelta({policyContent->sizeDelta().x, h});
    }
}

void StartLayout::Apply() {
    width_ = engine::Screen::width();
    height_ = engine::Screen::height();
    const bool tall = IsTallScreen(width_, height_);
    const engine::Vector2 reference = tall ? engine::Vector2{kStartReference.y, kStartReference.x} : kStartReference;
    float scale = 1;
    for (auto& scaler : scalers) {
        if (!scaler) continue;
        scaler->referenceResolution = reference;
        scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
        // The scalers share one reference and mode, so the last one's scale stands for them all.
        scale = scaler->ComputeScaleFactor({static_cast<float>(width_), static_cast<float>(height_)});
    }
    for (auto& p : placed)
        if (p.rect) Place(*p.rect, tall ? p.tall : p.wide);
    if (background && width_ > 0 && height_ > 0) {
        const engine::Vector2 canvas{static_cast<float>(width_) / scale, static_cast<float>(height_) / scale};
        // A 2400 × 1080 screen has scale 1.5 and a canvas of 1600 × 720; the picture becomes 1600
        // × 900 and overlaps above and below. At 1080 × 2400 the canvas is 720 wide and the
        // picture 1728 × 972.
        const float w = tall ? canvas.x * tallWidthScale : std::max(canvas.x, canvas.y * backgroundAspect);
        background->SetSizeDelta({w, w / backgroundAspect});
        background->SetAnchoredPosition({0, tall ? tallOffset : 0});
    }
}

void Pulse::Update() {
    auto* graphic = GetComponent<engine::Graphic>();
    if (graphic == nullptr) return;
    constexpr float kTau = 6.2831853f;
    const auto t = static_cast<float>(engine::Time::unscaledTime());
    // Runs between 0 and 1; the lower limit on the period prevents a division by zero.
    const float wave = 0.5f + 0.5f * std::sin(kTau * t / std::max(period, 0.1f));
    graphic->color.a = low + (1 - low) * wave;
}

}  // namespace tovarin::scenes
