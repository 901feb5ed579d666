/*
 * Draws the title screen's pictures from distance functions, in which negative values lie inside
 * the shape. Each drawing function paints in white so that the scene can tint the result,
 * MakeSprite turns the drawing into a sprite, and Make() keeps the finished set for later callers.
 */
#include "scenes/StartArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "scenes/PixelArt.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::Sprite;
using engine::Vector2;
using engine::Vector4;

constexpr Color kWhite = Color::White();

std::shared_ptr<const Sprite> MakeSprite(const PixelArt& art, const char* name, Vector4 border = {}) {
    Sprite s = Sprite::Create(art.ToTexture(name), std::nullopt, {0.5f, 0.5f}, 100, border);
    s.name = name;
    return std::make_shared<const Sprite>(std::move(s));
}

PixelArt Rounded(int size, float radius, float outline = 0) {
    PixelArt a(size, size);
    const float half = static_cast<float>(size) / 2;
    a.Paint(
        [&](Vector2 p) {
            // Half extents one less than half the size leave a one-unit margin. Size 64 with
            // radius 31 is therefore a full circle, which slicing stretches into a pill.
            const float d = shape::RoundedBox(p, {half, half}, {half - 1, half - 1}, radius);
            // Turns the solid shape into a band just inside its edge: with an outline of 2.5, d =
            // 0 and d = -2.5 both give 0, and d = -1.25 lies deepest inside.
            return outline > 0 ? std::fabs(d + outline / 2) - outline / 2 : d;
        },
        kWhite);
    return a;
}

PixelArt Glow() {
    PixelArt a(256, 128);
    a.Paint([](Vector2) { return -1.0f; }, kWhite, [](Vector2 p) {
        const float dx = (p.x - 128) / 128, dy = (p.y - 64) / 64;
        // Without the limit the corners, where r is about 1.41, would brighten again once squared.
        const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
        return (1 - r) * (1 - r);
    });
    return a;
}

PixelArt Shade() {
    PixelArt a(4, 128);
    a.Paint([](Vector2) { return -1.0f; }, kWhite, [](Vector2 p) {
        const float t = 1 - std::clamp(p.y / 128, 0.0f, 1.0f);  // 1 at the bottom
        // Eases in and out, so neither end shows a visible edge; halfway up it gives 0.5.
        return t * t * (3 - 2 * t);
    });
    return a;
}

PixelArt Power() {
    PixelArt a(128, 128);
    const Vector2 c{64, 60};
    // A ring open at the top, and the bar through the gap.
    a.Paint(
        [c](Vector2 p) {
            const float ring = shape::Ring(p, c, 38, 6);
            const float gap = shape::Segment(p, c, {64, 128}, 20);
            // Cuts the gap out of the ring. The bar is painted separately so that the cut does not
            // remove it too.
            return std::max(ring, -gap);
        },
        kWhite);
    a.Paint([](Vector2 p) { return shape::Segment(p, {64, 64}, {64, 108}, 6); }, kWhite);
    return a;
}

PixelArt Play() {
    PixelArt a(128, 128);
    a.Paint([](Vector2 p) { return shape::Triangle(p, {40, 24}, {40, 104}, {108, 64}) - 4; }, kWhite);
    return a;
}

}  // namespace

std::shared_ptr<const StartArt> StartArt::Make() {
    static std::mutex mutex;
    static std::shared_ptr<const StartArt> made;
    std::lock_guard lock(mutex);
    if (made) return made;
    auto art = std::make_shared<StartArt>();
    art->pill = MakeSprite(Rounded(64, 31), "Pill", {32, 32, 32, 32});
    art->pillOutline = MakeSprite(Rounded(64, 31, 2.5f), "PillOutline", {32, 32, 32, 32});
    // The border of 26 exceeds the margin plus the radius, 21, so the corners keep their shape
    // when stretched.
    art->card = MakeSprite(Rounded(64, 20), "Card", {26, 26, 26, 26});
    art->glow = MakeSprite(Glow(), "Glow");
    art->shade = MakeSprite(Shade(), "Shade");
    art->powerIcon = MakeSprite(Power(), "Power");
    art->playIcon = MakeSprite(Play(), "Play");
    made = std::move(art);
    return made;
}

}  // namespace tovarin::scenes
