// The main menu and the song chapter list through the real scenes, headless: their controls,
// the screens they open and when, the "coming soon" notice of screens not built yet, and
// their layout on a wide and a tall screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/SceneList.h"
#include "scenes/ScreenKit.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "story/ChapterChoose.h"
#include "support/UiProbe.h"

namespace {

using menutest::MenuWorld;

// The length of one frame at 60 per second, the unit in which the timing checks give their slack:
// 3 * kFrame is 0.05 s.
constexpr double kFrame = 1.0 / 60;
constexpr int kFixtureChapters = 3;

struct Screen {
    int width, height;
};
// Three wide shapes and two tall ones. A test takes height > width as tall, so 1024x768 counts as
// wide and 768x1024 as tall.
constexpr Screen kScreens[] = {{1280, 720}, {1080, 2340}, {1024, 768}, {768, 1024}, {2560, 1080}};

// Each edge may reach out by half a pixel, which takes up rounding: a card ending at 1280.4 still
// lies inside a screen 1280 wide.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f && inner.yMin() >= outer.yMin() - 0.5f &&
           inner.yMax() <= outer.yMax() + 0.5f;
}
// The boxes must cross by more than half a pixel on both axes, so neighbours that touch count as
// apart: with one ending at x 100 and the next starting at 99.6, the test 99.6 < 99.5 fails and
// there is no overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f && b.yMin() < a.yMax() - 0.5f;
}

/// Runs frames until the active scene is `name` or `limit` seconds have passed; the seconds taken.
double SecondsUntilScene(MenuWorld& w, const std::string& name, double limit) {
    // Measured on the engine's clock. A timeout is not reported: the result is then just about the
    // limit, so callers check the scene's name as well. A scene that is already active gives 0.
    const double start = engine::Time::time();
    while (w.scene().name() != name && engine::Time::time() < start + limit) w.Frame();
    return engine::Time::time() - start;
}

// Card objects are counted from 1 while chapter ids and the catalogue's list start at 0, hence the
// i - 1 where the two meet.
std::string CardPath(int i) { return "Chap/Chapters/Chapter" + std::to_string(i); }

TEST(ChapterScreen, MakesOneCardPerCatalogueChapterWithItsIdAndNames) {
    MenuWorld w("Chapter");
    w.RunFor(0.5);
    const auto& chapters = StaticThings::ChapterList.Chapters;
    // Stops the test here on a wrong count, because the loop indexes the list up to
    // kFixtureChapters - 1.
    ASSERT_EQ(static_cast<int>(chapters.size()), kFixtureChapters);
    for (int i = 1; i <= kFixtureChapters; ++i) {
        SCOPED_TRACE(CardPath(i));
        engine::GameObject* card = w.Find(CardPath(i));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetComponent<ChapterChoose>()->ID, i - 1);
        EXPECT_EQ(w.TextOf(CardPath(i) + "/SmallName"), chapters[static_cast<std::size_t>(i - 1)].SmallName);
        EXPECT_EQ(w.TextOf(CardPath(i) + "/BigName"), chapters[static_cast<std::size_t>(i - 1)].BigName);
    }
    // The loop cannot notice a card too many; asking for Chapter4 does.
    EXPECT_EQ(w.Find(CardPath(kFixtureChapters + 1)), nullptr);
}

