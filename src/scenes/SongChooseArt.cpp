#include "scenes/SongChooseArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "scenes/Palette.h"
#include "scenes/PixelArt.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::Sprite;
using engine::Vector2;
using engine::Vector4;
using Distance = std::function<float(Vector2)>;

constexpr Color kWhite = Color::White();
using palette::kBadgeInk;
using palette::kGlowCyan;
using palette::kGold;
constexpr float kPi = 3.14159265f;

std::shared_ptr<const Sprite> MakeSprite(const PixelArt& art, const char* name, float pixelsPerUnit,
                                         Vector4 border = {}) {
    Sprite s = Sprite::Create(art.ToTexture(name), std::nullopt, {0.5f, 0.5f}, pixelsPerUnit, border);
    s.name = name;
    return std::make_shared<const Sprite>(std::move(s));
}

// More signed distances (pixels, negative inside).

/// A hexagon with flat top and bottom, `inradius` from its centre to each edge.
float Hexagon(Vector2 p, Vector2 center, float inradius) {
    const float kx = -0.8660254f, ky = 0.5f, kz = 0.5773503f;
    Vector2 q{std::fabs(p.x - center.x), std::fabs(p.y - center.y)};
    float d = std::min(kx * q.x + ky * q.y, 0.0f);
    q = q - Vector2{kx, ky} * (2 * d);
    q = q - Vector2{std::clamp(q.x, -kz * inradius, kz * inradius), inradius};
    return q.Magnitude() * (q.y < 0 ? -1.0f : 1.0f);
}

/// A stroke along the arc of `radius` about `center` from angle `from` to `to` (degrees,
/// counter-clockwise), `halfWidth` thick with round ends.
float Arc(Vector2 p, Vector2 center, float radius, float from, float to, float halfWidth) {
    Vector2 d = p - center;
    float angle = std::atan2(d.y, d.x) * 180 / kPi;
    float span = to - from;
    float rel = std::fmod(angle - from + 720.0f, 360.0f);
    if (rel <= span) return std::fabs(d.Magnitude() - radius) - halfWidth;
    auto end = [&](float a) {
        float r = a * kPi / 180;
        return Vector2::Distance(p, center + Vector2{std::cos(r), std::sin(r)} * radius);
    };
    return std::min(end(from), end(to)) - halfWidth;
}

/// The union of strokes: the nearest of several distances.
float Union(std::initializer_list<float> distances) { return std::min(distances); }

// Glyphs drawn as strokes in a 128-pixel square, 56 pixels tall about the centre.
constexpr float kStroke = 6.0f;
constexpr float kTop = 92, kBottom = 36, kMiddle = 64;

float GlyphD(Vector2 p) {
    return Union({shape::Segment(p, {46, kBottom}, {46, kTop}, kStroke), shape::Segment(p, {46, kTop}, {60, kTop}, kStroke),
                  shape::Segment(p, {46, kBottom}, {60, kBottom}, kStroke), Arc(p, {60, kMiddle}, 28, -90, 90, kStroke)});
}

float GlyphC(Vector2 p) { return Arc(p, {66, kMiddle}, 28, 48, 312, kStroke); }

float GlyphB(Vector2 p) {
    return Union({shape::Segment(p, {45, kBottom}, {45, kTop}, kStroke), shape::Segment(p, {45, kTop}, {62, kTop}, kStroke),
                  shape::Segment(p, {45, kMiddle}, {62, kMiddle}, kStroke), shape::Segment(p, {45, kBottom}, {64, kBottom}, kStroke),
                  Arc(p, {62, 78}, 14, -90, 90, kStroke), Arc(p, {64, 50}, 14, -90, 90, kStroke)});
}

float GlyphA(Vector2 p) {
    return Union({shape::Segment(p, {41, kBottom}, {64, kTop}, kStroke), shape::Segment(p, {64, kTop}, {87, kBottom}, kStroke),
                  shape::Segment(p, {51, 55}, {77, 55}, kStroke)});
}

/// A lowercase gamma: two arms that cross low in the middle and close in a loop below.
float GlyphGamma(Vector2 p) {
    const float w = kStroke * 0.8f;
    return Union({shape::Segment(p, {42, kTop}, {76, 46}, w), shape::Segment(p, {86, kTop}, {52, 46}, w),
                  Arc(p, {64, 46}, 12, 180, 360, w)});
}

float GlyphSigma(Vector2 p) {
    return Union({shape::Segment(p, {44, kTop}, {84, kTop}, kStroke), shape::Segment(p, {44, kTop}, {66, kMiddle}, kStroke),
                  shape::Segment(p, {66, kMiddle}, {44, kBottom}, kStroke), shape::Segment(p, {44, kBottom}, {84, kBottom}, kStroke)});
}

