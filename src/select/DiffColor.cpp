#include "select/DiffColor.h"

#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "select/DifficulttiesSegments.h"
#include "select/FreshRecords.h"
#include "select/SelectionRules.h"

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
    if (dynMat) engine::Tweens::Kill(dynMat.get());
    dynMat.reset();
}

void DiffColor::Move(int to) {
    if (to < 0 || static_cast<std::size_t>(to) >= colors.size()) return;
    if (dynMat) {
        engine::Tweens::Kill(dynMat.get());
        // The material lives as long as this component, which owns the tween's target.
        engine::Tweens::Tint(dynMat.get(), &dynMat->color, colors[static_cast<std::size_t>(to)], duration);
    }
    if (DiffText) DiffText->SetText(strings[static_cast<std::size_t>(to)]);
}

void DiffColor::Add() {
    int& n = DifficulttiesSegments::diffNum;
    n = n >= 2 ? 0 : n + 1;
    if (DifficulttiesSegments::ds) DifficulttiesSegments::ds->Move(n);
    Move(n);
}

void DiffColor::ResetStatics() { dc = nullptr; }
