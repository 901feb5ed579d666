// The screen kit: named boxes land where the interface puts them, the main menu's layout keeps
// its parts apart and on the canvas in both shapes, pictures slice bordered sprites.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/Chapter.h"
#include "scenes/Main.h"
#include "scenes/Score.h"
#include "scenes/StartLayout.h"
#include "scenes/ScreenKit.h"
#include "support/SceneProbe.h"
#include "support/UiProbe.h"

namespace {

using namespace tovarin::scenes;
using engine::Rect;
using engine::Vector2;

// The comparisons are strict, so parts that merely share an edge don't overlap: spans 0 to 100 and
// 100 to 200 pass as apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
// Edges count as inside, so a part may reach right up to the border of its canvas.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
           inner.yMax() <= outer.yMax();
}

// Checks each box twice, by the arithmetic of RectIn and by the rect a real canvas gives an object
// made from it, so the plan tests below can rely on RectIn without building a scene.
TEST(ScreenKit, NamedBoxesCoverTheRectTheInterfaceGivesThem) {
    // The parent's centre is (500, 250), so this card is centred at (300, 300) and spans 150 to
    // 450 by 250 to 350. The "beside" cases follow from that: to the right with a gap of 10, a 50
    // x 50 box starts at x = 460 and, centred on the card's height, at y = 275.
    const UIBox card = At({-200, 50}, {300, 100});
    struct Case {
        const char* what;
        UIBox box;
        Rect expected;  // in a 1000 x 500 parent, origin lower left
    } cases[] = {
        {"centred", At({-200, 50}, {300, 100}), {150, 250, 300, 100}},
        {"pinned at the upper left", Pinned(Anchor::TopLeft, {20, -30}, {100, 40}), {20, 430, 100, 40}},
        {"pinned at the right edge", Pinned(Anchor::Right, {-10, 0}, {100, 40}), {890, 230, 100, 40}},
        {"pinned at the bottom", Pinned(Anchor::Bottom, {0, 10}, {200, 20}), {400, 10, 200, 20}},
        {"fill", Fill(), {0, 0, 1000, 500}},
        {"inset", Inset(10, 20, 30, 40), {10, 20, 960, 440}},
        {"span", Span({0.5f, 0}, {1, 0.5f}), {500, 0, 500, 250}},
        {"row with insets and pivot", Row(0.5f, 50).WithPivot(Anchor::BottomLeft).InsetX(160, 60).Moved({0, 2}), {160, 252, 780, 50}},
        {"column with insets", Column(0, 8).WithPivot(Anchor::Left).InsetY(18, 18).Moved({10, 0}), {10, 18, 8, 464}},
        {"row centred with insets", Row(1, 30).InsetX(100, 300), {100, 485, 600, 30}},
        {"beside, right", Beside(card, Side::Right, 10, {50, 50}), {460, 275, 50, 50}},
        {"beside, left", Beside(card, Side::Left, 10, {50, 50}), {90, 275, 50, 50}},
        {"beside, above", Beside(card, Side::Above, 5, {100, 20}), {250, 355, 100, 20}},
        {"beside, below", Beside(Pinned(Anchor::TopLeft, {20, -30}, {100, 40}), Side::Below, 5, {100, 20}), {20, 405, 100, 20}},
    };

    testsupport::SceneProbe probe("tovarin-kit");
    // The screen has the size of the parent assumed in the table, so screen pixels can be compared
    // directly with the expected units.
    probe.Start({.width = 1000, .height = 500, .content = testsupport::Fixture("select/content")});
    probe.Open("Empty");
    engine::GameObject& canvas = engine::CreateUIObject(probe.scene(), "Canvas");
    canvas.AddComponent<engine::Canvas>();
    std::vector<engine::GameObject*> made;
    // Objects are collected in the order of the table, since the loop below pairs them with their
    // cases by index. The frame after this lets the layout settle before any rect is read.
    for (const Case& c : cases) made.push_back(&UIObject(probe.scene(), c.what, canvas.transform(), c.box));
    probe.Frame();

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // RectIn must match by ==, while the laid-out rect gets a tolerance of a thousandth for
        // the rounding of its transforms.
        EXPECT_EQ(RectIn(c.box, {1000, 500}), c.expected) << c.what;
        const Rect shown = testsupport::ScreenRectOf(made[i], c.what);
        EXPECT_NEAR(shown.x, c.expected.x, 1e-3) << c.what;
        EXPECT_NEAR(shown.y, c.expected.y, 1e-3) << c.what;
        EXPECT_NEAR(shown.width, c.expected.width, 1e-3) << c.what;
        EXPECT_NEAR(shown.height, c.expected.height, 1e-3) << c.what;
    }
}