TEST(ChapterScreen, AChapterClickOpensItsSongSelectionHalfASecondLaterAndRemembersTheChapterScreen) {
    MenuWorld w("Chapter");
    w.RunFor(0.6);
    // Taken before the click, so the times below count from the moment of the tap.
    const double clicked = engine::Time::time();
    w.Click(CardPath(2));
    EXPECT_EQ(StaticThings::chosenChapterID, 1);
    auto* camera = w.Find("Main Camera")->GetComponent<engine::Animator>();
    // The animator is asked only after a frame, which gives it a step in which to enter the state.
    w.Frame();
    EXPECT_TRUE(camera->IsInState("Push")) << "the camera pushes in";

    w.Click(CardPath(3));  // a second chapter during the fade changes nothing
    EXPECT_EQ(StaticThings::chosenChapterID, 1);

    while (engine::Time::time() < clicked + 0.5 - 2 * kFrame) w.Frame();
    // The loop above stops about two frames short of half a second, near 0.467 s, so the old scene
    // must still be active; the wait that follows then allows 0.2 s more for the change.
    EXPECT_EQ(w.scene().name(), "Chapter") << "not before 0.5 s";
    SecondsUntilScene(w, "SongChoose", 0.2);
    ASSERT_EQ(w.scene().name(), "SongChoose");
    EXPECT_NEAR(engine::Time::time() - clicked, 0.5, 3 * kFrame);
    EXPECT_EQ(w.scene().buildIndex(), 4);
    // The new scene has index 4 while SceneNum names the chapter screen: that is how the place the
    // player came from is remembered.
    EXPECT_EQ(StaticThings::SceneNum, tovarin::scenes::kChapterBuildIndex);
    // Asked again after the load, so a second click that took effect late would show here.
    EXPECT_EQ(StaticThings::chosenChapterID, 1);
}

TEST(ChapterScreen, BackAndEscapeReturnToTheMainMenuAfterOneSecond) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Back");
        MenuWorld w("Chapter");
        if (escape) {
            // The key goes down, a frame runs with it held, and only then is it released. That
            // frame passes before the measuring starts, and the slack of three frames covers it.
            w.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, true});
            w.Frame();
            w.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, false});
        } else {
            w.Click("Canvas/Back");
        }
        EXPECT_NEAR(SecondsUntilScene(w, "Main", 2), 1.0, 3 * kFrame);
        EXPECT_EQ(w.scene().name(), "Main");
    }
}

