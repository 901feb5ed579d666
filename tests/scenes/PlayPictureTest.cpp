// The play screen drawn by the real renderer (offscreen, Mesa's software renderer), at a fixed
// moment of the fixture chart "Picture": every note in view shows its kind's colour where the
// camera puts it, and the HUD's score and combo are drawn. Only that one frame is drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "GlTestSupport.h"
#include "PlaySupport.h"
#include "chart/ChartLoader.h"
#include "chart/NoteStatus.h"
#include "chart/TriangleLoader.h"
#include "engine/core/GameObject.h"
#include "engine/font/Font.h"
#include "engine/platform/SdlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace playtest;

namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr float kMoment = 1000;  // play-clock ms: six notes between 67 and 200 lane units away

enum class Look { Tap, Double, Drag, Flick, TriangleNote, TriangleNoteDouble };

/// The colours the note pictures are drawn in.
const std::map<Look, engine::Color>& Palette() {
    static const std::map<Look, engine::Color> p = {
        {Look::Tap, {0.35f, 0.85f, 1.0f}},          {Look::Double, {1.0f, 0.80f, 0.30f}},
        {Look::Drag, {1.0f, 0.45f, 0.78f}},         {Look::Flick, {1.0f, 0.42f, 0.22f}},
        {Look::TriangleNote, {0.72f, 0.52f, 1.0f}}, {Look::TriangleNoteDouble, {1.0f, 0.80f, 0.30f}},
    };
    return p;
}

Look LookOf(const NoteStatus& r) {
    switch (r.kind) {
        case NoteKind::Drag: return Look::Drag;
        case NoteKind::Flick: return Look::Flick;
        case NoteKind::TN: return r.isDoubled ? Look::TriangleNoteDouble : Look::TriangleNote;
        default: return r.isDoubled ? Look::Double : Look::Tap;
    }
}

float Distance(engine::Color a, engine::Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

/// The colour of the palette nearest to `c`, when it is close to one.
std::optional<engine::Color> NoteColour(engine::Color c) {
    std::optional<engine::Color> best;
    float bestDistance = 0.2f;
    for (const auto& [look, colour] : Palette())
        if (float d = Distance(c, colour); d < bestDistance) {
            bestDistance = d;
            best = colour;
        }
    return best;
}

std::unique_ptr<engine::SdlBackend> OffscreenBackend() {
    auto b = engine::test::MakeOffscreenBackend(kWidth, kHeight);
    // The frames before the moment are run but not drawn (software drawing is slow).
    if (b) b->wantsFrame = [] { return ChartLoader::runTime >= kMoment; };
    return b;
}

TEST(PlayPicture, NotesShowTheirKindWhereTheCameraPutsThemAndTheHudIsDrawn) {
    ASSERT_TRUE(engine::test::TestFont()) << "no UI font";
    auto backend = OffscreenBackend();
    ASSERT_TRUE(backend);
    auto runner = Runner(Scenario("Picture", 2, {{"frameRate", 100}, {"state", {{"isAutoPlay", true}}}}), kWidth,
                         kHeight, [&backend](int, int) -> std::unique_ptr<engine::Backend> { return std::move(backend); });
    ASSERT_TRUE(runner);
    while (ChartLoader::runTime < kMoment) ASSERT_TRUE(runner->Step()) << runner->report().message;
    auto picture = engine::Graphics::ReadPixels(nullptr);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), kWidth);

    engine::Scene& scene = runner->engine().activeScene();
    engine::Camera* camera = engine::Camera::main(scene);
    ASSERT_NE(camera, nullptr);
    auto triangles = scene.FindObjectsOfType<TriangleLoader>();
    ASSERT_EQ(triangles.size(), 1u);

    // Each note's picture around the point the camera projects its place to (a few pixels
    // either way: the white core line of a bar note runs through its middle).
    std::map<Look, int> seen;
    for (const NoteStatus* r : triangles[0]->NoteStatus) {
        if (!r->Note || r->kind == NoteKind::LN) continue;  // a hold's place is its near end
        const engine::Vector3 at = camera->WorldToScreenPoint(r->Note->transform().position());
        ASSERT_GT(at.z, 0);
        const Look look = LookOf(*r);
        const engine::Color want = Palette().at(look);
        int found = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
                if (auto c = NoteColour(picture->GetPixel(x, y)); c && Distance(*c, want) < 1e-3f) ++found;
            }
        EXPECT_GE(found, 3) << r->noteType << " note " << r->NoteID << (r->isDoubled ? " (double)" : "") << " at "
                            << at.x << ", " << at.y << " does not show its colour";
        ++seen[look];
    }
    EXPECT_EQ(seen[Look::Tap], 1);
    EXPECT_EQ(seen[Look::Double], 2) << "the two taps at 1250 ms";
    EXPECT_EQ(seen[Look::Drag], 1);
    EXPECT_EQ(seen[Look::Flick], 1);
    EXPECT_EQ(seen[Look::TriangleNote], 1);

    // Everything drawn inside the triangle (lines, notes of every kind, markers, bursts) shares
    // one texture, so that the renderer draws it in one batch however many notes are in view.
    std::set<const engine::Texture*> textures;
    for (const engine::SpriteRenderer* r : triangles[0]->gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
        if (r->sprite && r->sprite->texture) textures.insert(r->sprite->texture.get());
    EXPECT_EQ(textures.size(), 1u);

    // Note colours are where the notes are, not all over the field.
    int coloured = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) coloured += NoteColour(picture->GetPixel(x, y)) ? 1 : 0;
    EXPECT_LT(coloured, kWidth * kHeight / 50);

    // The HUD's texts are drawn: bright pixels inside the score's and the combo's boxes.
    for (const char* name : {"Score", "ComboCount"}) {
        engine::GameObject* g = scene.Find(name);
        ASSERT_NE(g, nullptr) << name;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const engine::Vector3& c : g->GetComponent<engine::RectTransform>()->GetWorldCorners()) {
            x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
        }
        int bright = 0;
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(kHeight, static_cast<int>(y1)); ++y)
            for (int x = std::max(0, static_cast<int>(x0)); x < std::min(kWidth, static_cast<int>(x1)); ++x) {
                engine::Color c = picture->GetPixel(x, y);
                bright += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f ? 1 : 0;
            }
        EXPECT_GT(bright, 20) << name << " shows no text";
    }
}

}  // namespace