/// Each part on the canvas of `shape` (reference `wide` when wide) and apart from the others.
void ExpectApartAndOnCanvas(const std::string& screen, ScreenShape shape, Vector2 wide,
                            const std::vector<std::pair<const char*, UIBox>>& parts) {
    // A tall shape has a reference of its own, so the parts are measured in the units their plan
    // was made for.
    const Vector2 canvas = ReferenceOf(shape, wide);
    const std::string tag = screen + (shape == ScreenShape::Tall ? " tall " : " wide ");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Rect r = RectIn(parts[i].second, canvas);
        EXPECT_TRUE(Inside(r, {0, 0, canvas.x, canvas.y})) << tag << parts[i].first;
        // Starting at i + 1 tests each pair once and no part against itself: six parts give 15
        // pairs. A list of one part is therefore checked for its place on the canvas alone.
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(Overlap(r, RectIn(parts[j].second, canvas))) << tag << parts[i].first << " / " << parts[j].first;
    }
}

TEST(ScreenKit, MenuChapterAndTitlePartsStayApartAndOnTheCanvasInBothShapes) {
    for (ScreenShape shape : {ScreenShape::Wide, ScreenShape::Tall}) {
        const MainPlan main = PlanMain(shape);
        ExpectApartAndOnCanvas("main", shape, kMenuReference,
                               {{"title", main.title},
                                {"player", main.playerInfo},
                                {"companion", main.companion},
                                {"ToChapter", main.toChapter},
                                {"ToPlots", main.toPlots},
                                {"ToSettings", main.toSettings}});
        const ChapterPlan chapter = PlanChapter(shape);
        ExpectApartAndOnCanvas("chapters", shape, kMenuReference,
                               {{"back", chapter.back}, {"heading", chapter.heading}, {"hint", chapter.hint}, {"pages", chapter.pages}});
        const StartPlan start = PlanStart(shape);
        ExpectApartAndOnCanvas("title screen", shape, kStartReference,
                               {{"hint", start.hint},
                                {"wordmark", start.title},
                                {"enter", start.enter},
                                {"logout", start.logout},
                                {"quit", start.quit},
                                {"studio", start.studio}});
        // The dialogs sit inside the canvas; the agreement covers the policy card's foot.
        ExpectApartAndOnCanvas("title screen", shape, kStartReference, {{"policy", start.policyCard}});
        // Each card goes in a list of its own because it may lie over the controls and the other
        // card; a shared list would report that as overlap.
        ExpectApartAndOnCanvas("title screen", shape, kStartReference, {{"exit", start.exitCard}});
        const Vector2 canvas = ReferenceOf(shape, kStartReference);
        // Both rects are taken against the whole canvas, which puts them in the same coordinates;
        // RectIn with the card's size would place the agreement elsewhere.
        EXPECT_TRUE(Inside(RectIn(start.agreement, canvas), RectIn(start.policyCard, canvas)));
    }
    EXPECT_EQ(ShapeOf(1280, 720), ScreenShape::Wide);
    EXPECT_EQ(ShapeOf(1080, 1920), ScreenShape::Tall);
    // Equal sides count as wide, so a screen has to be higher than it is wide to get the tall
    // layout.
    EXPECT_EQ(ShapeOf(800, 800), ScreenShape::Wide);
}

