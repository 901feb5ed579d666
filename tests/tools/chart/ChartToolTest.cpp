// tovarin-chart: check names the file, the place and the problem; stats counts and measures a
// chart; play runs a song folder's chart in auto play to the end of its music.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ChartTool.h"
#include "chart/ChartCheck.h"

using tovarin::charttool::RunChartTool;

namespace {

// What one run of the tool left behind. In the tests below, code 0 means success, 1 a chart that
// failed, and 2 arguments the tool cannot use.
struct Outcome {
    int code;
    std::string out, err;
};

// Calls the tool's entry function inside the test process, with string streams in place of the
// console, so no program is started and both outputs can be searched.
Outcome Tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunChartTool(args, out, err);
    return {code, out.str(), err.str()};
}

// Gives each test an empty folder for chart files. The tests of one process run in turn and share
// its name, which works because TearDown removes the folder before the next SetUp makes it again.
class ChartFiles : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("chart-tool-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the tool finds the whole
        // file. The returned path is the text the tests expect in front of each message.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

// One triangle holding the given side lists and events, and one tempo.
std::string Chart(const std::string& notesLeft, const std::string& trNotes = "[]", const std::string& events = "[]",
                  const std::string& timing = R"([{"bpm": 120, "beat": 4, "time": 0}])") {
    // The arguments go in as raw JSON, so a test can pass a wrong type or value on purpose. The
    // right and down lists stay empty, which makes notesLeft the list named in the expected
    // messages.
    return R"({"charts": [{"notesLeft": )" + notesLeft + R"(, "notesRight": [], "notesDown": [], "trNotes": )" + trNotes +
           R"(, "events": )" + events + R"(}], "timingPoints": )" + timing + "}";
}

// Passes a sound chart alone first, then beside one faulty file after another, so each failure has
// to be pinned on the right file.
TEST_F(ChartFiles, CheckAcceptsGoodChartsAndNamesFilePlaceAndProblemOfBadOnes) {
    // Four notes: a triangle of three items or fewer is left out, with a warning.
    const std::string good = Write("good.json", Chart(R"([{"hitTime": 500, "noteType": "Tap"}, {"hitTime": 600, "noteType": "Tap"},
                                                          {"hitTime": 700, "noteType": "Tap"}, {"hitTime": 800, "noteType": "Tap"}])"));
    Outcome ok = Tool({"check", good});
    EXPECT_EQ(ok.code, 0) << ok.err;
    // Warnings go to the error output too, so this also demands that the chart raises none.
    EXPECT_EQ(ok.err, "");

    struct Bad {
        const char* text;
        const char* problem;
    };
    // Three faults of form: an object where an array belongs, a triangle without its events, and
    // text that breaks off, for which the parser can only name a line.
    const std::vector<Bad> bad = {
        {R"({"charts": [], "timingPoints": {}})", "timingPoints"},
        {R"({"charts": [{"notesLeft": [], "notesRight": [], "notesDown": [], "trNotes": []}], "timingPoints": []})",
         "charts[0] has no \"events\" array"},
        {"{\"charts\": [", "line 1"},
    };
    std::vector<Bad> cases = bad;
    // Bad keeps plain pointers, so these charts are named locals that outlive the table; a pointer
    // into a temporary string would dangle before the loop runs.
    const std::string wrongType = Chart(R"([{"hitTime": "soon", "noteType": "Tap"}])");
    // The first triangle note, at 500, is fine and the second, at 5, is not, so the index 1 in the
    // expected message shows that the place is really counted.
    const std::string early = Chart("[]", R"([{"hitTime": 500}, {"hitTime": 5, "hitSide": "Up"}])");
    // Zero beats per tempo line would put every line at the same time, so the lines would never
    // reach an end.
    const std::string endless = Chart(R"([{"hitTime": 500, "noteType": "Tap"}])", "[]", "[]", R"([{"bpm": 120, "beat": 0, "time": 0}])");
    cases.push_back({wrongType.c_str(), "charts[0].notesLeft[0].hitTime: expected a number"});
    cases.push_back({early.c_str(), "charts[0].trNotes[1].hitTime 5 lies before the earliest speed segment"});
    cases.push_back({endless.c_str(), "tempo"});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string file = Write("bad" + std::to_string(i) + ".json", cases[i].text);
        // The good file goes first, so the summary must count 1 of 2, and its success must not
        // hide the later failure in the exit code.
        Outcome o = Tool({"check", good, file});
        EXPECT_EQ(o.code, 1) << cases[i].text;
        EXPECT_NE(o.err.find(file + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(cases[i].problem), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("1 of 2 file(s) failed"), std::string::npos) << o.err;
    }
    Outcome missing = Tool({"check", (dir / "none.json").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("none.json: cannot be read"), std::string::npos) << missing.err;
    // No file at all is a wrong call rather than a bad chart, hence 2 and not 1.
    EXPECT_EQ(Tool({"check"}).code, 2);
}

// Uses one chart whose totals can be worked out by hand, with notes placed right at the edge of
// the busiest second.
TEST_F(ChartFiles, StatsCountsKindsAndFindsThePeakOneSecondWindow) {
    // Four notes inside [1000, 2000) and the hold ending at 4000; 1999.9 is inside, 2000 is not.
    const std::string file = Write("stats.json",
                                   Chart(R"([{"hitTime": 1000, "noteType": "Tap"}, {"hitTime": 1500, "noteType": "Drag"},
                                             {"hitTime": 1999.9, "noteType": "Tap"}, {"hitTime": 2000, "noteType": "Flick"},
                                             {"hitTime": 3000, "holdTime": 1000, "noteType": "LN"}])",
                                         R"([{"hitTime": 1200, "hitSide": "Up"}])",
                                         R"([{"startTime": 0, "endTime": 100, "eventType": "X"},
                                             {"startTime": 0, "endTime": 100, "eventType": "X"},
                                             {"startTime": 0, "endTime": 100, "eventType": "SpeedFactor", "startValue": 1, "endValue": 1}])"));
    Outcome o = Tool({"stats", file});
    ASSERT_EQ(o.code, 0) << o.err;
    // Five side notes and one triangle note, counted as TN, make 6. The kinds come in byte order,
    // which puts TN before Tap because capitals sort before small letters.
    EXPECT_NE(o.out.find("notes 6, Drag 1, Flick 1, LN 1, TN 1, Tap 2\n"), std::string::npos) << o.out;
    // The last note is a hold that starts at 3000 and lasts 1000, so the chart runs to 4000 and
    // not to the last hitTime.
    EXPECT_NE(o.out.find("duration 4000 ms"), std::string::npos) << o.out;
    // The window from 1000 holds 1000, 1200, 1500 and 1999.9. The one from 1200 also holds four,
    // as it takes in 2000, so this expects the earlier of two equal peaks.
    EXPECT_NE(o.out.find("peak 4 notes per second (1 s window from 1000 ms)"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("events 3, SpeedFactor 1, X 2\n"), std::string::npos) << o.out;
    EXPECT_EQ(Tool({"stats", Write("bad.json", "[]")}).code, 1);
}

// Runs each chart through both the tool and the game's own parser, which pins down where the tool
// is stricter.
TEST_F(ChartFiles, CheckRefusesNotesTheGameCanNeverJudgeWhileTheGameStaysLenient) {
    struct Refusal {
        std::string chart;
        const char* problem;
        bool gameRefuses;  ///< the game's own limits refuse it too
    };
    // The first row differs from a valid type only in its small t, so names must match in case
    // too. In the last row 12000 beats a minute are 60000 / 12000 = 5 ms each, and one beat per
    // line gives the 5 ms spacing.
    const std::vector<Refusal> cases = {
        {Chart(R"([{"hitTime": 500, "noteType": "tap"}])"),
         R"(charts[0].notesLeft[0].noteType "tap" is not one of "Tap", "Drag", "Flick", "LN")", false},
        {Chart(R"([{"hitTime": 500, "noteType": "Tap"}, {"hitTime": 700, "noteType": "Hold"}])"),
         R"(charts[0].notesLeft[1].noteType "Hold" is not one of)", false},
        {Chart(R"([{"hitTime": 500, "noteType": "Tapp"}])"), R"(noteType "Tapp")", false},
        {Chart(R"([{"hitTime": 500, "noteType": "Tap"}])", R"([{"hitTime": 600, "hitSide": "Down"}])"),
         R"(charts[0].trNotes[0].hitSide "Down" is not one of "Up", "Left", "Right")", false},
        {Chart(R"([{"hitTime": 500, "noteType": "LN", "holdTime": -200}])"),
         "charts[0].notesLeft[0].holdTime -200 is negative", false},
        // Lines every 5 ms from 0: the one at 5 ms lies before the earliest segment (10 ms).
        {Chart(R"([{"hitTime": 500, "noteType": "Tap"}])", "[]", "[]", R"([{"bpm": 12000, "beat": 1, "time": 0}])"),
         "timingPoints[0] (a tempo line at 5 ms) lies before the earliest speed segment", true},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].chart);
        const std::string file = Write("refused" + std::to_string(i) + ".json", cases[i].chart);
        Outcome o = Tool({"check", file});
        EXPECT_EQ(o.code, 1);
        EXPECT_NE(o.err.find(file + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(cases[i].problem), std::string::npos) << o.err;
        // ParseChart accepts the first five charts and refuses only the tempo case. Tightening the
        // game's parser would fail here even if the tool's messages stayed the same.
        EXPECT_EQ(tovarin::ParseChart(cases[i].chart, "chart").ok(), !cases[i].gameRefuses);
    }
}

