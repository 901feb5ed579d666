// The play screen's HUD as the player sees it on the screen shapes the game runs on: every
// element apart from the others and from the play field, its text whole inside its box, and
// the panels in the interface's language.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "PlaySupport.h"
#include "chart/TriangleLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "judge/Stats.h"
#include "scenes/PlayingAnimations.h"
#include "support/UiProbe.h"

using namespace playtest;

namespace {

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

std::string Describe(const engine::Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.xMin())) + ".." + std::to_string(static_cast<int>(r.xMax())) + ", " +
           std::to_string(static_cast<int>(r.yMin())) + ".." + std::to_string(static_cast<int>(r.yMax())) + ")";
}

engine::Rect Union(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::min(a.xMin(), b.xMin()), y0 = std::min(a.yMin(), b.yMin());
    return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}

/// The screen box of what `text` draws (its lines as laid out), from its box on the screen.
engine::Rect DrawnRect(const engine::Text& text, const engine::Rect& onScreen) {
    const engine::Rect local = text.rectTransform().rect();
    const engine::TextLayout& layout = text.Layout();
    if (layout.lines.empty() || local.width <= 0 || local.height <= 0) return onScreen;
    const float sx = onScreen.width / local.width, sy = onScreen.height / local.height;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::TextLine& line : layout.lines) {
        x0 = std::min(x0, line.topLeft.x), x1 = std::max(x1, line.topLeft.x + line.width);
        y0 = std::min(y0, line.topLeft.y - line.height), y1 = std::max(y1, line.topLeft.y);
    }
    return {onScreen.xMin() + (x0 - local.xMin()) * sx, onScreen.yMin() + (y0 - local.yMin()) * sy, (x1 - x0) * sx,
            (y1 - y0) * sy};
}

/// `r` grown by `scale` about the point `pivot` (0..1 of its size), as a scale of its object does.
engine::Rect Scaled(const engine::Rect& r, float scale, engine::Vector2 pivot) {
    const float w = r.width * scale, h = r.height * scale;
    return {r.xMin() + (r.width - w) * pivot.x, r.yMin() + (r.height - h) * pivot.y, w, h};
}

/// The screen box of triangle 0's judgment lines with their glow: the front face's corners
/// pushed half a lane unit outwards.
engine::Rect FieldRect(engine::Scene& s) {
    engine::Camera* cam = engine::Camera::main(s);
    auto triangles = s.FindObjectsOfType<TriangleLoader>();
    if (!cam || triangles.size() != 1) {
        ADD_FAILURE() << "no camera or not one triangle";
        return {};
    }
    constexpr float kGlow = 0.5f;
    float xMin = 1e9f, yMin = 1e9f, xMax = -1e9f, yMax = -1e9f;
    for (int side = 1; side <= 3; ++side) {
        for (float x : {-7.21f - 1.732f * kGlow, 7.21f + 1.732f * kGlow}) {
            const engine::Vector3 p = cam->WorldToScreenPoint(triangles[0]->Sides[side]->TransformPoint({x, -kGlow, 0}));
            xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
        }
    }
    return {xMin, yMin, xMax - xMin, yMax - yMin};
}

}  // namespace

