// The song wheel through the real scene: the tiles it builds, swipes on the right half of the
// screen, and the preview that follows the target.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include "SelectWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/SongChooseArt.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/ReadChartList.h"
#include "shell/ToPlaying.h"
#include "engine/storage/JsonRecord.h"
#include "state/Settings.h"
#include "state/StaticThings.h"

using namespace selecttest;

namespace {

ReadChartList& Wheel(SelectWorld& w) { return *w.scene().FindObjectOfType<ReadChartList>(); }

/// Whether the preview source holds the preview of chart folder `path` and plays it.
bool Previewing(SelectWorld& w, const std::string& path) {
    auto* source = w.Find("PreviewMusic")->GetComponent<engine::AudioSource>();
    return source && source->clip() && source->clip() == Chosen::LoadPreview(path) && source->isPlaying();
}

/// Exactly the tile at `position` has the focus, and the chart, the song id, the panel's title
/// and the level all name its song.
void ExpectFocusOn(SelectWorld& w, int position, int songId, const std::string& chart, const std::string& title,
                   float level) {
    std::vector<int> focused;
    for (const ChosenTriangle* tile : Wheel(w).ChosenTriangles)
        if (tile->focused()) focused.push_back(tile->triangleNumber);
    EXPECT_EQ(focused, std::vector<int>{position});
    EXPECT_EQ(StaticThings::chosenSongID, songId);
    EXPECT_EQ(StaticThings::choosedChart, chart);
    EXPECT_EQ(w.TextOf("SongName"), title);
    EXPECT_EQ(w.TextOf("Canvas/Panel/TitleOfSong"), title);
    EXPECT_EQ(StaticThings::chartDisplayName, title);
    EXPECT_FLOAT_EQ(StaticThings::songLevel, level);
}

}  // namespace

TEST(Wheel, BuildsOneTilePerSongAndAHiddenLockedSongStandsForEntry13) {
    SelectWorld w;
    ReadChartList& wheel = Wheel(w);
    ASSERT_EQ(ReadChartList::ChoosenSongNumber, 5);
    ASSERT_EQ(wheel.ChosenTriangles.size(), 5u);
    EXPECT_EQ(wheel.chosenChapters[2].Name, "Unknown");
    EXPECT_EQ(wheel.ChosenTriangles[2]->triangleID, 13);
    EXPECT_EQ(wheel.ChosenTriangles[3]->triangleID, 3);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(wheel.ChosenTriangles[static_cast<std::size_t>(i)]->triangleNumber, i);
        EXPECT_EQ(wheel.ChosenTriangles[static_cast<std::size_t>(i)]->transform().parent()->gameObject().name, "Trianglespool");
    }
    // Unlocked, the hidden song stands for itself.
    SelectWorld open(Options{}.WithProfile(ProfileWith(2)));
    EXPECT_EQ(Wheel(open).ChosenTriangles[2]->triangleID, 2);
    EXPECT_EQ(Wheel(open).chosenChapters[2].Name, "Song 2");
}

TEST(Wheel, FocusedTileStandsOnTheRightHalfInBothScreenShapes) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1080, 2340}}) {
        SelectWorld w(Options{}.Size(width, height));
        w.Frame(120);
        const engine::Vector2 p = w.TilePoint(0);

        EXPECT_GT(p.x, width / 2.0f) << width << "x" << height;
        EXPECT_LT(p.x, static_cast<float>(width)) << width << "x" << height;
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, static_cast<float>(height) * (height > width ? 0.45f : 1.0f)) << width << "x" << height;
    }
}

