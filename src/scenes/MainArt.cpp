/*
 * Draws the menu icons and gradients pixel by pixel and wraps them as sprites. Shapes are distance
 * functions, negative inside: the minimum of two joins them, the maximum keeps their overlap, and
 * a negated one cuts a hole. Each picture function paints from back to front, and Make collects
 * the results into one shared set.
 */
#include "scenes/MainArt.h"

#include <algorithm>
#include <cmath>

#include "scenes/PixelArt.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::Vector2;

constexpr Color kWhite = Color::White();
constexpr float kPi = 3.14159265f;

std::shared_ptr<const engine::Sprite> MakeSprite(const PixelArt& art, const char* name) {
    engine::Sprite s = engine::Sprite::Create(art.ToTexture(name), std::nullopt, {0.5f, 0.5f}, 100);
    s.name = name;
    return std::make_shared<const engine::Sprite>(std::move(s));
}

/// `p` turned by `degrees` about `c` (for shapes drawn at an angle).
Vector2 Turn(Vector2 p, Vector2 c, float degrees) {
    // Turns the point clockwise with y up: 90 degrees takes (1, 0) from the centre to (0, -1).
    // Since the sample point is turned, the drawn shape appears turned the other way.
    const float r = degrees * kPi / 180, cs = std::cos(r), sn = std::sin(r);
    const Vector2 d = p - c;
    return c + Vector2{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
}

PixelArt Book() {
    PixelArt a(128, 128);
    // Two pages tilted away from the spine, the spine a bright seam.
    auto page = [](Vector2 p, float side) {
        const Vector2 c{64 + side * 24, 62};
        return shape::RoundedBox(Turn(p, {64, 40}, side * -8), c, {22, 30}, 4);
    };
    auto left = [&](Vector2 p) { return page(p, -1); };
    auto right = [&](Vector2 p) { return page(p, 1); };
    auto both = [&](Vector2 p) { return std::min(left(p), right(p)); };
    // The glow goes first so that the solid pages cover its inner part.
    a.Glow(both, kWhite, 6, 0.35f);
    a.Paint(both, kWhite);
    // Lines of text, cut out of the pages.
    const Color ink{0.10f, 0.14f, 0.28f, 1};
    for (int row = 0; row < 4; ++row)
        for (float side : {-1.0f, 1.0f}) {
            // Rows lie at y = 80, 69, 58 and 47. They use the same turn as the pages, which keeps
            // them parallel to the tilted paper.
            const float y = 80 - 11.0f * static_cast<float>(row);
            a.Paint([=](Vector2 p) {
                return shape::Segment(Turn(p, {64, 40}, side * -8), {64 + side * 12, y}, {64 + side * 36, y}, 1.8f);
            }, ink);
        }
    a.Paint([](Vector2 p) { return shape::Segment(p, {64, 30}, {64, 94}, 1.5f); }, ink);
    return a;
}

PixelArt Gear() {
    PixelArt a(128, 128);
    const Vector2 c{64, 64};
    auto gear = [c](Vector2 p) {
        float d = shape::Circle(p, c, 34);
        // Tests one tooth at the top against the point turned in steps of 45 degrees, which gives
        // eight teeth.
        for (int k = 0; k < 8; ++k) d = std::min(d, shape::RoundedBox(Turn(p, c, 45.0f * static_cast<float>(k)), {64, 101}, {9, 9}, 3));
        // Cuts the hole: at the centre the disc gives -34 and the negated circle 15, so the
        // maximum, 15, is outside.
        return std::max(d, -shape::Circle(p, c, 15));
    };
    a.Glow(gear, kWhite, 6, 0.35f);
    a.Paint(gear, kWhite);
    return a;
}

PixelArt Avatar() {
    PixelArt a(128, 128);
    const Vector2 c{64, 64};
    auto ring = [c](Vector2 p) { return shape::Ring(p, c, 56, 3); };
    a.Paint([c](Vector2 p) { return shape::Circle(p, c, 54); }, Color{1, 1, 1, 0.12f});
    a.Paint(ring, kWhite);
    auto head = [](Vector2 p) { return shape::Circle(p, {64, 76}, 19); };
    // The second circle clips the shoulders to the ring. At (64, 0) the values are -16 and 11, so
    // the point stays unpainted.
    auto body = [c](Vector2 p) { return std::max(shape::Circle(p, {64, 22}, 38), shape::Circle(p, c, 53)); };
    a.Paint(head, kWhite);
    a.Paint(body, kWhite);
    return a;
}

PixelArt Back() {
    PixelArt a(128, 128);
    auto chevron = [](Vector2 p) {
        // Both strokes share the end (44, 64), which closes the tip.
        return std::min(shape::Segment(p, {76, 96}, {44, 64}, 7), shape::Segment(p, {44, 64}, {76, 32}, 7));
    };
    a.Glow(chevron, kWhite, 8, 0.4f);
    a.Paint(chevron, kWhite);
    return a;
}

PixelArt Shade() {
    PixelArt a(4, 128);
    // The constant -1 counts every pixel as inside, so the last function alone shapes the opacity.
    a.Paint([](Vector2) { return -1.0f; }, Color{0, 0, 0, 1}, [](Vector2 p) {
        const float t = std::clamp(1 - p.y / 128, 0.0f, 1.0f);
        // Eases in and out: y = 96 gives t = 0.25 and about 0.16, y = 64 gives 0.5, and y = 32
        // about 0.84.
        return t * t * (3 - 2 * t);
    });
    return a;
}

PixelArt GlowLine() {
    PixelArt a(256, 16);
    a.Paint([](Vector2) { return -1.0f; }, kWhite, [](Vector2 p) {
        const float along = 1 - std::fabs(p.x - 128) / 128, across = 1 - std::fabs(p.y - 8) / 8;
        // Squaring the vertical part makes the line fade faster across than along: (64, 12) gives
        // 0.5 * 0.25 = 0.125.
        return std::clamp(along, 0.0f, 1.0f) * std::clamp(across, 0.0f, 1.0f) * std::clamp(across, 0.0f, 1.0f);
    });
    return a;
}

PixelArt Dot() {
    PixelArt a(32, 32);
    a.Paint([](Vector2 p) { return shape::Circle(p, {16, 16}, 13); }, kWhite);
    return a;
}

}  // namespace

std::shared_ptr<const MainArt> MainArt::Make() {
    // A static local is initialized once, even if first calls coincide, and its reference keeps
    // the pictures alive between scenes.
    static const std::shared_ptr<const MainArt> art = [] {
        auto a = std::make_shared<MainArt>();
        a->bookIcon = MakeSprite(Book(), "Book");
        a->gearIcon = MakeSprite(Gear(), "Gear");
        a->avatarIcon = MakeSprite(Avatar(), "Avatar");
        a->backIcon = MakeSprite(Back(), "Back");
        a->shade = MakeSprite(Shade(), "Shade");
        a->glowLine = MakeSprite(GlowLine(), "GlowLine");
        a->dot = MakeSprite(Dot(), "Dot");
        return std::shared_ptr<const MainArt>(std::move(a));
    }();
    return art;
}

}  // namespace tovarin::scenes
