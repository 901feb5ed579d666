#include "scenes/PlayingArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/render/SpriteAtlas.h"
#include "scenes/PixelArt.h"
#include "scenes/PlayingGeometry.h"

namespace tovarin::scenes {
namespace {

using engine::Color;
using engine::Sprite;
using engine::Vector2;
using engine::Vector3;
namespace g = geometry;

constexpr Color kTapColor{0.35f, 0.85f, 1.0f};
constexpr Color kDoubleColor{1.0f, 0.80f, 0.30f};
constexpr Color kDragColor{1.0f, 0.45f, 0.78f};
constexpr Color kFlickColor{1.0f, 0.42f, 0.22f};
constexpr Color kTriangleNoteColor{0.72f, 0.52f, 1.0f};
constexpr Color kWhite = Color::White();

std::shared_ptr<const Sprite> MakeSprite(const PixelArt& art, const char* name, float pixelsPerUnit,
                                         Vector2 pivot = {0.5f, 0.5f}) {
    Sprite s = Sprite::Create(art.ToTexture(name), std::nullopt, pivot, pixelsPerUnit);
    s.name = name;
    return std::make_shared<const Sprite>(std::move(s));
}

// Bar notes lie almost flat on a lane face that the camera sees nearly edge-on, so their
// length along the lane (the picture's height) shows as their thickness on screen, and what
// tells the kinds apart must read across the lane: colour, width, the core line, beads and
// chevrons. The pictures are 256 x 64 pixels (4 x 1 units before the note's scale).

/// A tap: a solid rounded bar in `color` with a bright core line and a soft glow.
PixelArt BarNote(Color color) {
    PixelArt a(256, 64);
    Vector2 c{128, 32};
    a.Glow([&](Vector2 p) { return shape::RoundedBox(p, c, {116, 18}, 12); }, color, 12, 0.55f);
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, c, {116, 18}, 12); }, color);
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, c, {100, 6}, 6); }, kWhite.WithAlpha(0.95f));
    return a;
}

/// A drag: a slimmer bar with a row of white beads (a drag is caught, not struck).
PixelArt DragNote() {
    PixelArt a(256, 64);
    Vector2 c{128, 32};
    a.Glow([&](Vector2 p) { return shape::RoundedBox(p, c, {112, 13}, 13); }, kDragColor, 12, 0.5f);
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, c, {112, 13}, 13); }, kDragColor);
    for (int i = -3; i <= 3; ++i)
        a.Paint([&](Vector2 p) { return shape::Circle(p, {128.0f + 30.0f * static_cast<float>(i), 32}, 7.0f); },
                kWhite.WithAlpha(0.95f));
    return a;
}

/// A flick: a square-cornered bar with white chevrons pointing along the lane (swipe it).
PixelArt FlickNote() {
    PixelArt a(256, 64);
    Vector2 c{128, 32};
    a.Glow([&](Vector2 p) { return shape::RoundedBox(p, c, {112, 18}, 5); }, kFlickColor, 12, 0.55f);
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, c, {112, 18}, 5); }, kFlickColor);
    for (int i = -2; i <= 2; ++i) {
        float x = 128.0f + 40.0f * static_cast<float>(i);
        a.Paint(
            [&](Vector2 p) {
                return std::min(shape::Segment(p, {x - 13, 20}, {x, 45}, 4.0f), shape::Segment(p, {x + 13, 20}, {x, 45}, 4.0f));
            },
            kWhite);
    }
    return a;
}

PixelArt HoldNote(Color color) {
    // Uniform along its length, so stretching it changes nothing but its length.
    PixelArt a(128, 102);
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, {64, 51}, {52, 60}, 0); }, color.WithAlpha(0.42f));
    for (float x : {14.0f, 114.0f})
        a.Paint([&](Vector2 p) { return shape::RoundedBox(p, {x, 51}, {3.5f, 60}, 0); }, color);
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, {64, 51}, {2, 60}, 0); }, kWhite.WithAlpha(0.6f));
    return a;
}