TEST(ChapterScreen, CardsFitAWideScreenAndScrollByDragOnATallOne) {
    for (const Screen screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        MenuWorld w("Chapter", screen.width, screen.height);
        const bool tall = screen.height > screen.width;
        w.RunFor(1.0);
        const engine::Rect full{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        const engine::Rect back = w.ScreenRect("Canvas/Back"), heading = w.ScreenRect("Canvas/Heading");
        EXPECT_TRUE(Inside(back, full));
        EXPECT_FALSE(Overlap(back, heading));
        int visible = 0;
        for (int i = 1; i <= kFixtureChapters; ++i) {
            const engine::Rect card = w.ScreenRect(CardPath(i));
            // Asked of each card, also of those beside the screen on a tall shape: the strip may
            // run out sideways but not up or down. Y grows upwards, so the heading's yMin is its
            // lower edge.
            EXPECT_GE(card.yMin(), 0) << i;
            EXPECT_LE(card.yMax(), heading.yMin()) << "card " << i << " under the heading";
            visible += Inside(card, full) ? 1 : 0;
        }
        const bool hint = w.Find("Canvas/Hint")->activeSelf();
        const engine::Rect first = w.ScreenRect(CardPath(1));
        if (tall) EXPECT_NEAR(first.x + first.width / 2, static_cast<float>(screen.width) / 2, 2) << "the first card starts in the middle";
        const float before = first.x;
        // A slow drag past half a card, with no flick to carry it on.
        w.Drag({static_cast<float>(screen.width) * 0.8f, static_cast<float>(screen.height) * 0.5f},
               {-static_cast<float>(screen.width) * 0.6f, 0}, 40);
        w.RunFor(1.0);
        const float moved = w.ScreenRect(CardPath(1)).x - before;
        if (tall) {
            EXPECT_LT(visible, kFixtureChapters) << "the strip is wider than a phone";
            EXPECT_TRUE(hint) << "the hint to swipe shows";
            EXPECT_LT(moved, -100) << "a drag scrolls the strip";
            // Cards count from 1, so a 0 left here means that no card came to rest within 2 pixels
            // of the middle.
            int centred = 0;
            for (int i = 1; i <= kFixtureChapters; ++i) {
                const engine::Rect card = w.ScreenRect(CardPath(i));
                if (std::abs(card.x + card.width / 2 - static_cast<float>(screen.width) / 2) < 2) centred = i;
            }
            EXPECT_EQ(centred, 2) << "and settles with the next card in the middle";
            for (int i = 1; i <= kFixtureChapters; ++i) {
                auto* dot = w.Find("Canvas/Pages/Dot" + std::to_string(i));
                ASSERT_NE(dot, nullptr) << "a dot per card";
                // Compares two truths, so it fails both when dot 2 is not fully opaque and when
                // another dot is.
                EXPECT_EQ(dot->GetComponent<engine::Image>()->color.a == 1, i == 2) << "only the middle card's dot is lit: " << i;
            }
        } else {
            EXPECT_EQ(visible, kFixtureChapters) << "every card on a wide screen";
            EXPECT_FALSE(hint);
            EXPECT_FALSE(w.Find("Canvas/Pages")->activeSelf());
            EXPECT_NEAR(moved, 0, 1) << "nothing to scroll";
        }
    }
}

TEST(MainMenu, ShowsThePlayersNameAndCoins) {
    Profile p = tovarin::FirstRunProfile(15);
    p.username = "Ada";
    p.coins = 1234;
    MenuWorld w("Main", 1280, 720, p);
    w.Frame();
    EXPECT_EQ(w.TextOf("Canvas/PlayerInfo/Username"), "Ada");
    EXPECT_EQ(w.TextOf("Canvas/PlayerInfo/Coins/Amount"), "1234");
}

TEST(MainMenu, ToChapterLoadsTheChapterListOneSecondAfterTheClick) {
    MenuWorld w("Main");
    w.Click("Canvas/ToChapter");
    w.Click("Canvas/ToChapter");  // a double tap starts one change
    // The window runs from 1 - 4/60 to 1 + 2/60, about 0.933 to 1.033 s. A timeout would return
    // about 2 s and fail here.
    EXPECT_NEAR(SecondsUntilScene(w, "Chapter", 2), 1.0 - kFrame, 3 * kFrame);
    EXPECT_EQ(w.scene().name(), "Chapter");
    EXPECT_TRUE(w.Toasts().empty());
}

TEST(MainMenu, AControlWhoseScreenIsNotBuiltShowsComingSoonAndStays) {
    for (const char* control : {"Canvas/ToPlots", "Canvas/ToSettings"}) {
        SCOPED_TRACE(control);
        MenuWorld w("Main");
        const std::string target = std::string(control) == "Canvas/ToPlots" ? "Plots" : "Settings";
        if (engine::Engine::Current().scenes().BuildIndexOf(target)) {  // built now: the control leads there
            w.Click(control);
            SecondsUntilScene(w, target, 2);
            EXPECT_EQ(w.scene().name(), target);
            continue;
        }
        w.Click(control);
        w.Frame();
        // Comparing the whole list checks the words and also that there is just one notice.
        EXPECT_EQ(w.Toasts(), std::vector<std::string>{"敬请期待"});
        w.Click(control);  // again while it shows: still one notice
        w.Frame();
        EXPECT_EQ(w.Toasts().size(), 1u);
        w.RunFor(3.5);
        EXPECT_EQ(w.scene().name(), "Main");
        EXPECT_TRUE(w.Toasts().empty()) << "the notice closes";
        w.Click("Canvas/ToChapter");  // and the other controls still work
        SecondsUntilScene(w, "Chapter", 2);
        EXPECT_EQ(w.scene().name(), "Chapter");
    }
}

/// The shown objects under `g` (itself left out) whose rectangles reach outside `card`, by name.
void CollectOutside(const engine::GameObject& g, const engine::Rect& card, std::vector<std::string>& outside) {
    // Walks the tree depth first. A hidden child is skipped with all that hangs under it; a child
    // without a RectTransform is not measured, but its own children still are.
    for (const engine::Transform* t : g.transform().children()) {
        const engine::GameObject& child = t->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (engine::FindRectTransform(child) && !Inside(testsupport::ScreenRectOf(&child, child.name), card))
            outside.push_back(child.name);
        // A one-line label's text fits its own box too, or it runs into its neighbours.
        const auto* label = child.GetComponent<engine::Text>();
        // Both widths are in the label's own units, so the half unit of slack is not a number of
        // screen pixels.
        if (label && label->horizontalOverflow == engine::HorizontalWrapMode::Overflow &&
            label->preferredWidth() > label->rectTransform().rect().width + 0.5f)
            outside.push_back(child.name + " text");
        // The card's rectangle goes down unchanged, so a grandchild is held to the card's edges
        // and not to its parent's.
        CollectOutside(child, card, outside);
    }
}

TEST(MainMenu, ControlsStayOnScreenAndApartOnWideAndTallScreens) {
    const std::vector<std::string> parts{"Canvas/Title/Logo", "Canvas/PlayerInfo", "Canvas/ToChapter", "Canvas/ToPlots",
                                         "Canvas/ToSettings"};
    for (const Screen screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        MenuWorld w("Main", screen.width, screen.height);
        w.Frame();
        const engine::Rect full{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const engine::Rect a = w.ScreenRect(parts[i]);
            EXPECT_TRUE(Inside(a, full)) << parts[i];
            // Four percent of the height is 28.8 pixels at 720 and 93.6 at 2340.
            EXPECT_GT(a.height, static_cast<float>(screen.height) * 0.04f) << parts[i] << " is large enough to read and tap";
            // Starting at i + 1 takes each pair once and does not set a part against itself: 10
            // pairs for the 5 parts.
            for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(Overlap(a, w.ScreenRect(parts[j]))) << parts[i] << " / " << parts[j];
        }
        // The companion as drawn (the character list places its figure) stays clear of the tagline
        // and of every control.
        const engine::Rect figure = w.ScreenRect("Canvas/Companion/Character");
        EXPECT_TRUE(Inside(figure, full));
        for (const std::string& part : parts) EXPECT_FALSE(Overlap(figure, w.ScreenRect(part))) << "companion / " << part;
        EXPECT_FALSE(Overlap(figure, w.ScreenRect("Canvas/Title/Tagline"))) << "companion / tagline";
        // Each card keeps its icon, texts and chevron inside its own edges.
        for (const char* card : {"Canvas/PlayerInfo", "Canvas/ToChapter", "Canvas/ToPlots", "Canvas/ToSettings"}) {
            std::vector<std::string> outside;
            // The names are gathered first and judged once, so a failure lists all the offenders
            // of a card together.
            CollectOutside(*w.Find(card), w.ScreenRect(card), outside);
            EXPECT_TRUE(outside.empty()) << card << ": " << testing::PrintToString(outside);
        }
        // A card's title keeps clear of the card's upper edge, the short settings card's too.
        const engine::Vector2 ref = tovarin::scenes::ReferenceOf(tovarin::scenes::ShapeOf(screen.width, screen.height),
                                                                 tovarin::scenes::kMenuReference);
        // Pixels per layout unit: the smaller of the two ratios, so the whole reference fits on
        // the screen. At 0.5 the gap asked for below is 8 pixels.
        const float units = std::min(static_cast<float>(screen.width) / ref.x, static_cast<float>(screen.height) / ref.y);
        for (const std::string card : {"Canvas/ToChapter", "Canvas/ToPlots", "Canvas/ToSettings"})
            EXPECT_GE(w.ScreenRect(card).yMax() - w.ScreenRect(card + "/Title").yMax(), 16 * units) << card;
    }
}

}  // namespace
