/*
 * Checks how chart JSON turns into records and back, and which charts are refused. ParseChart
 * returns the chart or an error, while ValidateChart returns the problem as text, empty when there
 * is none; the refusal table sends each text through both, so they have to agree. Most limits
 * concern time: notes, hold ends and tempo lines may not lie before the triangle's earliest speed
 * segment, which starts at 10 ms unless an event sets an earlier one. The last test holds the
 * counterparts, charts close to those limits that must pass.
 */
#include <gtest/gtest.h>

#include <string>

#include "chart/ChartCheck.h"
#include "chart/ChartRecords.h"
#include "engine/core/Log.h"

using tovarin::ParseChart;
using tovarin::ValidateChart;

namespace {

TEST(ChartRecords, MissingKeysKeepTheirDefaults) {
    auto chart = ParseChart(
        R"({"charts":[{"notesLeft":[{"hitTime":100}],"notesRight":[],"notesDown":[],"trNotes":[],
            "events":[{"eventType":"X","startTime":5}]}],"timingPoints":[{"bpm":120,"beat":1}]})",
        "Charts/T/Easy");
    // An ASSERT, because the lines below reach into the chart and there is none to read after a
    // failed parse.
    ASSERT_TRUE(chart.ok()) << chart.error();
    EXPECT_TRUE(chart->CanPause) << "a chart without CanPause allows pausing";
    EXPECT_EQ(chart->charts[0].events[0].easingType, "Linear");
    EXPECT_EQ(chart->charts[0].events[0].ease, engine::Ease::Linear);
    EXPECT_EQ(chart->timingPoints[0].time, 20.0f) << "a timing point without time begins at 20 ms";
    // A note without a type is kept with an empty one; the parse doesn't reject it.
    EXPECT_EQ(chart->charts[0].notesLeft[0].noteType, "");
}

TEST(ChartRecords, KeyOrderPutsNotesRightBeforeNotesDown) {
    ChartsParent c;
    // One empty triangle, so that the keys of an entry appear in the text as well as those of the
    // chart.
    c.charts.emplace_back();
    const std::string text = engine::ToJson(c);
    EXPECT_EQ(text, R"({"CanPause":true,"charts":[{"notesLeft":[],"notesRight":[],"notesDown":[],"trNotes":[],"events":[]}],"timingPoints":[]})");
    TriangleEvents e;
    // Only the easing's name is written. The resolved ease has no key, so it has to be worked out
    // again from the name after reading.
    EXPECT_EQ(engine::ToJson(e),
              R"({"startTime":0.0,"endTime":0.0,"startValue":0.0,"easingType":"Linear","endValue":0.0,"eventType":""})");
}

// Names are matched with their case: OutBack is known, outback is not.
TEST(ChartRecords, EasingsResolveOnceAndUnknownNamesEaseLinearlyWithOneWarning) {
    engine::LogCapture log;
    auto chart = ParseChart(R"({"charts":[{"notesLeft":[],"notesRight":[],"notesDown":[],"trNotes":[],"events":[
            {"eventType":"X","easingType":"OutBack"},{"eventType":"X","easingType":"outback"},
            {"eventType":"Y","easingType":"Wobble"}]}],"timingPoints":[]})",
                            "Charts/T/Hard");
    ASSERT_TRUE(chart.ok()) << chart.error();
    const auto& ev = chart->charts[0].events;
    EXPECT_EQ(ev[0].ease, engine::Ease::OutBack);
    EXPECT_EQ(ev[1].ease, engine::Ease::Linear);
    EXPECT_EQ(ev[2].ease, engine::Ease::Linear);
    // Two names are unknown, outback and Wobble, but the chart gets a single warning that carries
    // its path.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Charts/T/Hard")) << log.Text();
    EXPECT_TRUE(log.Contains("\"outback\"")) << log.Text();
}

// The text is a std::string and not a literal because some cases are put together from pieces.
struct BadChart {
    const char* name;
    std::string text;
    const char* fragment;  // part of the expected message
};