/// A rank picture: a dark hexagon edged in `color`, glowing, with the glyph in a lighter tint.
/// `ringed` adds the gold ring of a combo-perfect Sigma.
PixelArt Rank(const Distance& glyph, Color color, bool ringed) {
    PixelArt a(128, 128);
    const Vector2 c{64, 64};
    const float inradius = ringed ? 44.0f : 48.0f;
    auto hex = [&](Vector2 p) { return Hexagon(p, c, inradius); };
    auto edge = [&](Vector2 p) { return std::fabs(hex(p)) - 3.0f; };
    if (ringed) {
        auto ring = [&](Vector2 p) { return shape::Ring(p, c, 57, 2.5f); };
        a.Glow(ring, kGold, 6, 0.6f);
        a.Paint(ring, kGold);
    }
    a.Glow(edge, color, 8, 0.5f);
    a.Paint(hex, kBadgeInk);
    a.Paint(edge, color);
    a.Glow(glyph, color, 6, 0.55f);
    a.Paint(glyph, Color::LerpUnclamped(color, kWhite, 0.35f).WithAlpha(1));
    return a;
}

/// The tile triangle in a canvas of the tile's pixel density with `margin` pixels around its
/// bounding box; `distance` is handed the triangle's signed distance.
PixelArt TileArt(float margin, const std::function<void(PixelArt&, const Distance&)>& draw) {
    const float ppu = SongChooseArt::kTilePixelsPerUnit;
    const float w = SongChooseArt::kTileWidth * ppu, h = SongChooseArt::kTileHeight * ppu;
    PixelArt a(static_cast<int>(std::ceil(w + 2 * margin)), static_cast<int>(std::ceil(h + 2 * margin)));
    // Centre the box exactly so that the pivot (0.5, 0.5) is its centre.
    const Vector2 c{static_cast<float>(a.width()) / 2, static_cast<float>(a.height()) / 2};
    const Vector2 apex = c + Vector2{-w / 2, 0}, top = c + Vector2{w / 2, h / 2}, bottom = c + Vector2{w / 2, -h / 2};
    draw(a, [=](Vector2 p) { return shape::Triangle(p, apex, top, bottom); });
    return a;
}

PixelArt TileFrame() {
    return TileArt(24, [](PixelArt& a, const Distance& tri) {
        auto line = [&](Vector2 p) { return std::fabs(tri(p)) - 3.5f; };
        a.Glow(line, kWhite, 16, 0.4f);
        a.Paint(line, kWhite);
    });
}

PixelArt TileBacking() {
    return TileArt(24, [](PixelArt& a, const Distance& tri) {
        a.Glow(tri, kWhite, 22, 0.65f);
        a.Paint(tri, kWhite.WithAlpha(0.5f));
    });
}

// The tile picture: v_uv spans the sprite (its whole texture) stretched over the tile's box,
// whose width is kBoxAspect heights. The texture is cropped about its centre to the box's
// shape (cover), then cut to the triangle with apex at the left and the right edge vertical.
constexpr const char* kTilePictureSource = R"(uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Color;
uniform float _Softness;
#pass
#fragment
const float kBoxAspect = 0.8660254;

float Edge(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}

// Signed distance to the triangle, in tile heights (negative inside).
float Triangle(vec2 p) {
    vec2 apex = vec2(0.0, 0.5), top = vec2(kBoxAspect, 1.0), bottom = vec2(kBoxAspect, 0.0);
    float d = min(min(Edge(p, apex, top), Edge(p, top, bottom)), Edge(p, bottom, apex));
    bool inside = p.x <= kBoxAspect && abs(p.y - 0.5) <= p.x / (2.0 * kBoxAspect);
    return inside ? -d : d;
}