PixelArt TriangleNote(Color color) {
    PixelArt a(64, 64);
    Vector2 top{32, 58}, left{6, 13}, right{58, 13};
    a.Glow([&](Vector2 p) { return shape::Triangle(p, top, left, right); }, color, 5, 0.5f);
    a.Paint([&](Vector2 p) { return shape::Triangle(p, top, left, right); }, color);
    a.Paint([&](Vector2 p) { return std::fabs(shape::Triangle(p, top, left, right) + 5) - 1.6f; }, kWhite);
    return a;
}

/// The triangle outline at the scale of the triangle's front face, pivot at its centroid.
struct Outline {
    PixelArt art;
    float pixelsPerUnit;
    Vector2 pivot;
};

Outline TriangleOutline(float lineHalfWidthUnits, float glowUnits, float glowPeak) {
    const float margin = 1.0f;
    const float width = g::kSideLength + 2 * margin;
    const float height = g::kCircumradius + g::kInradius + 2 * margin;
    const int px = 512;
    const float ppu = static_cast<float>(px) / width;
    PixelArt a(px, static_cast<int>(std::lround(height * ppu)));
    Vector2 centroid{static_cast<float>(px) / 2, (margin + g::kInradius) * ppu};
    Vector2 top = centroid + Vector2{0, g::kCircumradius} * ppu;
    Vector2 left = centroid + Vector2{-g::kSideLength / 2, -g::kInradius} * ppu;
    Vector2 right = centroid + Vector2{g::kSideLength / 2, -g::kInradius} * ppu;
    auto line = [&](Vector2 p) { return std::fabs(shape::Triangle(p, top, left, right)) - lineHalfWidthUnits * ppu; };
    if (glowPeak > 0) a.Glow(line, kWhite, glowUnits * ppu, glowPeak);
    a.Paint(line, kWhite);
    return {std::move(a), ppu, {0.5f, centroid.y / static_cast<float>(a.height())}};
}

PixelArt Flare(Color color, float strength) {
    // A burst rising from the line: bright at the foot, fading upwards and sideways.
    PixelArt a(128, 128);
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {64, 64}, {64, 64}, 0); }, color,
            [&](Vector2 p) {
                float dx = (p.x - 64) / 60, dy = (p.y - 32) / 90;
                float r = std::sqrt(dx * dx + (dy > 0 ? dy * dy : 9 * dy * dy));
                return strength * std::clamp(1 - r, 0.0f, 1.0f);
            });
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {64, 32}, {56, 2.5f}, 2.5f); }, kWhite);
    return a;
}

PixelArt RingArt(Color color) {
    PixelArt a(128, 128);
    a.Glow([](Vector2 p) { return shape::Ring(p, {64, 64}, 46, 4); }, color, 12, 0.5f);
    a.Paint([](Vector2 p) { return shape::Ring(p, {64, 64}, 46, 4); }, color);
    return a;
}

/// A hit marker: a streak that shoots from the line down the lane, its head (the top of the
/// picture, the far end) bright, its tail fading towards the line. It lies flat on the face,
/// so only its length along the lane shows.
PixelArt Marker(Color color) {
    PixelArt a(64, 256);
    auto streak = [](Vector2 p) { return shape::RoundedBox(p, {32, 128}, {22, 124}, 10); };
    auto fade = [](Vector2 p) {
        float t = std::clamp(p.y / 256.0f, 0.0f, 1.0f);
        return t * t;
    };
    a.Paint(streak, color, [&](Vector2 p) { return 0.85f * fade(p); });
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {32, 128}, {7, 120}, 7); }, kWhite,
            [&](Vector2 p) { return fade(p); });
    return a;
}

PixelArt PauseIcon() {
    PixelArt a(64, 64);
    for (float x : {22.0f, 42.0f}) a.Paint([&](Vector2 p) { return shape::RoundedBox(p, {x, 32}, {6, 20}, 3); }, kWhite);
    return a;
}

PixelArt ContinueIcon() {
    PixelArt a(64, 64);
    a.Paint([](Vector2 p) { return shape::Triangle(p, {18, 10}, {18, 54}, {54, 32}) + 1; }, kWhite);
    return a;
}