TEST(Wheel, LongTileNamesShrinkThenEndWithAnEllipsisInsideTheirBoxClearOfTheLevel) {
    SelectWorld w;
    w.Frame(2);
    engine::Transform& tile = Wheel(w).ChosenTriangles[1]->transform();
    auto* title = tile.Find("Text/SongTitle")->gameObject().GetComponent<engine::Text>();
    auto* composer = tile.Find("Text/Composer")->gameObject().GetComponent<engine::Text>();
    auto* level = tile.Find("Text/Level")->gameObject().GetComponent<engine::Text>();
    ASSERT_TRUE(title && composer && level);
    level->SetText("12+");
    // The right end of a text's widest line and the left end of the level's, in world x.
    auto rightEnd = [](const engine::Text& t) {
        float x = -1e30f;
        for (const engine::TextLine& l : t.Layout().lines) x = std::max(x, l.topLeft.x + l.width);
        return t.transform().TransformPoint({x, 0, 0}).x;
    };
    const engine::TextLine& levelLine = level->Layout().lines.at(0);
    const float levelLeft = level->transform().TransformPoint({levelLine.topLeft.x, 0, 0}).x;

    struct Case {
        const char* name;
        bool cut;
    };
    for (const Case c : {Case{"Clockwork Waltz", false}, Case{"The Longest Name Any Chart Was Ever Given", true}}) {
        title->SetText(c.name);
        composer->SetText(c.name);
        for (const engine::Text* t : {title, composer}) {
            const engine::TextLayout& l = t->Layout();
            ASSERT_EQ(l.lines.size(), 1u) << c.name;
            EXPECT_LE(l.width, t->rectTransform().rect().width + 0.01f) << c.name;
            EXPECT_LT(rightEnd(*t), levelLeft) << c.name;
            EXPECT_EQ(l.cut, c.cut) << c.name;
        }
        EXPECT_LT(title->Layout().fontSize, static_cast<float>(title->fontSize)) << "shrunk before being cut: " << c.name;
    }
}

TEST(Wheel, OnTallScreensTilesStayWholeInTheirAreaBelowThePanelWithTheFocusInItsMiddle) {
    for (auto [width, height] : {std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1536, 2048}})
        for (int position : {0, 2, 4}) {
            SelectWorld w(Options{}.Size(width, height).Memory({position}));
            w.RunFor(5);  // the tiles' moves take 3.6 s
            const std::string at = std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(position);
            const engine::Camera* cam = engine::Camera::main();
            const engine::Rect area = cam->pixelRect();
            const engine::Rect panel = w.ScreenRect("3dUI/backPanel");
            EXPECT_LE(area.yMax(), panel.yMin()) << at;
            EXPECT_NEAR(w.TilePoint(position).y, area.y + area.height / 2, 2.0f) << at;

            int shown = 0;
            for (const ChosenTriangle* tile : Wheel(w).ChosenTriangles) {
                const float half = tovarin::scenes::SongChooseArt::kTileHeight / 2;
                const float top = cam->WorldToScreenPoint(tile->transform().TransformPoint({0, half, 0})).y;
                const float bottom = cam->WorldToScreenPoint(tile->transform().TransformPoint({0, -half, 0})).y;
                const bool inside = bottom >= area.yMin() - 1 && top <= area.yMax() + 1;
                const bool outside = top <= area.yMin() + 1 || bottom >= area.yMax() - 1;
                EXPECT_TRUE(inside || outside) << at << ": tile " << tile->triangleNumber << " cut by the area's edge";
                shown += inside ? 1 : 0;
            }
            EXPECT_GE(shown, 3) << at;
        }
}

TEST(Wheel, OnWideScreensTheCornerControlsStandOnABarAndTheFocusedRowFitsTheRightHalf) {
    auto contains = [](const engine::Rect& outer, const engine::Rect& inner) {
        return inner.xMin() >= outer.xMin() - 0.5f && inner.xMax() <= outer.xMax() + 0.5f && inner.yMin() >= outer.yMin() - 0.5f &&
               inner.yMax() <= outer.yMax() + 0.5f;
    };
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{2560, 1080}, std::pair{1024, 768}}) {
        SelectWorld w(Options{}.Size(width, height));
        w.Frame(2);
        const engine::Rect bar = w.ScreenRect("Canvas/TopBar");
        EXPECT_GE(bar.xMin(), width / 2.0f - 0.5f) << width << "x" << height << ": the panel's half stays clear";
        for (const char* control : {"Canvas/Back", "Canvas/Coins", "Canvas/Coins/Settings"})
            EXPECT_TRUE(contains(bar, w.ScreenRect(control))) << width << "x" << height << ": " << control;

        // The focused row, from the arrows to the tile's rank picture, fits the right half.
        w.RunFor(4);
        engine::Transform* rank = Wheel(w).ChosenTriangles[0]->transform().Find("Text/Rank");
        ASSERT_TRUE(rank);
        const std::array<engine::Vector3, 4> corners = rank->gameObject().GetComponent<engine::RectTransform>()->GetWorldCorners();
        const float rankRight = engine::Camera::main()->WorldToScreenPoint(corners[2]).x;
        EXPECT_LE(rankRight, static_cast<float>(width)) << width << "x" << height;
        EXPECT_GE(w.ScreenRect("Canvas/Right").xMin(), width / 2.0f) << width << "x" << height;
    }
    SelectWorld tall(Options{}.Size(1080, 1920));
    tall.Frame(2);
    EXPECT_FALSE(tall.Find("Canvas/TopBar")->activeSelf()) << "above the panel on tall screens, nothing passes under";
}

