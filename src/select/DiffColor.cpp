/*
 * Shows the difficulty as a colour and a label, with Move as the single place that changes either.
 * A tap advances the shared diffNum, slides the segments and calls Move; Update compares diffNum
 * with the difficulty last shown, so a change made elsewhere ends in Move as well.
 */
#include "select/DiffColor.h"

#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "select/DifficulttiesSegments.h"
#include "state/FreshRecords.h"
#include "state/SelectionRules.h"

namespace {
constexpr float kNeoHue = 276;
constexpr const char* kNeoLabel = "NEO";
}  // namespace

DiffColor::DiffColor() {
    constexpr std::array<float, 4> kHues{166, 200, 36, 10};
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const HueRgb c = HueToRgb(kHues[i]);
        colors[i] = {c.r, c.g, c.b, 1};
    }
}

void DiffColor::Awake() {
    dc = this;
    img = GetComponent<engine::Image>();
    dynMat = engine::Material::Create("UI", img ? img->color : engine::Color::White());
    if (img) img->material = dynMat;
    Move(ReadSettingsChart());
}

void DiffColor::OnDestroy() {
    if (dc == this) dc = nullptr;
    if (img && img->material == dynMat) img->material.reset();
    // The tween writes into the material's colour, so it is stopped before the material is
    // released.
    if (dynMat) engine::Tweens::Kill(dynMat.get());
    dynMat.reset();
}

void DiffColor::Update() {
    if (DifficulttiesSegments::diffNum != shown_) Move(DifficulttiesSegments::diffNum);
}

void DiffColor::Move(int to) {
    const auto index = static_cast<std::size_t>(to);
    const bool neo = to == static_cast<int>(colors.size());
    // Rejected values return before shown_ changes, so the badge keeps its last valid look.
    if (to < 0 || (index >= colors.size() && !neo)) return;
    shown_ = to;
    // NEO has no entry in the four-colour table; index 0 only keeps the read in range until the
    // colour is replaced below.
    engine::Color target = colors[neo ? 0 : index];
    if (neo) {
        const HueRgb c = HueToRgb(kNeoHue);
        target = {c.r, c.g, c.b, 1};
    }
    if (dynMat) {
        // Stops a colour change still running, so two tweens never write the same colour.
        engine::Tweens::Kill(dynMat.get());
        // The material lives as long as this component, which owns the tween's target.
        engine::Tweens::Tint(dynMat.get(), &dynMat->color, target, duration);
    }
    if (DiffText) DiffText->SetText(neo ? std::string(kNeoLabel) : strings[index]);
}

void DiffColor::Add() {
    int& n = DifficulttiesSegments::diffNum;
    // Gives 0, 1, 2, 0; from EXTREME or NEO a tap also returns to EASY.
    n = n >= 2 ? 0 : n + 1;
    if (DifficulttiesSegments::ds) DifficulttiesSegments::ds->Move(n);
    Move(n);
}

void DiffColor::ResetStatics() { dc = nullptr; }