void main() {
    vec2 uv = v_uv;
    float textureAspect = _MainTex_TexelSize.z / max(_MainTex_TexelSize.w, 1.0);
    if (textureAspect > kBoxAspect)
        uv.x = 0.5 + (uv.x - 0.5) * kBoxAspect / textureAspect;
    else
        uv.y = 0.5 + (uv.y - 0.5) * textureAspect / kBoxAspect;
    float d = Triangle(vec2(v_uv.x * kBoxAspect, v_uv.y));
    float soft = max(_Softness, fwidth(d));
    float coverage = 1.0 - smoothstep(-soft, 0.0, d);
    vec4 c = texture(_MainTex, uv) * v_color * _Color;
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

std::shared_ptr<engine::Material> TilePictureMaterial() {
    // Registered once per process: registering again would replace the compiled shader.
    static const bool registered = [] {
        auto r = engine::Shader::Register(SongChooseArt::kTilePictureShader, kTilePictureSource);
        if (!r.ok()) engine::Log::Warning(r.error());
        return r.ok();
    }();
    if (!registered) return nullptr;
    auto m = engine::Material::Create(SongChooseArt::kTilePictureShader);
    m->properties.SetFloat("_Softness", 0.02f);
    return m;
}

PixelArt LockIcon() {
    PixelArt a(128, 128);
    a.Paint([](Vector2 p) { return Arc(p, {64, 70}, 22, 0, 180, 7); }, kWhite);
    a.Paint([](Vector2 p) { return shape::Segment(p, {42, 56}, {42, 70}, 7); }, kWhite);
    a.Paint([](Vector2 p) { return shape::Segment(p, {86, 56}, {86, 70}, 7); }, kWhite);
    // The body with the keyhole cut out, so the icon reads on any tint.
    a.Paint(
        [](Vector2 p) {
            float keyhole = std::min(shape::Circle(p, {64, 47}, 7), shape::Segment(p, {64, 47}, {64, 30}, 3));
            return std::max(shape::RoundedBox(p, {64, 42}, {34, 26}, 7), -keyhole);
        },
        kWhite);
    return a;
}

PixelArt CoinIcon() {
    PixelArt a(128, 128);
    const Vector2 c{64, 64};
    a.Glow([&](Vector2 p) { return shape::Circle(p, c, 50); }, kGold, 8, 0.45f);
    a.Paint([&](Vector2 p) { return shape::Circle(p, c, 50); }, Color{0.95f, 0.66f, 0.16f});
    a.Paint([&](Vector2 p) { return shape::Ring(p, c, 42, 3); }, Color{1.0f, 0.92f, 0.62f});
    a.Paint([](Vector2 p) { return shape::Triangle(p, {64, 90}, {41, 50}, {87, 50}) + 2; }, Color{1.0f, 0.96f, 0.82f});
    return a;
}

PixelArt ArrowUp() {
    PixelArt a(128, 128);
    auto chevron = [](Vector2 p) {
        return std::min(shape::Segment(p, {30, 46}, {64, 82}, 8), shape::Segment(p, {98, 46}, {64, 82}, 8));
    };
    a.Glow(chevron, kWhite, 14, 0.45f);
    a.Paint(chevron, kWhite);
    return a;
}

PixelArt PlayIcon() {
    PixelArt a(128, 128);
    auto tri = [](Vector2 p) { return shape::Triangle(p, {40, 22}, {40, 106}, {106, 64}) + 4; };
    a.Glow(tri, kWhite, 14, 0.45f);
    a.Paint(tri, kWhite);
    return a;
}

PixelArt RoundedCard(int size, float radius) {
    PixelArt a(size, size);
    const float half = static_cast<float>(size) / 2;
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, {half, half}, {half - 1, half - 1}, radius); }, kWhite);
    return a;
}

PixelArt Badge() {
    PixelArt a(128, 128);
    a.Glow([](Vector2 p) { return Hexagon(p, {64, 64}, 50); }, kWhite, 8, 0.35f);
    a.Paint([](Vector2 p) { return Hexagon(p, {64, 64}, 50); }, kWhite);
    return a;
}

/// A burst: a soft gold glow, white rays in a circle of small triangles and a bright ring.
PixelArt PurchaseBurst() {
    PixelArt a(256, 256);
    const Vector2 c{128, 128};
    a.Paint([&](Vector2 p) { return shape::Circle(p, c, 124); }, kGold, [&](Vector2 p) {
        float t = std::clamp(1 - Vector2::Distance(p, c) / 124, 0.0f, 1.0f);
        return 0.7f * t * t;
    });
    const int rays = 12;
    for (int i = 0; i < rays; ++i) {
        float r = 2 * kPi * static_cast<float>(i) / rays;
        Vector2 dir{std::cos(r), std::sin(r)}, side{-dir.y, dir.x};
        float length = i % 2 == 0 ? 118.0f : 92.0f;
        Vector2 tip = c + dir * length, foot = c + dir * 40.0f;
        a.Paint([&](Vector2 p) { return shape::Triangle(p, tip, foot + side * 9.0f, foot - side * 9.0f); },
                i % 2 == 0 ? kWhite : Color{1.0f, 0.9f, 0.55f});
    }
    a.Paint([&](Vector2 p) { return shape::Circle(p, c, 44); }, Color{1.0f, 0.97f, 0.85f}, [&](Vector2 p) {
        float t = std::clamp(1 - Vector2::Distance(p, c) / 44, 0.0f, 1.0f);
        return 0.35f + 0.65f * t;
    });
    auto ring = [&](Vector2 p) { return shape::Ring(p, c, 44, 4); };
    a.Glow(ring, kWhite, 10, 0.6f);
    a.Paint(ring, kWhite);
    return a;
}