// Covers charts that load but cannot be played cleanly: the tool must speak up and still return 0.
TEST_F(ChartFiles, CheckWarnsAboutNotesThatCannotBePlayedCleanAndStillPasses) {
    // The last case is measured against the end of the music, so a song file has to lie beside the
    // charts.
    std::filesystem::copy_file(std::filesystem::path(TOVARIN_PLAY_FIXTURES) / "Charts/Full/audio.wav", dir / "audio.wav");
    struct Warning {
        std::string chart;
        const char* warning;
    };
    // Without a speed segment that starts at -1000, the note at -200 would lie before the earliest
    // segment and be refused. With it, only the warning about the music's start is left to see.
    const std::string early = R"([{"startTime": -1000, "endTime": 0, "startValue": 1, "eventType": "SpeedFactor"}])";
    // In the second case the count of 3 is one side note, one triangle note and one event, so all
    // three lists add up. The hold in the last case ends at 500 + 100000 = 100500 ms.
    const std::vector<Warning> cases = {
        {Chart(R"([{"hitTime": 500, "noteType": "Tap"}])", "[]",
               R"([{"startTime": 0, "endTime": 100, "eventType": "X", "easingType": "EaseInOut"}])"),
         R"(unknown easing "EaseInOut")"},
        {R"({"charts": [{"notesLeft": [{"hitTime": 500, "noteType": "Tap"}, {"hitTime": 600, "noteType": "Tap"}],
                         "notesRight": [], "notesDown": [], "trNotes": [], "events": []},
                        {"notesLeft": [{"hitTime": 900, "noteType": "Tap"}], "notesRight": [], "notesDown": [],
                         "trNotes": [{"hitTime": 950, "hitSide": "Up"}], "events": [{"eventType": "X"}]}],
             "timingPoints": []})",
         "charts[1] holds only 3 notes and events"},
        {Chart(R"([{"hitTime": -200, "noteType": "Tap"}, {"hitTime": 500, "noteType": "Tap"}])", "[]", early),
         "charts[0].notesLeft[0] (hitTime -200) comes before the music starts"},
        {Chart(R"([{"hitTime": 500, "noteType": "LN", "holdTime": 100000}])"),
         "charts[0].notesLeft[0] (a hold ending at 100500 ms) ends after the music"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].chart);
        const std::string file = Write("warned" + std::to_string(i) + ".json", cases[i].chart);
        Outcome o = Tool({"check", file});
        // Together with the prefix check below, this keeps warnings apart from errors: the text is
        // there, but the exit code stays 0.
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_NE(o.err.find(file + ": warning: "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(cases[i].warning), std::string::npos) << o.err;
    }
}

