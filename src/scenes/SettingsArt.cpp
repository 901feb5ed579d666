/*
 * Paints the check's pictures from shape functions and wraps each as a sprite with a centred
 * pivot. Make runs the painters in turn and passes every result through MakeSprite.
 */
#include "scenes/SettingsArt.h"

#include <algorithm>
#include <cmath>

#include "scenes/PixelArt.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::Vector2;

constexpr Color kWhite = Color::White();

// Callers pass the picture's own width as pixelsPerUnit, so each sprite is one unit wide: the line
// is 512 / 512 = 1 by 32 / 512 = 0.0625.
std::shared_ptr<const engine::Sprite> MakeSprite(const PixelArt& art, const char* name, float pixelsPerUnit) {
    engine::Sprite s = engine::Sprite::Create(art.ToTexture(name), std::nullopt, {0.5f, 0.5f}, pixelsPerUnit);
    s.name = name;
    return std::make_shared<const engine::Sprite>(std::move(s));
}

PixelArt Note() {
    PixelArt a(256, 64);
    auto bar = [](Vector2 p) { return shape::RoundedBox(p, {128, 32}, {112, 14}, 14); };
    // The glow goes down first, so the solid bar and its core are painted over it.
    a.Glow(bar, kWhite, 14, 0.45f);
    a.Paint(bar, Color{0.75f, 0.9f, 1, 1});
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {128, 32}, {100, 5}, 5); }, kWhite);
    return a;
}

PixelArt Line() {
    PixelArt a(512, 32);
    auto bar = [](Vector2 p) { return shape::RoundedBox(p, {256, 16}, {250, 3}, 3); };
    a.Glow(bar, kWhite, 10, 0.5f);
    a.Paint(bar, kWhite);
    return a;
}

PixelArt Band() {
    PixelArt a(256, 64);
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {128, 32}, {126, 30}, 2); }, kWhite,
            [](Vector2 p) {
                // The fourth power keeps the middle even and drops late: x = 192 gives t = 0.5 and
                // alpha 0.9375 × 0.35 ≈ 0.33.
                const float t = std::fabs(p.x - 128) / 128;
                return std::clamp(1 - t * t * t * t, 0.0f, 1.0f) * 0.35f;
            });
    return a;
}

PixelArt HitRing() {
    PixelArt a(128, 128);
    auto ring = [](Vector2 p) { return shape::Ring(p, {64, 64}, 44, 5); };
    a.Glow(ring, kWhite, 14, 0.5f);
    a.Paint(ring, kWhite);
    return a;
}

}  // namespace

std::shared_ptr<const SettingsArt> SettingsArt::Make() {
    // Held weakly: once the last caller lets go, the set is freed and the next call draws it
    // again.
    static std::weak_ptr<const SettingsArt> shared;
    if (auto art = shared.lock()) return art;
    auto art = std::make_shared<SettingsArt>();
    art->note = MakeSprite(Note(), "CheckNote", 256);
    art->line = MakeSprite(Line(), "CheckLine", 512);
    art->band = MakeSprite(Band(), "CheckBand", 256);
    art->hitRing = MakeSprite(HitRing(), "CheckHit", 128);
    shared = art;
    return art;
}

}  // namespace tovarin::scenes