/// An open ring with an arrowhead at its upper end, turning anticlockwise.
PixelArt RetryIcon() {
    PixelArt a(64, 64);
    const Vector2 c{32, 32};
    a.Paint([c](Vector2 p) {
        const float angle = std::atan2(p.y - c.y, p.x - c.x);  // the gap: from -20 to 40 degrees
        if (angle > -0.35f && angle < 0.70f) return 100.0f;
        return shape::Ring(p, c, 18, 3.5f);
    }, kWhite);
    // The arrowhead at the gap's end at 40 degrees, pointing along the turn.
    const Vector2 end{c.x + 18 * std::cos(0.70f), c.y + 18 * std::sin(0.70f)};
    const Vector2 along{std::sin(0.70f), -std::cos(0.70f)};  // clockwise tangent: back into the gap
    const Vector2 out{std::cos(0.70f), std::sin(0.70f)};
    a.Paint([=](Vector2 p) {
        return shape::Triangle(p, end + out * 9, end - out * 9, end + along * 11) + 0.5f;
    }, kWhite);
    return a;
}

/// An arrow pointing left.
PixelArt QuitIcon() {
    PixelArt a(64, 64);
    a.Paint([](Vector2 p) { return shape::Segment(p, {26, 32}, {54, 32}, 4.0f); }, kWhite);
    a.Paint([](Vector2 p) { return shape::Triangle(p, {8, 32}, {30, 14}, {30, 50}) + 0.5f; }, kWhite);
    return a;
}

/// A round button: a faint disc in a bright ring.
PixelArt ButtonRing() {
    PixelArt a(128, 128);
    a.Paint([](Vector2 p) { return shape::Circle(p, {64, 64}, 60); }, kWhite.WithAlpha(0.08f));
    a.Paint([](Vector2 p) { return shape::Ring(p, {64, 64}, 58, 3); }, kWhite.WithAlpha(0.9f));
    return a;
}

PixelArt Band(Color color) {
    PixelArt a(512, 96);
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {256, 48}, {256, 48}, 0); }, color,
            [](Vector2 p) {
                float t = std::fabs(p.x - 256) / 256;
                float u = std::fabs(p.y - 48) / 48;
                return (1 - t * t) * (0.75f - 0.35f * u);
            });
    for (float y : {6.0f, 90.0f})
        a.Paint([&](Vector2 p) { return shape::RoundedBox(p, {256, y}, {240, 1.5f}, 1.5f); }, kWhite.WithAlpha(0.9f));
    return a;
}

/// The play field's backdrop for a chart without a picture: deep blue rising to violet, with a
/// soft light behind the middle (drawn small; it is shown stretched and smooth). Bright, as
/// the background's dark cover dims it like a chart's picture.
PixelArt Backdrop() {
    PixelArt a(64, 64);
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {32, 32}, {32, 32}, 0); }, Color{0.12f, 0.16f, 0.42f});
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {32, 32}, {32, 32}, 0); }, Color{0.85f, 0.35f, 1.0f},
            [](Vector2 p) { return 0.55f * std::clamp(p.y / 64.0f, 0.0f, 1.0f); });
    a.Paint([](Vector2 p) { return shape::RoundedBox(p, {32, 32}, {32, 32}, 0); }, Color{0.45f, 0.75f, 1.0f},
            [](Vector2 p) {
                float dx = (p.x - 32) / 30, dy = (p.y - 30) / 24;
                return 0.5f * std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            });
    return a;
}

PixelArt Plain(int w, int h, Color c) {
    PixelArt a(w, h);
    a.Paint([&](Vector2 p) { return shape::RoundedBox(p, {w / 2.0f, h / 2.0f}, {w / 2.0f, h / 2.0f}, 0); }, c);
    return a;
}