TEST(Wheel, VerticalSwipesOnTheRightHalfMoveOneSongPerSixthOfTheScreenHeight) {
    struct Case {
        float x, dy;
        int position;
    } cases[] = {
        {1500, 199, 0}, {1500, 200, 1}, {1500, 450, 2},  // 1200 px high: 200 px is one song
        {1500, -200, 0},                                 // down from the first song: held at it
        {500, 450, 0},                                   // the left half does not move the wheel
    };
    for (const Case& c : cases) {
        SelectWorld w(Options{}.Size(1920, 1200).Chapter(1));
        w.Drag({c.x, 300}, c.dy);
        w.Frame(2);
        EXPECT_EQ(Chosen::chosenNumber, c.position) << "x " << c.x << ", dy " << c.dy;
        EXPECT_EQ(StaticThings::ChosenMemory[1], c.position);
    }
}

TEST(Wheel, ASwipeCountsByTheHalfItBeganOn) {
    struct Case {
        engine::Vector2 from, to;
        int position;
    } cases[] = {
        {{500, 900}, {1500, 950}, 1},  // began on the left: slid over, it does not move the wheel
        {{1500, 300}, {500, 500}, 2},  // began on the right: measured wherever it ends
        {{1500, 300}, {500, 100}, 0},
    };
    for (const Case& c : cases) {
        SelectWorld w(Options{}.Size(1920, 1200).Chapter(1));
        w.Drag({1500, 300}, 200);  // an earlier swipe on the right: one song
        ASSERT_EQ(Chosen::chosenNumber, 1);
        w.Touch(0, engine::TouchPhase::Began, c.from);
        w.Frame();
        w.Touch(0, engine::TouchPhase::Moved, c.to);
        w.Frame();
        w.Touch(0, engine::TouchPhase::Ended, c.to);
        w.Frame(2);
        EXPECT_EQ(Chosen::chosenNumber, c.position) << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
        EXPECT_EQ(StaticThings::ChosenMemory[1], c.position);
    }
}

TEST(Wheel, ADragBeyondTheLastTilePreviewsTheLastSongAndHoldsThePositionThere) {
    // Chapter 1 has 8 songs; from position 6 a drag of three songs aims two beyond the last.
    SelectWorld w(Options{}.Size(1920, 1200).Chapter(1).Memory({0, 6, 0, 0}));
    ASSERT_EQ(Chosen::chosenNumber, 6);
    w.Touch(0, engine::TouchPhase::Began, {1500, 100});
    w.Frame();
    w.Touch(0, engine::TouchPhase::Moved, {1500, 700});
    w.Frame(3);  // held
    EXPECT_TRUE(Previewing(w, "Test/s14"));
    EXPECT_EQ(Chosen::chosenNumber, 7);
    w.Touch(0, engine::TouchPhase::Ended, {1500, 700});
    w.Frame(3);
    EXPECT_EQ(Chosen::chosenNumber, 7);
    EXPECT_EQ(StaticThings::chosenSongID, 14);
    EXPECT_EQ(StaticThings::choosedChart, "Test/s14");
}