TEST(PlayHud, ElementsStayApartAndClearOfThePlayFieldOnEveryScreenShape) {
    engine::test::TestFont();  // the game's own font measures the texts
    const std::vector<std::pair<int, int>> screens = {{1280, 720}, {1080, 1920}, {2560, 1080}, {1024, 768},
                                                      {768, 1024}, {1080, 2520}};
    for (auto [w, h] : screens) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        // A long title, the widest difficulty, a combo of four digits at the height of its pop,
        // and the hit feedback's accuracy and error bar.
        auto runner = Runner(Scenario("Full", 2, {{"frameRate", 120},
                                                  {"state", {{"isAutoPlay", true}, {"displayName", "EXTREME"}, {"showErrorBar", true},
                                                             {"chartDisplayName", "Clockwork Waltz of the Far Mountains"}}},
                                                  {"until", {{"frames", 200}}}}),
                             w, h);
        ASSERT_TRUE(runner);
        while (runner->engine().time().frameCount < 194 && runner->Step()) {
        }
        Stats::combo = 9999;
        Stats::score = 50'000'010;
        ASSERT_TRUE(runner->Step());
        engine::Scene& s = runner->engine().activeScene();

        struct Part {
            const char* name;
            engine::Rect rect;
        };
        std::vector<Part> parts;
        for (const char* name : {"jindutiao", "SongInfo", "DifficultyInfo", "DifficultyNumber", "Score", "OnPause",
                                 "ComboCount", "ComboLabel", "Accuracy", "HitErrorBar"}) {
            engine::GameObject* g = s.Find(std::string("Canvas/") + name);
            ASSERT_NE(g, nullptr) << name;
            // The box, and what its text draws where it runs beyond it.
            engine::Rect r = testsupport::ScreenRectOf(g, name);
            if (auto* text = g->GetComponent<engine::Text>()) {
                EXPECT_FALSE(text->Layout().lines.empty()) << name << " shows nothing of \"" << text->text() << "\"";
                r = Union(r, DrawnRect(*text, r));
            }
            // The combo at the largest of its pop, whatever the moment of this frame.
            if (std::string(name) == "ComboCount")
                r = Scaled(r, (1 + tovarin::scenes::kComboPop) / g->transform().localScale().x,
                           engine::FindRectTransform(*g)->pivot());
            parts.push_back({name, r});
        }
        parts.push_back({"play field", FieldRect(s)});

        const engine::Rect screen{0, 0, static_cast<float>(w), static_cast<float>(h)};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const engine::Rect& a = parts[i].rect;
            EXPECT_TRUE(a.xMin() >= 0 && a.yMin() >= 0 && a.xMax() <= screen.xMax() + 0.5f && a.yMax() <= screen.yMax() + 0.5f)
                << parts[i].name << " " << Describe(a) << " leaves the screen";
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(Overlap(a, parts[j].rect))
                    << parts[i].name << " " << Describe(a) << " overlaps " << parts[j].name << " " << Describe(parts[j].rect);
        }
    }
}

TEST(PlayHud, ThePauseAndErrorPanelsSpeakTheInterfacesLanguage) {
    // Every text of the pause panel (paused with Escape), and of the error panel, in Chinese;
    // the error's message names its file as data (ChartErrorTextTest checks its words).
    const auto expectChinese = [](engine::GameObject& panel, const char* what) {
        int texts = 0;
        for (engine::Text* t : panel.GetComponentsInChildren<engine::Text>(true)) {
            if (t->gameObject().name == "Message") {
                EXPECT_EQ(t->text().rfind("找不到曲目的音乐", 0), 0u) << t->text();
                continue;
            }
            ++texts;
            EXPECT_FALSE(t->text().empty()) << what << "/" << t->gameObject().name;
            EXPECT_EQ(std::find_if(t->text().begin(), t->text().end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }),
                      t->text().end())
                << what << "/" << t->gameObject().name << ": \"" << t->text() << "\"";
        }
        EXPECT_GT(texts, 0) << what;
    };
    auto paused = Runner(Scenario("Full", 2, {{"frameRate", 120}, {"events", {{{"frame", 200}, {"key", "Escape"}}}},
                                              {"until", {{"frames", 210}}}}));
    while (paused->Step()) {
    }
    engine::GameObject* panel = paused->engine().activeScene().Find("Canvas/PausePanel");
    ASSERT_NE(panel, nullptr) << "not paused";
    expectChinese(*panel, "PausePanel");

    auto broken = Runner(Scenario("NoMusic", 2, {{"frameRate", 120}, {"until", {{"frames", 130}}}}));
    while (broken->Step()) {
    }
    engine::GameObject* error = broken->engine().activeScene().Find("Canvas/ChartError");
    ASSERT_NE(error, nullptr) << "no error panel";
    expectChinese(*error, "ChartError");
}