std::shared_ptr<engine::Mesh> LaneMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Lanes";
    const float depth = g::kLaneDepth;
    const Vector3 corners[3] = {
        {0, g::kCircumradius, 0},                      // top
        {-g::kSideLength / 2, -g::kInradius, 0},       // lower left
        {g::kSideLength / 2, -g::kInradius, 0},        // lower right
    };
    // Each face runs from its edge back into the depth; its front faces the prism's axis.
    const int faces[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    const Color nearColor{0.62f, 0.78f, 1.0f, 0.20f}, farColor{0.62f, 0.78f, 1.0f, 0.0f};
    const Color railNear{0.80f, 0.90f, 1.0f, 0.55f}, railFar{0.80f, 0.90f, 1.0f, 0.0f};
    auto quad = [&](Vector3 a0, Vector3 b0, Color cn, Color cf) {
        auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        Vector3 back{0, 0, depth};
        mesh->vertices.insert(mesh->vertices.end(), {a0, b0, b0 + back, a0 + back});
        mesh->colors.insert(mesh->colors.end(), {cn, cn, cf, cf});
        mesh->uvs.insert(mesh->uvs.end(), {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}});
        mesh->triangles.insert(mesh->triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    };
    for (const auto& f : faces) quad(corners[f[0]], corners[f[1]], nearColor, farColor);
    // Bright rails along the prism's three long edges, a little inside each face.
    for (const auto& f : faces) {
        Vector3 a = corners[f[0]], b = corners[f[1]];
        Vector3 along = (b - a) * (0.035f / 1.0f);
        quad(a, a + along, railNear, railFar);
    }
    return mesh;
}

/// Moves `sprites` onto one shared texture.
void ShareOneTexture(std::initializer_list<PlayingArt::SpritePtr*> sprites, const char* name) {
    std::vector<Sprite> pictures;
    for (const PlayingArt::SpritePtr* s : sprites) pictures.push_back(**s);
    engine::SpriteAtlas atlas = engine::PackSprites(pictures, name);
    std::size_t i = 0;
    for (PlayingArt::SpritePtr* s : sprites) *s = std::make_shared<const Sprite>(std::move(atlas.sprites[i++]));
}

// Sounds, mono 44.1 kHz. A small deterministic noise source keeps every run identical.
constexpr int kRate = 44100;

struct Noise {
    std::uint32_t state = 0x2545F491u;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }
};

engine::ClipPtr Synth(const char* name, float seconds, const std::function<float(float t, Noise&)>& f) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    Noise noise;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float fade = std::min(1.0f, (seconds - t) * 200);  // no click at the end
        samples[i] = std::clamp(f(t, noise) * fade, -1.0f, 1.0f);
    }
    return engine::AudioClip::FromSamples(name, 1, kRate, std::move(samples));
}

constexpr float kTwoPi = 6.2831853f;

float Tone(float t, float hz, float decay) { return std::sin(kTwoPi * hz * t) * std::exp(-t / decay); }

engine::ClipPtr Arpeggio(const char* name, std::initializer_list<float> notes, float step, float tail) {
    std::vector<float> hz(notes);
    float seconds = step * static_cast<float>(hz.size()) + tail;
    return Synth(name, seconds, [=](float t, Noise&) {
        float v = 0;
        for (std::size_t i = 0; i < hz.size(); ++i) {
            float start = step * static_cast<float>(i);
            if (t < start) break;
            float u = t - start;
            v += 0.22f * (Tone(u, hz[i], 0.35f) + 0.4f * Tone(u, hz[i] * 2, 0.18f));
        }
        return v;
    });
}

}  // namespace

