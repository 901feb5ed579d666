// The song wheel through the real scene: the tiles it builds, swipes on the right half of the
// screen, and the preview that follows the target.

#include <gtest/gtest.h>

#include "SelectWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "select/Chosen.h"
#include "select/ChosenTriangle.h"
#include "select/ReadChartList.h"
#include "state/StaticThings.h"

using namespace selecttest;

namespace {

ReadChartList& Wheel(SelectWorld& w) { return *w.scene().FindObjectOfType<ReadChartList>(); }

std::string PreviewName(SelectWorld& w) {
    auto* source = w.Find("PreviewMusic")->GetComponent<engine::AudioSource>();
    return source && source->clip() ? source->clip()->name() : "";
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
    SelectWorld open({.profile = ProfileWith(2)});
    EXPECT_EQ(Wheel(open).ChosenTriangles[2]->triangleID, 2);
    EXPECT_EQ(Wheel(open).chosenChapters[2].Name, "Song 2");
}

TEST(Wheel, FocusedTileStandsOnTheRightHalfInBothScreenShapes) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{1080, 2340}}) {
        SelectWorld w({.width = width, .height = height});
        w.Frame(120);
        const engine::Vector2 p = w.TilePoint(0);

        EXPECT_GT(p.x, width / 2.0f) << width << "x" << height;
        EXPECT_LT(p.x, static_cast<float>(width)) << width << "x" << height;
        EXPECT_GT(p.y, 0.0f);
        EXPECT_LT(p.y, static_cast<float>(height) * (height > width ? 0.45f : 1.0f)) << width << "x" << height;
    }
}