TEST(Wheel, WhileADragHoldsTheWheelBeyondAnEndTheEndSongKeepsTheFocus) {
    // Chapter 1: positions 0 to 7, songs 5, 6, 8, 9, 10, 11, 12, 14. Three songs from 6 up, and
    // from 1 down, aim two beyond the ends.
    struct Case {
        int from;
        float dy;
        int at, song;
    } cases[] = {{6, 600, 7, 14}, {1, -600, 0, 5}};
    for (const Case& c : cases) {
        SelectWorld w(Options{}.Size(1920, 1200).Chapter(1).Memory({0, c.from, 0, 0}));
        w.Touch(0, engine::TouchPhase::Began, {1500, 700});
        w.Frame();
        w.Touch(0, engine::TouchPhase::Moved, {1500, 700 + c.dy});
        w.Frame(3);  // held
        const std::string chart = "Test/s" + std::to_string(c.song);
        ExpectFocusOn(w, c.at, c.song, chart, "Song " + std::to_string(c.song), 2.0f + (c.song == 14 ? 0.5f : 0.0f));
        EXPECT_TRUE(Previewing(w, chart));
        EXPECT_EQ(StaticThings::ChosenMemory[1], c.at);
    }
}

TEST(Wheel, ARememberedPositionBeyondTheChapterIsClampedAndEveryChoiceNamesTheFocusedSong) {
    // A stored position past the 8 songs of chapter 1 (a chapter shortened by a content
    // update), with another song's chart folder remembered beside it.
    {
        SelectWorld w(Options{}.Chapter(1).Memory({0, 12, 0, 0}).SongSelected("Test/s6"));
        w.Frame(2);
        EXPECT_EQ(Chosen::chosenNumber, 7);
        EXPECT_EQ(StaticThings::ChosenMemory[1], 7);
        ExpectFocusOn(w, 7, 14, "Test/s14", "Song 14", 2.5f);
        EXPECT_TRUE(Previewing(w, "Test/s14"));
    }
    // A drag two songs past the last, released, and Return on the next frame: the chart that
    // starts, its song id and the stored position are all the last song's.
    SelectWorld w(Options{}.Size(1920, 1200).Chapter(1).WithProfile(ProfileWith(2)).Memory({0, 6, 0, 0}));
    w.Touch(0, engine::TouchPhase::Began, {1500, 100});
    w.Frame();
    w.Touch(0, engine::TouchPhase::Moved, {1500, 700});
    w.Frame();
    w.Touch(0, engine::TouchPhase::Ended, {1500, 700});
    w.Frame();
    w.backend().Inject(engine::KeyEvent{engine::KeyCode::Return, true});
    w.Frame();
    ASSERT_FALSE(Chosen::CanStore) << "the chart did not start";
    EXPECT_EQ(StaticThings::ChosenMemory[1], 7);
    EXPECT_EQ(StaticThings::choosedChart, "Test/s14");
    EXPECT_EQ(StaticThings::chosenSongID, 14);
    EXPECT_EQ(w.TextOf("Canvas/Panel/TitleOfSong"), "Song 14");
    std::ifstream in(w.dataFolder() / "Settings.json");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto stored = engine::ParseRecord<Settings>(text, "Settings.json");
    ASSERT_TRUE(stored) << stored.error();
    EXPECT_EQ(stored->EachSongID.at(1), 7);
    EXPECT_EQ(stored->SongSelected, "Test/s14");
}

TEST(Wheel, TappingATileFocusesItAndTappingTheFocusedTileStartsTheChart) {
    SelectWorld w(Options{}.Chapter(1).WithProfile(ProfileWith(2)));
    w.Frame(120);  // the tiles in place
    w.Tap(w.TilePoint(2));
    w.Frame();
    EXPECT_EQ(Chosen::chosenNumber, 2);
    EXPECT_EQ(StaticThings::chosenSongID, 8);
    EXPECT_TRUE(Previewing(w, "Test/s8"));
    EXPECT_FALSE(w.Find("Canvas/Panel")->activeSelf());

    w.Frame(120);
    w.Tap(w.TilePoint(2));
    EXPECT_FALSE(Chosen::CanStore);
    EXPECT_TRUE(w.Find("Canvas/Panel")->activeSelf());
    EXPECT_TRUE(w.Find("Load")->GetComponent<ToPlaying>()->isTransitioning());
    w.Frame(170);  // 2 s to the cover's exit, 0.5 s more to the load
    EXPECT_EQ(w.scene().name(), "Playing");
    EXPECT_EQ(StaticThings::choosedChart, "Test/s8");
}

