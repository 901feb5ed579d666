/*
 * Checks how a TriangleLoader turns one chart entry into note records, positions, speed segments
 * and tempo lines. Most cases hand chart JSON to a PlayWorld and run one frame, because the build
 * happens in that frame; the loader's lists are read afterwards. The last case calls BuildFrom
 * directly on structs filled by hand. An entry needs more than three items, notes and events
 * together, to survive in a scene, so short charts are padded with events. ChartLoader::totalNotes
 * and StaticThings::speed are static, which is why the case without a PlayWorld sets and resets
 * them itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chart/ChartLoader.h"
#include "chart/TriangleLoader.h"
#include "engine/render/Renderer.h"
#include "state/StaticThings.h"
#include "support/PlayWorld.h"

namespace {

// Scans the list because it is sorted by time, so a NoteID is no index into it. Returns null for a
// number that was not built; callers that dereference at once must know from their chart that the
// record exists.
const NoteStatus* ById(const TriangleLoader& t, int id) {
    for (const NoteStatus* r : t.NoteStatus)
        if (r->NoteID == id) return r;
    return nullptr;
}

// Events that change nothing, so that an entry with few notes counts as more than three items.
constexpr const char* kIdle = R"({"eventType":"Idle"},{"eventType":"Idle"},{"eventType":"Idle"})";

// Keeps the order of TempoLines, so comparing the result also checks that the lines come out in
// ascending time.
std::vector<float> LineTimes(const TriangleLoader& t) {
    std::vector<float> out;
    for (const NoteStatus* l : t.TempoLines) out.push_back(l->hitTime);
    return out;
}

TEST(TriangleBuild, RecordsTakeTheirSideTypeAndNumberFromTheLists) {
    test::PlayWorld w;
    TriangleLoader& t = w.AddTriangle(test::OneTriangle(R"(
        "notesLeft":[{"hitTime":300,"noteType":"Flick","hitSide":"Right","hitLocationX":1.5}],
        "notesRight":[{"hitTime":200,"noteType":"LN","holdTime":500}],
        "notesDown":[{"hitTime":400,"noteType":"Tap","holdTime":500}],
        "trNotes":[{"hitTime":100,"hitSide":"Left","noteType":"Tap"},{"hitTime":110,"hitSide":"Down"},
                   {"hitTime":120,"hitSide":"up"},{"hitTime":130,"hitSide":"Right"}])"));
    w.Frame();
    ASSERT_TRUE(t.isBuilt());
    // Numbered down, left, right, then triangle notes (only those built); sorted by time.
    ASSERT_EQ(t.NoteStatus.size(), 5u);
    std::vector<int> order;
    for (const NoteStatus* r : t.NoteStatus) order.push_back(r->NoteID);
    // The times in this order are 110, 130, 200, 300 and 400. The triangle notes at 100 (Left,
    // with a noteType) and 120 (lower-case "up") get no record and use up no number, so Down and
    // Right become 3 and 4.
    EXPECT_EQ(order, (std::vector<int>{3, 4, 2, 1, 0}));
    const NoteStatus& down = *ById(t, 0);
    EXPECT_EQ(down.hitSide, 1);
    EXPECT_EQ(down.holdTime, 0) << "a Tap's holdTime is not read";
    EXPECT_EQ(ById(t, 1)->hitSide, 0) << "notesLeft is side 0 whatever its hitSide says";
    EXPECT_EQ(ById(t, 1)->positionX, 1.5f);
    EXPECT_EQ(ById(t, 2)->hitSide, 2);
    EXPECT_EQ(ById(t, 2)->holdTime, 500);
    EXPECT_EQ(ById(t, 3)->noteType, "TN");
    EXPECT_EQ(ById(t, 3)->hitSide, 1);
    EXPECT_EQ(ById(t, 4)->hitSide, 2);
    // Counts the built records, not the seven notes in the chart.
    EXPECT_EQ(ChartLoader::totalNotes, 5);
}

TEST(TriangleBuild, LanePositionsHoldScalesAndSpeedSegments) {
    test::PlayWorld w;
    TriangleLoader& plain = w.AddTriangle(test::OneTriangle(R"("notesDown":[
        {"hitTime":1000,"noteType":"LN","holdTime":500},{"hitTime":1100,"noteType":"Tap"},{"hitTime":1200,"noteType":"Tap"},
        {"hitTime":1300,"noteType":"Tap"}])"));
    w.Frame();
    const NoteStatus& hold = *ById(plain, 0);
    // A note at 1000 ms lands at 1000 * 2/3 = 666.6667, and the hold's end at 1500 ms lands at
    // 1000.
    EXPECT_NEAR(hold.positionZ, 666.6667f, 1e-3f);
    EXPECT_NEAR(hold.holdScale, 104.985f, 1e-3f);
    EXPECT_NEAR(hold.endPosition, 1000.0f, 1e-3f);
    ASSERT_EQ(plain.FunctionList.size(), 1u);
    EXPECT_EQ(plain.FunctionList[0].startTime, 10);

    test::PlayWorld w2;
    // The two X events are there to bring the entry to four items; only SpeedFactor adds a
    // segment.
    TriangleLoader& fast = w2.AddTriangle(test::OneTriangle(R"("notesDown":[{"hitTime":3000,"noteType":"Tap"}],
        "events":[{"eventType":"SpeedFactor","startTime":2000,"startValue":2,"endValue":3},
                  {"eventType":"X","startTime":0},{"eventType":"X","startTime":0}])"));
    w2.Frame();
    ASSERT_EQ(fast.FunctionList.size(), 2u);
    EXPECT_EQ(fast.FunctionList[1].k, 2) << "the factor is startValue; endValue is ignored";
    // The offset joins the segments without a jump: at 2000 ms the second gives 2 * 2000 - 2000 =
    // 2000, the same as factor 1. The note at 3000 ms gives 2 * 3000 - 2000 = 4000, and 4000 * 2/3
    // is the 2666.67 below.
    EXPECT_EQ(fast.FunctionList[1].b, -2000);
    EXPECT_NEAR(fast.NoteStatus[0]->positionZ, 2666.67f, 1e-2f);
    // The start time picks the segment: a 500 ms hold at 3000 ms falls under factor 2 and is twice
    // as long as in the plain chart.
    EXPECT_NEAR(fast.SelfHoldingScale(500, 3000), 2 * 104.985f, 1e-3f);
}

TEST(TriangleBuild, SmallEntriesAreDestroyedButTheirNotesStillCount) {
    test::PlayWorld w;
    const std::string two = R"({"notesLeft":[{"hitTime":500,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],
        "events":[{"eventType":"X"},{"eventType":"Y"}]})";
    const std::string four = R"({"notesLeft":[{"hitTime":500,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],
        "events":[{"eventType":"Nope"},{"eventType":"Nope"},{"eventType":"Nope"}]})";
    const std::string chart = R"({"charts":[)" + two + "," + four + R"(],"timingPoints":[]})";
    // Both loaders get the same chart text; the second argument picks the entry.
    TriangleLoader& small = w.AddTriangle(chart, 0);
    TriangleLoader& kept = w.AddTriangle(chart, 1);
    // The handle turns false once its object is destroyed. The reference `small` must not be used
    // after the frame, so the check goes through the handle.
    engine::Handle<engine::GameObject> smallObject(&small.gameObject());
    w.Frame();
    EXPECT_FALSE(smallObject) << "2 events and 1 note: removed at the end of the frame";
    EXPECT_TRUE(kept.isBuilt()) << "1 note and 3 events (of a type that is ignored) stay";
    EXPECT_EQ(ChartLoader::totalNotes, 2);
    EXPECT_EQ(kept.transform().localPosition(), (engine::Vector3{50, 50, 0})) << "triangles after the first start at (50, 50)";
    EXPECT_EQ(kept.GetComponent<engine::SortingGroup>()->sortingOrder, 1);
}

TEST(TriangleBuild, NotesAtExactlyTheSameTimeAreMarkedDouble) {
    struct Case {
        const char* name;
        const char* members;
        // The two flags differ in the drag case: both notes are doubled, but isExistSameSide is
        // set on the Tap and not on the Drag.
        std::vector<std::pair<bool, bool>> expected;  // (isDoubled, isExistSameSide) by NoteID
    };
    const Case cases[] = {
        {"taps on sides 0 and 2", R"("notesLeft":[{"hitTime":1000,"noteType":"Tap"}],"notesRight":[{"hitTime":1000,"noteType":"Tap"}])",
         {{true, false}, {true, false}}},
        {"two taps on side 1", R"("notesDown":[{"hitTime":1000,"noteType":"Tap"},{"hitTime":1000,"noteType":"Tap"}])",
         {{true, true}, {true, true}}},
        {"drag beside a tap on side 1", R"("notesDown":[{"hitTime":1000,"noteType":"Drag"},{"hitTime":1000,"noteType":"Tap"}])",
         {{true, false}, {true, true}}},
        {"half a millisecond apart", R"("notesDown":[{"hitTime":1000,"noteType":"Tap"},{"hitTime":1000.5,"noteType":"Tap"}])",
         {{false, false}, {false, false}}},
        {"triangle note counts too", R"("notesLeft":[{"hitTime":1000,"noteType":"LN","holdTime":100}],"trNotes":[{"hitTime":1000,"hitSide":"Up"}])",
         {{true, true}, {true, false}}},
    };
    for (const Case& c : cases) {
        test::PlayWorld w;
        // With the three idle events, a case of two notes has five items and is kept.
        TriangleLoader& t = w.AddTriangle(test::OneTriangle(std::string(c.members) + R"(,"events":[)" + kIdle + "]"));
        w.Frame();
        for (std::size_t id = 0; id < c.expected.size(); ++id) {
            const NoteStatus* r = ById(t, static_cast<int>(id));
            ASSERT_NE(r, nullptr) << c.name;
            EXPECT_EQ(r->isDoubled, c.expected[id].first) << c.name << " note " << id;
            EXPECT_EQ(r->isExistSameSide, c.expected[id].second) << c.name << " note " << id;
        }
    }
}

TEST(TriangleBuild, TempoLinesFollowTheTimingPointsUpToTheLastNote) {
    struct Case {
        const char* name;
        std::string members, timing;
        std::vector<float> lines;
    };
    const std::string lastAt2100 = R"("notesDown":[{"hitTime":2100,"noteType":"Tap"}])";
    // The leading comma lets the idle events follow an Alpha event in the same array.
    const std::string idle = std::string(",") + kIdle;
    // The spacing is 60000 / bpm * beat: 500 ms for 120 and 1, 2000 ms for 120 and 4, 1000 ms for
    // 60 and 1. Where the second tempo takes over at 4000, that time appears once.
    const Case cases[] = {
        {"one tempo", lastAt2100 + R"(,"events":[)" + kIdle + "]", R"([{"bpm":120,"beat":1,"time":0}])", {0, 500, 1000, 1500, 2000}},
        {"two tempos", R"("notesDown":[{"hitTime":6000,"noteType":"Tap"}],"events":[)" + std::string(kIdle) + "]",
         R"([{"bpm":120,"beat":4,"time":0},{"bpm":60,"beat":1,"time":4000}])", {0, 2000, 4000, 5000}},
        {"hidden by the first alpha event", lastAt2100 + R"(,"events":[{"eventType":"Alpha","startTime":0})" + idle + "]",
         R"([{"bpm":120,"beat":1,"time":0}])", {}},
        {"an alpha event that shows the triangle", lastAt2100 + R"(,"events":[{"eventType":"Alpha","startTime":0,"endValue":1})" + idle + "]",
         R"([{"bpm":120,"beat":1,"time":0}])", {0, 500, 1000, 1500, 2000}},
        {"no notes", R"("events":[)" + std::string(kIdle) + R"(,{"eventType":"Idle"}])", R"([{"bpm":120,"beat":1,"time":0}])", {}},
    };
    for (const Case& c : cases) {
        test::PlayWorld w;
        TriangleLoader& t = w.AddTriangle(test::OneTriangle(c.members, c.timing));
        w.Frame();
        ASSERT_TRUE(t.isBuilt()) << c.name;
        EXPECT_EQ(LineTimes(t), c.lines) << c.name;
        // Tempo lines have their own numbering from 0, apart from the numbers of the notes.
        for (std::size_t i = 0; i < t.TempoLines.size(); ++i) EXPECT_EQ(t.TempoLines[i]->NoteID, static_cast<int>(i));
        if (!t.TempoLines.empty()) {
            EXPECT_EQ(t.TempoLines[0]->positionZ, 0) << c.name << ": the line at 0 keeps position 0";
        }
    }
}

TEST(TriangleBuild, BuildFromWorksWithoutAScene) {
    // No PlayWorld sets the speed here; 100 gives the same 666.6667 for 1000 ms as the scene
    // cases.
    StaticThings::speed = 100;
    ChartsParent chart;
    chart.charts.emplace_back();
    // One note and no events would be too few for an entry in a scene, yet BuildFrom still reports
    // it as built.
    chart.charts[0].notesLeft.push_back(NoteList{1000, 0, 0, "Tap", ""});
    chart.timingPoints.push_back(TimingPoints{120, 1, 0});
    TriangleLoader t;
    t.BuildFrom(chart);
    ASSERT_TRUE(t.isBuilt());
    EXPECT_NEAR(t.NoteStatus[0]->positionZ, 666.6667f, 1e-3f);
    EXPECT_EQ(LineTimes(t), (std::vector<float>{0, 500}));
    // Static values outlive the test, so they are put back for whatever runs next in the process.
    StaticThings::ResetStatics();
    ChartLoader::ResetStatics();
}

}  // namespace