std::shared_ptr<const PlayingArt> PlayingArt::Make() {
    auto art = std::make_shared<PlayingArt>();
    const float barPpu = 64;
    art->tap = MakeSprite(BarNote(kTapColor), "Tap", barPpu);
    art->tapDouble = MakeSprite(BarNote(kDoubleColor), "Tap_Double", barPpu);
    art->drag = MakeSprite(DragNote(), "Drag", barPpu);
    art->flick = MakeSprite(FlickNote(), "Flick", barPpu);
    const float holdPpu = 102.0f / kHoldUnitsPerScale;
    art->hold = MakeSprite(HoldNote(kTapColor), "Hold", holdPpu, {0.5f, 0});
    art->holdDouble = MakeSprite(HoldNote(kDoubleColor), "Hold_Double", holdPpu, {0.5f, 0});
    art->triangleNote = MakeSprite(TriangleNote(kTriangleNoteColor), "TriangleNote", 40);
    art->triangleNoteDouble = MakeSprite(TriangleNote(kDoubleColor), "TriangleNote_Double", 40);

    Outline line = TriangleOutline(0.09f, 0.7f, 0.55f);
    art->judgmentTriangle = MakeSprite(line.art, "JudgmentTriangle", line.pixelsPerUnit, line.pivot);
    Outline tempo = TriangleOutline(0.05f, 0, 0);
    art->tempoLine = MakeSprite(tempo.art, "TempoLine", tempo.pixelsPerUnit, tempo.pivot);

    art->burstFlare = MakeSprite(Flare(kTapColor, 0.9f), "Burst_Perfect", 64, {0.5f, 0.25f});
    art->burstFlareDouble = MakeSprite(Flare(kDoubleColor, 0.9f), "Burst_Double", 64, {0.5f, 0.25f});
    art->burstFlareGood = MakeSprite(Flare(Color{0.45f, 1.0f, 0.55f}, 0.8f), "Burst_Good", 64, {0.5f, 0.25f});
    art->burstRing = MakeSprite(RingArt(kTapColor), "Burst_Ring", 64);
    art->burstRingDouble = MakeSprite(RingArt(kDoubleColor), "Burst_Ring_Double", 64);
    art->flickFlare = MakeSprite(Flare(kFlickColor, 0.9f), "Burst_Flick", 64, {0.5f, 0.25f});
    art->flickRing = MakeSprite(RingArt(kFlickColor), "Burst_Flick_Ring", 64);
    // 4 units across and 16 along the lane, from the marker's place forwards.
    art->markerTap = MakeSprite(Marker(kTapColor), "Click_Tap", 16, {0.5f, 0});
    art->markerFlick = MakeSprite(Marker(kFlickColor), "Click_Flick", 16, {0.5f, 0});
    // Everything drawn inside a triangle shares one texture, so that a triangle's tempo lines,
    // judgment lines, notes of every kind, markers and bursts draw as one batch.
    ShareOneTexture({&art->tap, &art->tapDouble, &art->drag, &art->flick, &art->hold, &art->holdDouble,
                     &art->triangleNote, &art->triangleNoteDouble, &art->judgmentTriangle, &art->tempoLine,
                     &art->burstFlare, &art->burstFlareDouble, &art->burstFlareGood, &art->burstRing,
                     &art->burstRingDouble, &art->flickFlare, &art->flickRing, &art->markerTap, &art->markerFlick},
                    "PlayField");

    art->pauseIcon = MakeSprite(PauseIcon(), "Pause_ToPause", 100);
    art->continueIcon = MakeSprite(ContinueIcon(), "Pause_ContinuePlaying", 100);
    art->retryIcon = MakeSprite(RetryIcon(), "Retry", 100);
    art->quitIcon = MakeSprite(QuitIcon(), "Quit", 100);
    art->buttonRing = MakeSprite(ButtonRing(), "ButtonRing", 100);
    art->panel = MakeSprite(Plain(8, 8, Color{0.03f, 0.04f, 0.08f, 0.86f}), "Panel", 100);
    art->barFill = MakeSprite(Plain(8, 8, kWhite), "Bar", 100);
    art->backdrop = Backdrop().ToTexture("Backdrop");
    art->bannerAP = MakeSprite(Band(kDoubleColor), "AP", 100);
    art->bannerFC = MakeSprite(Band(kTapColor), "FC", 100);
    art->lanes = LaneMesh();

    art->tapSound = Synth("Tap", 0.07f, [](float t, Noise& n) {
        return 0.55f * Tone(t, 1760, 0.012f) + 0.25f * Tone(t, 880, 0.02f) + (t < 0.004f ? 0.35f * n.Next() : 0.0f);
    });
    art->dragSound = Synth("Drag", 0.05f, [](float t, Noise&) { return 0.35f * Tone(t, 2637, 0.008f); });
    art->flickSound = Synth("Flick", 0.10f, [](float t, Noise& n) {
        float phase = kTwoPi * (900 * t + 7500 * t * t);  // a sweep rising from 900 Hz
        return 0.45f * std::sin(phase) * std::exp(-t / 0.035f) + 0.12f * n.Next() * std::exp(-t / 0.02f);
    });
    art->allPerfectJingle = Arpeggio("AP", {1046.5f, 1318.5f, 1568.0f, 2093.0f}, 0.12f, 0.6f);
    art->fullComboJingle = Arpeggio("FC", {784.0f, 1046.5f, 1318.5f}, 0.12f, 0.5f);
    return art;
}

}  // namespace tovarin::scenes