TEST(Wheel, TappingTheFocusedTileDoesNothingWhileItsDifficultyIsLocked) {
    SelectWorld w(Options{}.Chapter(1));  // first run: every song locked
    w.Frame(120);
    w.Tap(w.TilePoint(0));
    w.Frame();
    EXPECT_TRUE(Chosen::CanStore);
    EXPECT_FALSE(w.Find("Canvas/Panel")->activeSelf());
    EXPECT_FALSE(w.Find("Load")->GetComponent<ToPlaying>()->isTransitioning());
}

TEST(Wheel, ASwipeThatStartsOnATileIsNotATap) {
    SelectWorld w(Options{}.Size(1280, 720).Chapter(1));
    w.Frame(120);
    const engine::Vector2 second = w.TilePoint(1);
    w.Drag(second, 130);  // more than a sixth of 720 px: one song by swipe, not a tap on tile 1
    w.Frame();
    EXPECT_EQ(Chosen::chosenNumber, 1);
    w.Drag(w.TilePoint(3), 0);  // a tap
    w.Frame();
    EXPECT_EQ(Chosen::chosenNumber, 3);
}

TEST(Wheel, FocusingTheHiddenSongsStandInChoosesEntry13) {
    SelectWorld w(Options{}.Memory({2, 0, 0, 0}));
    w.Frame();
    EXPECT_EQ(Chosen::chosenNumber, 2);
    EXPECT_EQ(StaticThings::chosenSongID, 13);
    EXPECT_EQ(StaticThings::choosedChart, "Test/unknown");
    EXPECT_EQ(w.TextOf("SongName"), "Unknown");
    // Locked and hidden: no preview at the start.
    EXPECT_EQ(Chosen::SongSelected, nullptr);
}

TEST(Wheel, TheMouseWheelAndTheKeysStepTheFocusChooseADifficultyAndPlay) {
    SelectWorld w(Options{}.Chapter(1).WithProfile(ProfileWith(4)));
    auto scroll = [&](float dy) {
        w.backend().Inject(engine::MouseScrollEvent{{0, dy}});
        w.Frame(2);
    };
    auto key = [&](engine::KeyCode k) {
        w.backend().Inject(engine::KeyEvent{k, true});
        w.Frame();
        w.backend().Inject(engine::KeyEvent{k, false});
        w.Frame(2);
    };

    scroll(-2);  // two notches towards the end of the list
    EXPECT_EQ(Chosen::chosenNumber, 2);
    EXPECT_TRUE(Previewing(w, "Test/s8"));
    for (int i = 0; i < 3; ++i) scroll(0.4f);  // a touchpad: 1.2 notches back make one step
    EXPECT_EQ(Chosen::chosenNumber, 1);
    key(engine::KeyCode::UpArrow);
    key(engine::KeyCode::UpArrow);  // already at the first song
    EXPECT_EQ(Chosen::chosenNumber, 0);
    key(engine::KeyCode::DownArrow);
    w.Frame(30);
    EXPECT_EQ(Chosen::chosenNumber, 1) << "the step holds";

    key(engine::KeyCode::RightArrow);
    key(engine::KeyCode::RightArrow);
    EXPECT_EQ(Chosen::difficulty, 2);
    key(engine::KeyCode::LeftArrow);
    EXPECT_EQ(Chosen::difficulty, 1);

    key(engine::KeyCode::Return);
    EXPECT_FALSE(Chosen::CanStore);
    EXPECT_TRUE(w.Find("Load")->GetComponent<ToPlaying>()->isTransitioning());
    scroll(-1);  // the choice is frozen while the chart starts
    EXPECT_EQ(Chosen::chosenNumber, 1);
}
