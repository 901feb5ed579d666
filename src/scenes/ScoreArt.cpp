/*
 * Draws the results screen's badges, divider and vignette from distance functions, which give a
 * point's distance to a shape's outline, negative inside. Strokes and arcs join into letters by
 * taking the smallest distance, and Badge layers glows and fills of such shapes on one canvas.
 * MakeSprite turns the badges and divider into named sprites, while the vignette stays a plain
 * texture. ScoreArt::Make runs all this once and then hands out the same set.
 */
#include "scenes/ScoreArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "scenes/PixelArt.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::Vector2;
using Distance = std::function<float(Vector2)>;

constexpr Color kInk{0.04f, 0.05f, 0.10f, 0.92f};
constexpr float kPi = 3.14159265f;

std::shared_ptr<const engine::Sprite> MakeSprite(const PixelArt& art, const char* name) {
    engine::Sprite s = engine::Sprite::Create(art.ToTexture(name), std::nullopt, {0.5f, 0.5f}, 100);
    s.name = name;
    return std::make_shared<const engine::Sprite>(std::move(s));
}

/// A stroke along the arc of `radius` about `center` from `from` to `to` degrees
/// (counter-clockwise), `halfWidth` thick with round ends.
float Arc(Vector2 p, Vector2 center, float radius, float from, float to, float halfWidth) {
    const Vector2 d = p - center;
    const float angle = std::atan2(d.y, d.x) * 180 / kPi;
    // Adding 720 keeps the fmod argument positive, since atan2 can give -180. For an arc from 50
    // to 310, a point at -90 gives 580, so 220, within the span of 260; a point at 0 gives 310 and
    // falls in the gap.
    const float rel = std::fmod(angle - from + 720.0f, 360.0f);
    if (rel <= to - from) return std::fabs(d.Magnitude() - radius) - halfWidth;
    // In the gap the nearest part of the stroke is one of its two end points, which also rounds
    // the ends.
    auto end = [&](float a) {
        const float r = a * kPi / 180;
        return Vector2::Distance(p, center + Vector2{std::cos(r), std::sin(r)} * radius);
    };
    return std::min(end(from), end(to)) - halfWidth;
}

// The list must not be empty, as std::min needs at least one element.
float Union(std::initializer_list<float> d) { return std::min(d); }

// Letters 52 px tall between y = 30 and y = 82, starting at x = `x`, about 40 px wide.
constexpr float kLow = 30, kHigh = 82, kMid = 56, kStroke = 5.5f;

float LetterF(Vector2 p, float x) {
    return Union({shape::Segment(p, {x, kLow}, {x, kHigh}, kStroke), shape::Segment(p, {x, kHigh}, {x + 34, kHigh}, kStroke),
                  shape::Segment(p, {x, kMid + 2}, {x + 26, kMid + 2}, kStroke)});
}

float LetterC(Vector2 p, float x) { return Arc(p, {x + 24, kMid}, 25, 50, 310, kStroke); }

float LetterA(Vector2 p, float x) {
    return Union({shape::Segment(p, {x, kLow}, {x + 21, kHigh}, kStroke), shape::Segment(p, {x + 21, kHigh}, {x + 42, kLow}, kStroke),
                  shape::Segment(p, {x + 9, kLow + 17}, {x + 33, kLow + 17}, kStroke)});
}

// The bowl is a right half circle of radius 13 about y = 69, so its top meets the upper bar at 82.
float LetterP(Vector2 p, float x) {
    return Union({shape::Segment(p, {x, kLow}, {x, kHigh}, kStroke), shape::Segment(p, {x, kHigh}, {x + 18, kHigh}, kStroke),
                  shape::Segment(p, {x, kMid + 2}, {x + 18, kMid + 2}, kStroke), Arc(p, {x + 18, 69}, 13, -90, 90, kStroke)});
}

