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

using tovarin::charttool::RunChartTool;

namespace {

struct Outcome {
    int code;
    std::string out, err;
};

// Runs the tool inside the test process with string streams, so the exit code, normal output and
// error output can be checked separately.
Outcome Tool(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    int code = RunChartTool(args, out, err);
    return {code, out.str(), err.str()};
}

class ChartFiles : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the name, which works because TearDown removes the folder after each.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("chart-tool-" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
};

// One triangle holding the given side lists and events, and one tempo.
std::string Chart(const std::string& notesLeft, const std::string& trNotes = "[]", const std::string& events = "[]",
                  const std::string& timing = R"([{"bpm": 120, "beat": 4, "time": 0}])") {
    // The arguments are pasted in as raw JSON, so each must be a complete value; an empty list is
    // "[]", not an empty string.
    return R"({"charts": [{"notesLeft": )" + notesLeft + R"(, "notesRight": [], "notesDown": [], "trNotes": )" + trNotes +
           R"(, "events": )" + events + R"(}], "timingPoints": )" + timing + "}";
}

TEST_F(ChartFiles, CheckAcceptsGoodChartsAndNamesFilePlaceAndProblemOfBadOnes) {
    const std::string good = Write("good.json", Chart(R"([{"hitTime": 500, "noteType": "Tap"}])"));
    Outcome ok = Tool({"check", good});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.err, "");

    struct Bad {
        const char* text;
        const char* problem;
    };
    // Faults in the document's structure: timing points of the wrong type, a missing events list,
    // and text that breaks off.
    const std::vector<Bad> bad = {
        {R"({"charts": [], "timingPoints": {}})", "timingPoints"},
        {R"({"charts": [{"notesLeft": [], "notesRight": [], "notesDown": [], "trNotes": []}], "timingPoints": []})",
         "charts[0] has no \"events\" array"},
        {"{\"charts\": [", "line 1"},
    };
    std::vector<Bad> cases = bad;
    const std::string wrongType = Chart(R"([{"hitTime": "soon", "noteType": "Tap"}])");
    // Only the second triangle note is at fault, so the expected message must carry index 1 and
    // not just the list's name.
    const std::string early = Chart("[]", R"([{"hitTime": 500}, {"hitTime": 5, "hitSide": "Up"}])");
    const std::string endless = Chart(R"([{"hitTime": 500, "noteType": "Tap"}])", "[]", "[]", R"([{"bpm": 120, "beat": 0, "time": 0}])");
    // Bad keeps bare pointers, so the three strings above must stay alive and unchanged until the
    // loop has finished.
    cases.push_back({wrongType.c_str(), "charts[0].notesLeft[0].hitTime: expected a number"});
    cases.push_back({early.c_str(), "charts[0].trNotes[1].hitTime 5 lies before the earliest speed segment"});
    cases.push_back({endless.c_str(), "tempo"});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const std::string file = Write("bad" + std::to_string(i) + ".json", cases[i].text);
        // The good chart goes along each time: one bad file must fail the whole run, yet the
        // summary must still count 1 of 2.
        Outcome o = Tool({"check", good, file});
        EXPECT_EQ(o.code, 1) << cases[i].text;
        EXPECT_NE(o.err.find(file + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(cases[i].problem), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("1 of 2 chart(s) failed"), std::string::npos) << o.err;
    }
    Outcome missing = Tool({"check", (dir / "none.json").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("none.json: cannot be read"), std::string::npos) << missing.err;
    // Exit code 2 marks a wrong call, here one without files, while 1 means that a chart failed.
    EXPECT_EQ(Tool({"check"}).code, 2);
}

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
    // The five side notes count by noteType and the triangle's own note as TN. Names come in byte
    // order, which puts "TN" before "Tap".
    EXPECT_NE(o.out.find("notes 6, Drag 1, Flick 1, LN 1, TN 1, Tap 2\n"), std::string::npos) << o.out;
    // The hold decides the length: 3000 + 1000 = 4000 ms, later than the last hitTime.
    EXPECT_NE(o.out.find("duration 4000 ms"), std::string::npos) << o.out;
    // The window from 1000 holds 1000, 1200, 1500 and 1999.9. The one from 1200 also holds four,
    // ending with 2000, so the earlier start must win the tie. Counting 2000 into the first window
    // would give five.
    EXPECT_NE(o.out.find("peak 4 notes per second (1 s window from 1000 ms)"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("events 3, SpeedFactor 1, X 2\n"), std::string::npos) << o.out;
    // An array is valid JSON but not a chart object, so stats must fail on it too.
    EXPECT_EQ(Tool({"stats", Write("bad.json", "[]")}).code, 1);
}

TEST(ChartPlay, AutoPlayHitsEveryNotePurePerfectToTheMusicsEnd) {
    Outcome o = Tool({"play", "Full", "Ultra", "--content", TOVARIN_PLAY_FIXTURES});
    ASSERT_EQ(o.code, 0) << o.out << o.err;
    EXPECT_NE(o.out.find("\"stopped\": \"until\""), std::string::npos) << o.out;
    // The comma after the number is part of the search text; without it, 100 would pass for 10.
    EXPECT_NE(o.out.find("\"totalNotes\": 10,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"judged\": 10,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"purePerfect\": 10,"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("\"miss\": 0"), std::string::npos) << o.out;

    // A chart the play screen cannot load ends the play at once with its reason.
    Outcome broken = Tool({"play", "Broken", "2", "--content", TOVARIN_PLAY_FIXTURES});
    EXPECT_EQ(broken.code, 1);
    // The difficulty was given as the number 2, and the message shows that it was resolved to the
    // file Ultra.
    EXPECT_NE(broken.err.find("cannot be played: Charts/Broken/Ultra: line 1"), std::string::npos) << broken.err;
    // An unknown difficulty name is a wrong call (2), unlike the chart above that was found but
    // could not be loaded (1).
    EXPECT_EQ(Tool({"play", "Full", "Hardest", "--content", TOVARIN_PLAY_FIXTURES}).code, 2);
}

}  // namespace