TEST(ScreenKit, TitleBackgroundCoversAWideCanvasAndKeepsItsShape) {
    // The canvases are 16:9, about 21:9 and 4:3, so the picture has to cover both wider and
    // squarer shapes than the usual one.
    for (Vector2 canvas : {Vector2{1280, 720}, Vector2{1706.7f, 720}, Vector2{1280, 960}}) {
        const StartBackground b = PlanStartBackground(ScreenShape::Wide, canvas);
        EXPECT_GE(b.size.x, canvas.x - 1e-3f);
        EXPECT_GE(b.size.y, canvas.y - 1e-3f);
        // Together with the two size checks this asks for cropping instead of stretching: where
        // the proportions differ, one side must run past the canvas.
        EXPECT_NEAR(b.size.x / b.size.y, kStartBackgroundAspect, 1e-4);
        EXPECT_EQ(b.offset, Vector2{});
    }
    const StartBackground tall = PlanStartBackground(ScreenShape::Tall, {720, 1560});
    EXPECT_NEAR(tall.size.x / tall.size.y, kStartBackgroundAspect, 1e-4);
    EXPECT_GT(tall.size.x, 720) << "the emblem fills the width, the picture's sides run off the screen";
    // In the tall shape the picture is also moved up, whereas the wide one stays at a zero offset.
    EXPECT_GT(tall.offset.y, 0);
}

TEST(ScreenKit, ResultsCardPanelAndBackStayApartAndOnTheCanvasOnEveryShape) {
    // Covers the usual wide and upright screens, a very wide one, 4:3, a narrow upright one and a
    // square, where the choice of arrangement is closest.
    const std::pair<int, int> screens[] = {{1280, 720}, {1080, 1920}, {2560, 1080}, {1024, 768}, {720, 1600}, {800, 800}};
    for (auto [w, h] : screens) {
        const ScorePlan plan = PlanScore(w, h);
        const std::string tag = std::to_string(w) + "x" + std::to_string(h) + " ";
        // The canvas must have the proportions of the screen; only then does lying inside the
        // canvas mean lying inside the screen.
        EXPECT_NEAR(plan.canvas.x / plan.canvas.y, static_cast<float>(w) / static_cast<float>(h), 1e-3) << tag;
        // A place holds a centre and a scale, so the lower left corner is the centre less half the
        // scaled size. A 40 x 20 part at (100, 50) with scale 0.5 becomes 20 x 10 at (90, 45).
        auto rect = [](const ScorePlan::Place& p, Vector2 size) {
            return Rect{p.centre.x - size.x * p.scale / 2, p.centre.y - size.y * p.scale / 2, size.x * p.scale, size.y * p.scale};
        };
        const Rect parts[] = {rect(plan.card, kScoreCardSize), rect(plan.panel, kScorePanelSize), rect(plan.back, kScoreBackSize)};
        const Rect canvas{0, 0, plan.canvas.x, plan.canvas.y};
        for (std::size_t i = 0; i < std::size(parts); ++i) {
            // Failures name a part by its index: 0 is the card, 1 the panel, 2 the return control.
            EXPECT_TRUE(Inside(parts[i], canvas)) << tag << i;
            for (std::size_t j = i + 1; j < std::size(parts); ++j) EXPECT_FALSE(Overlap(parts[i], parts[j])) << tag << i << " / " << j;
        }
    }
}

TEST(ScreenKit, AScreenTurnedUprightTakesItsTallLayoutOnTheNextFrame) {
    testsupport::SceneProbe probe("tovarin-kit");
    probe.Start({.content = testsupport::Fixture("select/content"), .overlays = {testsupport::Fixture("menu")}});
    probe.Open("Main");
    probe.RunFor(1);  // after the controls' entrance
    const Rect wide = probe.ScreenRect("ToChapter");
    EXPECT_GT(wide.center().x, 640) << "wide: the controls stand right of the title";
    // The same component is read again after the turn, so the new layout has to change the
    // existing objects; rebuilding them would leave this pointer dangling.
    auto* logo = probe.Find("Canvas/Title/Logo")->GetComponent<engine::Text>();
    EXPECT_EQ(logo->alignment, engine::TextAnchor::MiddleLeft);

    probe.backend().SetScreenSize(1080, 1920);
    probe.Frame(2);
    const Rect tall = probe.ScreenRect("ToChapter");
    // 540 is the middle of the 1080 pixel width.
    EXPECT_NEAR(tall.center().x, 540, 1) << "tall: the controls are centred";
    // With 720 units across 1080 pixels, each unit takes 1.5 pixels, so a control 200 units wide
    // would show 300 pixels wide.
    EXPECT_GT(tall.width, wide.width) << "the canvas is 720 units wide on 1080 pixels";
    EXPECT_EQ(logo->alignment, engine::TextAnchor::MiddleCenter);
    const Rect toSettings = probe.ScreenRect("ToSettings");
    // The origin is at the lower left, so a negative yMin would mean the control runs off the
    // bottom.
    EXPECT_GE(toSettings.yMin(), 0) << "the lowest control stays on screen";
}