// The same check command must tell effect and message timelines from charts, although nothing in
// the call says which kind a file is.
TEST_F(ChartFiles, CheckReadsEffectAndMessageTimelinesAsWhatTheyAre) {
    struct Case {
        const char* name;
        const char* text;
        int code;
        const char* said;  ///< in the error output; "" for nothing
    };
    // A value of the wrong type, or no text file named, fails with 1, while an unknown effect or
    // messages out of time order only warn. The last name is in small letters and must still be
    // read as a message timeline.
    const std::vector<Case> cases = {
        {"Effect.json", R"({"Effects": [{"st": 1000, "et": 1400, "sv": 1, "ev": 0, "Type": "Shockwave"}]})", 0, ""},
        {"Effect.json", R"({"Effects": [{"st": "soon", "Type": "Shockwave"}]})", 1, "Effects[0].st: expected a number"},
        {"Effect.json", R"({"Effects": [{"st": 0, "et": 10, "Type": "Sparkle"}]})", 0,
         R"(warning: Effects[0].Type "Sparkle" is not an effect)"},
        {"Text.json", R"({"File": "Mine", "Messages": [{"id": 0, "time": 5, "duration": 3}]})", 0, ""},
        {"Text.json", R"({"File": "Mine", "Messages": [{"id": "first"}]})", 1, "Messages[0].id: expected an integer"},
        {"Text.json", R"({"File": "Mine", "Messages": [{"id": 0, "time": 9}, {"id": 1, "time": 4}]})", 0,
         "warning: Messages[1] (time 4) comes before Messages[0] (time 9)"},
        {"text.json", R"({"Messages": []})", 1, "\"File\" names no message text file"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].text);
        // File names repeat between cases and have to stay exactly as given, so each case gets a
        // numbered folder instead of a numbered name.
        std::filesystem::create_directories(dir / std::to_string(i));
        const std::string file = Write(std::to_string(i) + "/" + cases[i].name, cases[i].text);
        Outcome o = Tool({"check", file});
        EXPECT_EQ(o.code, cases[i].code) << o.err;
        // An empty expectation means silence, so the whole error output must then be empty.
        // Searching for an empty string would succeed whatever was printed.
        if (*cases[i].said) EXPECT_NE(o.err.find(file + ": " + cases[i].said), std::string::npos) << o.err;
        else EXPECT_EQ(o.err, "");
    }
}