/// A badge: a dark capsule edged and glowing in `color`, small triangles at both ends and the
/// two letters in a lighter tint; `doubled` adds an outer ring.
PixelArt Badge(const Distance& letters, Color color, bool doubled) {
    PixelArt a(256, 112);
    const Vector2 c{128, 56};
    auto capsule = [&](Vector2 p) { return shape::RoundedBox(p, c, {112, 40}, 40); };
    // Taking the absolute distance turns the filled capsule into a band 5 px wide centred on its
    // outline.
    auto edge = [&](Vector2 p) { return std::fabs(capsule(p)) - 2.5f; };
    if (doubled) {
        auto outer = [&](Vector2 p) { return std::fabs(shape::RoundedBox(p, c, {122, 50}, 50)) - 1.5f; };
        a.Glow(outer, color, 5, 0.5f);
        a.Paint(outer, color.WithAlpha(0.85f));
    }
    a.Glow(edge, color, 9, 0.55f);
    // Painted after the glow, so the ink mutes the part that spills inward and the halo shows
    // mainly outside.
    a.Paint(capsule, kInk);
    // A faint sheen on the upper half of the capsule.
    a.Paint(capsule, color, [](Vector2 p) { return 0.22f * std::clamp((p.y - 56) / 40, 0.0f, 1.0f); });
    a.Paint(edge, color);
    for (float side : {-1.0f, 1.0f}) {
        // The centres fall at x = 40 and 216; multiplying the offsets by `side` mirrors the tips
        // outward, to 31 and 225.
        const float x = 128 + side * 88;
        a.Paint([&](Vector2 p) { return shape::Triangle(p, {x + side * 9, 56}, {x - side * 5, 64}, {x - side * 5, 48}); }, color);
    }
    a.Glow(letters, color, 6, 0.6f);
    a.Paint(letters, Color::LerpUnclamped(color, Color::White(), 0.55f).WithAlpha(1));
    return a;
}

PixelArt Divider() {
    PixelArt a(256, 8);
    a.Paint([](Vector2 p) { return shape::Segment(p, {4, 4}, {252, 4}, 1.2f); }, Color::White(),
            [](Vector2 p) { return std::clamp(1 - std::fabs(p.x - 128) / 128, 0.0f, 1.0f); });
    return a;
}

PixelArt Vignette() {
    PixelArt a(160, 90);
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {80, 45}, {80, 45}, 0); }, Color::Black(), [](Vector2 p) {
        const float dx = (p.x - 80) / 80, dy = (p.y - 45) / 45;
        // Dividing by the square root of 2 makes r = 1 at the corners, where opacity peaks at
        // 0.85; it is zero up to r = 0.35 and about 0.47 at the middle of each edge.
        const float r = std::sqrt(dx * dx + dy * dy) / 1.41421356f;
        return std::clamp((r - 0.35f) / 0.65f, 0.0f, 1.0f) * 0.85f;
    });
    return a;
}

}  // namespace

std::shared_ptr<const ScoreArt> ScoreArt::Make() {
    // The static local is initialised once, even with concurrent first calls, and its reference
    // keeps the art alive until program exit.
    static const std::shared_ptr<const ScoreArt> art = [] {
        auto a = std::make_shared<ScoreArt>();
        a->fullCombo = MakeSprite(Badge([](Vector2 p) { return std::min(LetterF(p, 84), LetterC(p, 128)); },
                                        Color{0.35f, 0.85f, 1.0f}, false),
                                  "FC");
        a->allPerfect = MakeSprite(Badge([](Vector2 p) { return std::min(LetterA(p, 82), LetterP(p, 138)); },
                                         Color{1.0f, 0.80f, 0.30f}, true),
                                   "AP");
        a->divider = MakeSprite(Divider(), "Divider");
        a->vignette = Vignette().ToTexture("ScoreVignette");
        return a;
    }();
    return art;
}

}  // namespace tovarin::scenes