TEST(ScreenKit, AScreenTurnedUprightDuringTheEntranceEndsWithTheControlsAtTheirTallPlaces) {
    // Each call starts a fresh scene, so runs differ in nothing but the frame of the turn.
    auto controlsAfterTheEntrance = [](int turnAtFrame) {
        testsupport::SceneProbe probe("tovarin-kit");
        probe.Start({.content = testsupport::Fixture("select/content"), .overlays = {testsupport::Fixture("menu")}});
        probe.Open("Main");
        probe.Frame(turnAtFrame);
        probe.backend().SetScreenSize(1080, 1920);
        // A full second outlasts the entrance even when the turn comes on the first frame, so the
        // rects are read at rest.
        probe.RunFor(1);
        std::vector<Rect> rects;
        for (const char* control : {"ToChapter", "ToPlots", "ToSettings"}) rects.push_back(probe.ScreenRect(control));
        return rects;
    };
    // The reference run: at 60 frames a second, 90 frames are 1.5 s, so nothing is moving any more
    // when the screen turns.
    const std::vector<Rect> settled = controlsAfterTheEntrance(90);  // turned after the 0.35 s entrance
    // The entrance lasts about 21 frames, so these turns fall at its start, in its first third and
    // past its middle. An animation that kept its wide target would end away from the settled
    // places.
    for (int frame : {1, 6, 12}) {
        const std::vector<Rect> turned = controlsAfterTheEntrance(frame);
        for (std::size_t i = 0; i < settled.size(); ++i) {
            EXPECT_NEAR(turned[i].x, settled[i].x, 0.5f) << "turned at frame " << frame << ", control " << i;
            EXPECT_NEAR(turned[i].y, settled[i].y, 0.5f) << "turned at frame " << frame << ", control " << i;
        }
    }
}

TEST(ScreenKit, PicturesSliceBorderedSpritesAndTakeHitsOnlyWhenAsked) {
    testsupport::SceneProbe probe("tovarin-kit");
    probe.Start({.content = testsupport::Fixture("select/content")});
    probe.Open("Empty");
    // A default sprite has no border, which is what should make the picture Simple; the 8 unit
    // border of the other one should make it Sliced.
    auto plain = std::make_shared<const engine::Sprite>();
    engine::Sprite cornered;
    cornered.border = {8, 8, 8, 8};
    auto card = std::make_shared<const engine::Sprite>(cornered);

    // The last argument is left out here, so this also pins the default: a picture doesn't take
    // hits.
    engine::Image& a = Picture(probe.scene().CreateGameObject("A"), plain, palette::kGold);
    EXPECT_EQ(a.type, engine::Image::Type::Simple);
    EXPECT_FALSE(a.raycastTarget);
    EXPECT_EQ(a.color, palette::kGold);
    engine::Image& b = Picture(probe.scene().CreateGameObject("B"), card, palette::kGlass, Hits::Take);
    EXPECT_EQ(b.type, engine::Image::Type::Sliced);
    EXPECT_TRUE(b.raycastTarget);
    // A null sprite is allowed and leaves the image's optional empty rather than holding a null
    // pointer.
    engine::Image& c = Picture(probe.scene().CreateGameObject("C"), nullptr, palette::kInk);
    EXPECT_FALSE(c.sprite.has_value());
}

}  // namespace