/// The screen's backdrop: deep navy rising to violet, a cool light on the left behind the
/// information panel and a few faint triangle outlines (drawn small; shown stretched).
PixelArt Backdrop() {
    PixelArt a(192, 108);
    auto all = [](Vector2 p) { return shape::RoundedBox(p, {96, 54}, {96, 54}, 0); };
    a.Paint(all, Color{0.03f, 0.04f, 0.10f});
    a.Paint(all, Color{0.32f, 0.16f, 0.52f}, [](Vector2 p) { return 0.6f * std::clamp(p.y / 108.0f, 0.0f, 1.0f); });
    a.Paint(all, Color{0.20f, 0.55f, 0.85f}, [](Vector2 p) {
        float dx = (p.x - 50) / 80, dy = (p.y - 54) / 60;
        return 0.35f * std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
    });
    struct Outline {
        Vector2 centre;
        float size, alpha;
    };
    for (const Outline& o : {Outline{{150, 80}, 26, 0.10f}, Outline{{128, 28}, 16, 0.08f}, Outline{{30, 88}, 12, 0.07f},
                             Outline{{176, 20}, 10, 0.06f}}) {
        Vector2 apex = o.centre + Vector2{-o.size, 0}, top = o.centre + Vector2{o.size * 0.5f, o.size * 0.866f},
                bottom = o.centre + Vector2{o.size * 0.5f, -o.size * 0.866f};
        a.Paint([&](Vector2 p) { return std::fabs(shape::Triangle(p, apex, top, bottom)) - 0.6f; }, kGlowCyan.WithAlpha(o.alpha * 4));
    }
    return a;
}

}  // namespace

std::shared_ptr<const SongChooseArt> SongChooseArt::Make() {
    // Drawn once per process (about 15 ms): the pictures never change, and reopening the
    // screen should not draw them again.
    static const std::shared_ptr<const SongChooseArt> art = Draw();
    return art;
}

std::shared_ptr<const SongChooseArt> SongChooseArt::Draw() {
    auto art = std::make_shared<SongChooseArt>();
    const float rankPpu = 100;
    art->rankD = MakeSprite(Rank(GlyphD, Color{0.62f, 0.64f, 0.70f}, false), "D", rankPpu);
    art->rankC = MakeSprite(Rank(GlyphC, Color{0.40f, 0.95f, 0.55f}, false), "C", rankPpu);
    art->rankB = MakeSprite(Rank(GlyphB, Color{0.35f, 0.65f, 1.0f}, false), "B", rankPpu);
    art->rankA = MakeSprite(Rank(GlyphA, Color{0.76f, 0.50f, 1.0f}, false), "A", rankPpu);
    art->rankGamma = MakeSprite(Rank(GlyphGamma, Color{1.0f, 0.80f, 0.30f}, false), "Gamma", rankPpu);
    art->rankSigma = MakeSprite(Rank(GlyphSigma, Color{0.72f, 0.96f, 1.0f}, false), "Sigma", rankPpu);
    art->rankCSigma = MakeSprite(Rank(GlyphSigma, Color{1.0f, 0.93f, 0.70f}, true), "C_Sigma", rankPpu);

    art->tileFrame = MakeSprite(TileFrame(), "TileFrame", kTilePixelsPerUnit);
    art->tileBacking = MakeSprite(TileBacking(), "SelectedSongsBackground", kTilePixelsPerUnit);
    art->tilePictureMaterial = TilePictureMaterial();

    art->lockIcon = MakeSprite(LockIcon(), "Lock", 100);
    art->coinIcon = MakeSprite(CoinIcon(), "Coin", 100);
    art->arrowUp = MakeSprite(ArrowUp(), "ArrowUp", 100);
    art->playIcon = MakeSprite(PlayIcon(), "Play", 100);
    art->panel = MakeSprite(RoundedCard(64, 18), "Panel", 100, {24, 24, 24, 24});
    // 50 px per unit: drawn sliced on a 100-unit canvas, its corners are twice the picture's.
    art->segment = MakeSprite(RoundedCard(32, 8), "Segment", 50, {12, 12, 12, 12});
    art->badge = MakeSprite(Badge(), "Badge", 100);
    art->purchaseBurst = MakeSprite(PurchaseBurst(), "PurchaseBurst", 100);
    art->backdrop = Backdrop().ToTexture("SongChooseBackdrop");
    return art;
}

}  // namespace tovarin::scenes