TEST(ChartCheck, RefusesChartsOutsideTheLimitsWithAMessageNamingTheFileAndThePlace) {
    // All four note lists, empty, so that the entry built from it lacks nothing but its events.
    const std::string lane = R"("notesLeft":[],"notesRight":[],"notesDown":[],"trNotes":[])";
    const BadChart cases[] = {
        {"not JSON", "{\"charts\": [", "line 1"},
        {"not an object", "[1,2]", "not a JSON object"},
        {"no charts", R"({"timingPoints":[]})", "\"charts\" is missing"},
        {"no timing points", R"({"charts":[]})", "\"timingPoints\" is missing"},
        {"entry without events", R"({"charts":[{)" + lane + R"(}],"timingPoints":[]})", "charts[0] has no \"events\""},
        {"wrong type", R"({"charts":[{"notesLeft":[{"hitTime":"soon"}],"notesRight":[],"notesDown":[],"trNotes":[],"events":[]}],"timingPoints":[]})",
         "charts[0].notesLeft[0].hitTime"},
        {"note before the first segment", R"({"charts":[{"notesLeft":[],"notesRight":[],"notesDown":[{"hitTime":5,"noteType":"Tap"}],"trNotes":[],"events":[]}],"timingPoints":[]})",
         "charts[0].notesDown[0].hitTime 5 lies before the earliest speed segment of triangle 0 (10 ms)"},
        {"hold ending before the first segment", R"({"charts":[{"notesLeft":[],"notesRight":[{"hitTime":20,"holdTime":-15,"noteType":"LN"}],"notesDown":[],"trNotes":[],"events":[]}],"timingPoints":[]})",
         "charts[0].notesRight[0] hold end"},
        {"triangle note before the first segment", R"({"charts":[{"notesLeft":[],"notesRight":[],"notesDown":[],"trNotes":[{"hitTime":3,"hitSide":"Up"}],"events":[]}],"timingPoints":[]})",
         "trNotes[0].hitTime 3"},
        {"tempo line before the first segment", R"({"charts":[{"notesLeft":[{"hitTime":1000,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],"events":[]}],"timingPoints":[{"bpm":120,"beat":1,"time":5}]})",
         "timingPoints[0].time (a tempo line) 5"},
        {"beat 0", R"({"charts":[{"notesLeft":[{"hitTime":1000,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],"events":[]}],"timingPoints":[{"bpm":120,"beat":0,"time":0}]})",
         "asks for more than 200000 tempo lines"},
        {"too many lines over all triangles", [] {
             // Lines 10 ms apart (none before the earliest segment), 80000 per triangle.
             const std::string entry = R"({"notesLeft":[{"hitTime":800000,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],"events":[]})";
             // At 6000 bpm and beat 1 the lines are 60000 / 6000 = 10 ms apart, so a last note at
             // 800000 ms asks for 80000 of them. Two triangles make 160000, still within the limit
             // of 200000; the third brings 240000, which is why the message names triangle 2,
             // counted from 0.
             return R"({"charts":[)" + entry + "," + entry + "," + entry + R"(],"timingPoints":[{"bpm":6000,"beat":1,"time":0}]})";
         }(),
         "(counted up to triangle 2)"},
    };
    // The hold case shows that the end is checked as well as the head: 20 ms is late enough, but
    // 20 - 15 = 5 ms lies before the segment at 10 ms.
    for (const BadChart& c : cases) {
        const std::string problem = ValidateChart(c.text, "Charts/Demo/Easy");
        // Every message has to begin with the chart's path, so that a reader of the log can tell
        // which file is meant.
        EXPECT_TRUE(problem.starts_with("Charts/Demo/Easy")) << c.name << ": " << problem;
        EXPECT_NE(problem.find(c.fragment), std::string::npos) << c.name << ": " << problem;
        EXPECT_FALSE(ParseChart(c.text, "Charts/Demo/Easy").ok()) << c.name;
    }
}

TEST(ChartCheck, AcceptsTimesAtTheEarliestSegmentAndWhatIsNeverPositioned) {
    // Several texts differ from a refused one in a single point. A triangle note at 1 ms passes
    // because its side is Down, where one at 3 ms with side Up is refused, and a note at 4 ms
    // passes because a speed event at 2 ms comes before it.
    const std::string ok[] = {
        // At exactly 10 ms; a tempo line at 0 keeps position 0; a triangle note with an unknown
        // side is never built.
        R"({"charts":[{"notesLeft":[{"hitTime":10,"noteType":"Tap"}],"notesRight":[],"notesDown":[],
            "trNotes":[{"hitTime":1,"hitSide":"Down"}],"events":[]}],"timingPoints":[{"bpm":120,"beat":1,"time":0}]})",
        // An earlier SpeedFactor moves the earliest segment to 2 ms.
        R"({"charts":[{"notesLeft":[{"hitTime":4,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],
            "events":[{"eventType":"SpeedFactor","startTime":2,"startValue":1}]}],"timingPoints":[]})",
        // Tempo lines are not made when the first alpha event is (0, 0 -> 0).
        R"({"charts":[{"notesLeft":[{"hitTime":1000,"noteType":"Tap"}],"notesRight":[],"notesDown":[],"trNotes":[],
            "events":[{"eventType":"Alpha","startTime":0}]}],"timingPoints":[{"bpm":120,"beat":0,"time":5}]})",
        // A beat of 0 asks for no lines when the triangle has no notes.
        R"({"charts":[{"notesLeft":[],"notesRight":[],"notesDown":[],"trNotes":[],"events":[]}],"timingPoints":[{"bpm":120,"beat":0,"time":0}]})",
        R"({"CanPause":false,"charts":[],"timingPoints":[]})",
    };
    // An empty string means accepted; the whole text is printed on failure because these cases
    // have no names.
    for (const std::string& text : ok) EXPECT_EQ(ValidateChart(text, "c"), "") << text;
}

}  // namespace