// Plays whole songs from the fixture content: one that succeeds, one that cannot load, and one
// that finishes with notes left over.
TEST(ChartPlay, AutoPlayHitsEveryNotePurePerfectToTheMusicsEnd) {
    Outcome o = Tool({"play", "Full", "Ultra", "--content", TOVARIN_PLAY_FIXTURES});
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    EXPECT_NE(o.out.find("\"stopped\": \"until\""), std::string::npos) << o.out;
    // The comma belongs to the pattern: without it, 10 would also match a count such as 100.
    EXPECT_NE(o.out.find("\"totalNotes\": 10,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"judged\": 10,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"purePerfect\": 10,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"miss\": 0"), std::string::npos) << o.out;

    // A chart the play screen cannot load ends the play at once with its reason.
    Outcome broken = Tool({"play", "Broken", "2", "--content", TOVARIN_PLAY_FIXTURES});
    // The difficulty is given here as the number 2, and the path in the expected message shows
    // that it stands for Ultra.
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("cannot be played: Charts/Broken/Ultra: line 1"), std::string::npos) << broken.err;
    // A difficulty name the tool does not know is a wrong call, so it gives 2, unlike the chart
    // above that was found but could not be loaded.
    EXPECT_EQ(Tool({"play", "Full", "Hardest", "--content", TOVARIN_PLAY_FIXTURES}).code, 2);

    // A play that leaves notes unjudged says why it fails.
    Outcome sparse = Tool({"play", "Sparse", "Ultra", "--content", TOVARIN_PLAY_FIXTURES});
    // The second triangle holds 2 items, and a triangle of three or fewer is left out of play, so
    // its 2 notes among the 12 are never judged. The output must give both the count and this
    // cause.
    EXPECT_EQ(sparse.code, 1);
    EXPECT_NE(sparse.err.find("2 of the chart's 12 notes were never judged"), std::string::npos) << sparse.err;
    EXPECT_NE(sparse.err.find("charts[1] holds only 2 notes and events"), std::string::npos) << sparse.err;
}

}  // namespace
