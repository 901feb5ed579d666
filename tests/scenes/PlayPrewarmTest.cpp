// The play scene makes the chart's bursts and markers when the chart loads, so the play itself
// creates no pooled object.

#include <gtest/gtest.h>

#include "PlaySupport.h"
#include "chart/ChartLoader.h"
#include "engine/core/Engine.h"
#include "engine/pool/ObjectPool.h"
#include "judge/Stats.h"
#include "scenes/PlayingAssets.h"

using namespace playtest;

namespace {

// Dense/Ultra: two triangles, each with 40 taps 30 ms apart, 12 double taps, 30 flicks and
// drags 40 ms apart, holds and triangle notes, all within five seconds of a 6.5 s song: far more bursts and
// markers at once than the scene makes before a chart is known.
TEST(PlayScreen, ADenseChartMakesNoPooledObjectOnceLoaded) {
    auto runner = Runner(Scenario("Dense", 2, {{"frameRate", 120}, {"state", {{"isAutoPlay", true}}},
                                               {"until", {{"frames", 120 + 7 * 120}}}}));
    ASSERT_TRUE(runner);
    const auto assets = tovarin::scenes::PlayingAssets::Get();
    const auto pooled = [&] {
        engine::ObjectPool& pool = engine::ObjectPool::Of(runner->engine().activeScene());
        int n = pool.SpawnedCount();
        for (const auto& t : {assets->note, assets->target, assets->tempoLine, assets->burstTapPerfect,
                              assets->burstTapGood, assets->burstTapDoublePerfect, assets->burstTapDoubleGood,
                              assets->burstFlick, assets->markerTap, assets->markerFlick})
            n += pool.FreeCount(*t);
        return n;
    };
    int loaded = -1;
    int most = 0;
    while (runner->Step()) {
        if (ChartLoader::totalNotes == 0) continue;  // the triangles build in the frame after the load
        if (loaded < 0) loaded = pooled();
        most = std::max(most, pooled());
    }
    ASSERT_EQ(runner->ExitCode(), 0) << runner->report().message;
    EXPECT_GT(loaded, 0);
    EXPECT_EQ(most, loaded) << "objects made during the play";
    EXPECT_EQ(Stats::purePerfect, ChartLoader::totalNotes) << "every note was judged, with its burst";
}

}  // namespace
