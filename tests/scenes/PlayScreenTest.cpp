// The "Playing" scene as a whole: a chart from the first frame to its end, the result it
// leaves, pause and focus loss, motion events and tempo lines, the start-up wait, frame-rate
// independence and charts that cannot be played.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "PlaySupport.h"
#include "chart/ChartLoader.h"
#include "chart/TriangleLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"

using namespace playtest;

namespace {

/// Full/Ultra with touches that judge every note pure perfect except the tap at 1800 (good).
json FullChartTouches() {
    json e = json::array();
    Press(e, 600, 0, 0, -1);
    Press(e, 800, 0, 1, 0);
    Press(e, 1000, 1, 1, 0, 500);  // the hold, kept past its end
    auto sweep = [&](double at, int id, int side, float x) {
        e.push_back(TouchAt(at - 60, id, "Began", Lane(side, x, 0, 0, -150)));
        e.push_back(TouchAt(at - 35, id, "Moved", Lane(side, x)));
        e.push_back(TouchAt(at - 10, id, "Moved", Lane(side, x, 0, 0, 60)));
        e.push_back(TouchAt(at + 20, id, "Ended"));
    };
    sweep(1200, 2, 2, 0);
    Press(e, 1350, 3, 0, 1, 100);  // the drag
    Press(e, 1930, 0, 2, -1);      // 130 ms late: good
    Press(e, 1990, 3, 2, 1, 50);   // the drag
    Press(e, 2200, 0, 0, 0);       // the two taps at one time
    Press(e, 2200, 1, 1, 1);
    sweep(2600, 2, 0, -3);  // the triangle note at the top corner
    return e;
}

std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(PlayScreen, AutoPlayFromTheFirstFrameToTheEndLeavesAnAllPerfectResult) {
    auto runner = Runner(Scenario("Full", 2, {{"frameRate", 120}, {"state", {{"isAutoPlay", true}}}, {"until", {{"frames", 560}}}}));
    while (runner->Step()) {
    }
    const auto& r = runner->report();
    ASSERT_EQ(runner->ExitCode(), 0) << r.message;
    json report = r.ToJson();
    EXPECT_EQ(r.totalNotes, 10);
    EXPECT_EQ(r.judgments.size(), 10u);
    EXPECT_EQ(report["stats"]["score"], 50000010);  // every note pure perfect: 5e7 + notes
    EXPECT_EQ(report["stats"]["maxCombo"], 10);
    // The result as the HUD showed it, in memory, in the report and in "LastMark.json".
    json expected = {{"lastScore", "50000010"}, {"scoreint", 50000010}, {"maxCombo", 10}, {"perfect", 10},
                     {"purePerfect", 10},       {"good", 0},             {"miss", 0},
                     {"bad", 0}};
    EXPECT_EQ(report["lastMark"], expected);
    std::string file = ReadText(runner->runtime().dataFolder() / "LastMark.json");
    EXPECT_EQ(file, R"({"lastScore":"50000010","scoreint":50000010,"maxCombo":10,"perfect":10,"purePerfect":10,"good":0,"miss":0,"bad":0})");
    // The all-perfect banner stands under the canvas, once.
    engine::Scene& s = runner->engine().activeScene();
    EXPECT_NE(s.Find("Canvas/AP"), nullptr);
    EXPECT_EQ(s.Find("Canvas/FC"), nullptr);
    int banners = 0;
    for (auto* t : s.Find("Canvas")->transform().children()) banners += t->gameObject().name == "AP" ? 1 : 0;
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(s.Find("Canvas/Score")->GetComponent<engine::Text>()->text(), "50000010");
    EXPECT_EQ(s.Find("Canvas/ComboCount")->GetComponent<engine::Text>()->text(), "10");
}

TEST(PlayScreen, ScriptedTouchesGiveTheSameJudgmentsAt60_120And240FramesPerSecond) {
    std::map<int, std::string> first;
    for (int fps : {60, 120, 240}) {
        Play p = RunPlay(Scenario("Full", 2, {{"frameRate", fps}, {"events", FullChartTouches()},
                                              {"until", {{"frames", 121 + 3400 * fps / 1000}}}}));
        ASSERT_EQ(p.exitCode, 0) << p.report.message;
        std::map<int, std::string> judged;
        for (const auto& j : p.report.judgments) judged[j.noteID] = j.judgment;
        EXPECT_EQ(judged.size(), 10u) << fps;
        EXPECT_EQ(p.Count("good"), 1) << fps;
        EXPECT_EQ(p.Count("purePerfect"), 9) << fps;
        if (first.empty()) first = judged;
        EXPECT_EQ(judged, first) << fps << " fps";
        // A full combo below all-perfect: (5e7 / 10) * 9 + (3e7 / 10) * 1 + 9.
        json report = p.json();
        EXPECT_EQ(report["stats"]["score"], 48000009);
        EXPECT_EQ(report["lastMark"]["lastScore"], "48000009") << fps;
        EXPECT_EQ(report["lastMark"]["good"], 1);
    }
}

TEST(PlayScreen, TheStartWaitsOneHundredTwentyFramesAndTheClockRestartsWithTheTriangles) {
    // At 120 fps the clock runs from frame 121, when the triangles restart it at zero: the
    // first note (600 ms) is hit in auto play in the frame the clock reads 600, frame 193, or
    // with a timing offset of 50 when the stopwatch reads 650, frame 199. A speed of 0 becomes 100.
    for (auto [offset, frame] : {std::pair{0, 193}, std::pair{50, 199}}) {
        Play p = RunPlay(Scenario("Full", 2, {{"frameRate", 120}, {"state", {{"isAutoPlay", true}, {"offset", offset}, {"speed", 0}}},
                                              {"until", {{"frames", 200}}}}));
        ASSERT_FALSE(p.report.judgments.empty());
        EXPECT_EQ(p.report.judgments[0].frame, frame) << offset;
        EXPECT_EQ(p.report.judgments[0].runTime, 600) << offset;
        EXPECT_EQ(p.json()["state"]["speed"], 100);
    }
}

TEST(PlayScreen, PauseAndFocusLossHoldTheClockAndTheNotes) {
    json base = Scenario("Full", 2, {{"frameRate", 120}, {"state", {{"isAutoPlay", true}}}, {"until", {{"frames", 700}}}});
    Play plain = RunPlay(base);
    ASSERT_EQ(plain.report.judgments.size(), 10u);

    json byButton = base, byFocus = base, byKey = base;
    byButton["events"] = {{{"frame", 260}, {"click", "OnPause"}}, {{"frame", 360}, {"click", "Continue"}}};
    byFocus["events"] = {{{"frame", 260}, {"focus", false}}, {{"frame", 300}, {"focus", true}},
                         {{"frame", 360}, {"click", "Canvas/PausePanel/Continue"}}};
    // Escape (a phone's back button) pauses, and on the pause panel continues.
    byKey["events"] = {{{"frame", 260}, {"key", "Escape"}}, {{"frame", 360}, {"key", "Escape"}}};
    for (const json& paused : {byButton, byFocus, byKey}) {
        Play p = RunPlay(paused);
        ASSERT_EQ(p.exitCode, 0) << p.report.message;
        EXPECT_TRUE(p.report.warnings.empty()) << p.report.warnings[0];
        ASSERT_EQ(p.report.judgments.size(), 10u);
        // Every note is judged at the play-clock time it has without the pause, a hundred frames
        // later once the pause lies before it; nothing is judged while paused. (The stopwatch
        // stops and restarts between frames, so a reading can fall a nanosecond short of the
        // unpaused one and truncate to the millisecond below: a note is then judged one frame
        // later, within the frame's quantisation.)
        std::map<int, const tovarin::app::ReportedJudgment*> byNote;
        for (const auto& j : p.report.judgments) byNote[j.noteID] = &j;
        std::int64_t delay = 0;
        for (const auto& a : plain.report.judgments) {
            const auto* b = byNote[a.noteID];
            ASSERT_NE(b, nullptr);
            if (a.frame < 261) {
                EXPECT_EQ(b->frame, a.frame);
                continue;
            }
            if (delay == 0) delay = b->frame - a.frame;
            EXPECT_GE(b->frame - a.frame, 100) << "note " << a.noteID;
            EXPECT_LE(b->frame - a.frame, 102) << "note " << a.noteID;
            EXPECT_LE(std::abs(b->frame - a.frame - delay), 1) << "note " << a.noteID;
            EXPECT_GE(b->runTime, a.runTime);
            EXPECT_LE(b->runTime, a.runTime + 1000.0f / 120 + 0.5f);
        }
        EXPECT_EQ(p.json()["stats"]["isOnPause"], false);
    }

    // A chart that does not allow pausing ignores focus loss, and its pause button takes no click.
    json fixed = Scenario("Drills", 4, {{"frameRate", 120}, {"state", {{"isAutoPlay", true}}}, {"until", {{"frames", 640}}}});
    Play unpaused = RunPlay(fixed);
    fixed["events"] = {{{"frame", 200}, {"focus", false}}, {{"frame", 260}, {"click", "OnPause"}}, {{"frame", 300}, {"key", "Escape"}}};
    Play tried = RunPlay(fixed);
    ASSERT_EQ(unpaused.report.judgments.size(), 4u);
    ASSERT_EQ(tried.report.judgments.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(tried.report.judgments[i].frame, unpaused.report.judgments[i].frame);
    ASSERT_EQ(tried.report.warnings.size(), 1u);
    EXPECT_NE(tried.report.warnings[0].find("OnPause"), std::string::npos) << tried.report.warnings[0];
}

TEST(PlayScreen, APauseAskedForDuringTheStartWaitIsAppliedOnceTheChartHasLoadedIfItMayPause) {
    // Focus lost, or the app suspended, in the 120-frame wait and back before its end. Full may
    // be paused, Drills may not; `leftover` is the pause permission a previous chart left.
    struct Case {
        const char* chart;
        int difficulty;
        const char* event;
        bool leftover, paused;
    } cases[] = {
        {"Full", 2, "focus", false, true},
        {"Full", 2, "suspend", false, true},
        {"Drills", 4, "focus", true, false},
    };
    for (const Case& c : cases) {
        const bool focus = std::string(c.event) == "focus";
        json events = {{{"frame", 50}, {c.event, !focus}}, {{"frame", 60}, {c.event, focus}}};
        auto runner = Runner(Scenario(c.chart, c.difficulty, {{"frameRate", 120}, {"state", {{"isAutoPlay", true}}},
                                                              {"events", events}, {"until", {{"frames", 640}}}}));
        ASSERT_TRUE(runner->Start());
        ChartLoader::CanPause = c.leftover;
        while (runner->Step()) {
        }
        const std::string name = std::string(c.chart) + " " + c.event;
        ASSERT_EQ(runner->ExitCode(), 0) << runner->report().message;
        engine::Scene& s = runner->engine().activeScene();
        EXPECT_EQ(runner->report().ToJson()["stats"]["isOnPause"], c.paused) << name;
        EXPECT_EQ(s.FindIncludingInactive("Canvas/PausePanel")->activeSelf(), c.paused) << name;
        EXPECT_EQ(runner->report().judgments.empty(), c.paused) << name;
        if (c.paused) {
            EXPECT_FALSE(s.Find("ChartLoader")->GetComponent<engine::AudioSource>()->isPlaying()) << name;
            EXPECT_LT(ChartLoader::runTime, 20) << name << ": the clock ran on";
        }
    }
}

TEST(PlayScreen, MotionEventsTiltAndTempoLines) {
    // Drills/Extreme: triangle 0 moves on x from -5 to 5 (1-3 s), turns from 90 to 180 degrees
    // (1-2 s), grows from 10 to 20 (0.5-1.5 s), fades to 0.2 (2-2.5 s) and speeds up twice at
    // 1.5 s; triangle 1 starts hidden, fades in and moves on y from 3 to -3 (out-quad, 1-2 s).
    json probes = json::array();
    for (double at : {1000, 1500, 2000, 3000})
        for (int t : {0, 1}) probes.push_back({{"at", at}, {"triangle", t}});
    Play p = RunPlay(Scenario("Drills", 3, {{"probes", probes}, {"until", {{"at", 3100}}}}));
    ASSERT_EQ(p.exitCode, 0) << p.report.message;
    ASSERT_EQ(p.report.probes.size(), 8u);
    auto probe = [&](double at, int t) -> const tovarin::app::ProbeEntry& {
        for (const auto& e : p.report.probes)
            if (e.at == at && e.triangle == t) return e;
        return p.report.probes[0];
    };
    const float tol = 0.02f;
    EXPECT_NEAR(probe(1000, 0).localPosition.x, -5, tol);
    EXPECT_NEAR(probe(2000, 0).localPosition.x, 0, tol);
    EXPECT_NEAR(probe(3000, 0).localPosition.x, 5, tol);
    EXPECT_NEAR(probe(3000, 0).localEulerAngles.y, 5 * 0.84f, 0.05f);  // the tilt follows x
    EXPECT_NEAR(probe(1000, 0).localPosition.y, -1, tol);               // where the loader put it
    EXPECT_NEAR(probe(1000, 0).localEulerAngles.x, 0.86f, 0.01f);
    EXPECT_NEAR(probe(1000, 0).localEulerAngles.z, 90, 0.2f);
    EXPECT_NEAR(probe(2000, 0).localEulerAngles.z, 180, 0.2f);
    EXPECT_NEAR(probe(1000, 0).localScale.x, 1.2f, tol);
    EXPECT_NEAR(probe(2000, 0).localScale.y, 1.6f, tol);
    EXPECT_NEAR(probe(2000, 0).alpha, 1.0f, tol);
    EXPECT_NEAR(probe(3000, 0).alpha, 0.2f, tol);
    EXPECT_NEAR(probe(1000, 1).localPosition.x, 50, tol);  // triangles after the first start off-field
    EXPECT_NEAR(probe(1000, 1).localPosition.y, 3, tol);
    EXPECT_NEAR(probe(1500, 1).localPosition.y, -1.5f, tol);
    EXPECT_NEAR(probe(2000, 1).localPosition.y, -3, tol);
    EXPECT_NEAR(probe(1000, 1).localEulerAngles.y, 42, 0.05f);
    EXPECT_NEAR(probe(1000, 1).alpha, 1, tol);
    EXPECT_EQ(p.Count("miss"), 4);  // nobody touched anything (3000 and later are not yet missed)

    // The tempo lines (triangle 0 only) take the picture's colour times the brightness and sit
    // at their lane distance: the line at 2500 ms is 100 ms ahead at 2400 ms, at twice the speed.
    for (bool accelerating : {false, true}) {
        auto runner = Runner(Scenario("Drills", 3, {{"state", {{"isADNS", accelerating}}}, {"until", {{"at", 2400}}}}));
        while (runner->Step()) {
        }
        engine::Scene& s = runner->engine().activeScene();
        std::map<int, TriangleLoader*> triangles;
        for (auto* t : s.FindObjectsOfType<TriangleLoader>()) triangles[t->triangleNumber] = t;
        ASSERT_EQ(triangles.size(), 2u);
        EXPECT_TRUE(triangles[1]->TempoLines.empty());
        int shown = 0;
        for (const NoteStatus* line : triangles[0]->TempoLines) {
            if (!line->isInstantiated) continue;
            ++shown;
            EXPECT_EQ(line->hitTime, 2500);
            auto* sr = line->Note->GetComponent<engine::SpriteRenderer>();
            // The note pass colours the line before this frame's fade step: one frame behind.
            engine::Color c = triangles[0]->TriTexture->color * 0.5f;
            EXPECT_NEAR(sr->color.a, c.a, 0.5f * 0.8f / 500 + 1e-5f);
            EXPECT_NEAR(sr->color.r, 0.5f, 1e-5f);
            const float d = 100 * 2 * 0.66666665f;
            const float expectedZ = accelerating ? (std::exp2(d / 400) - 1) * 6 * 100 : d;
            EXPECT_NEAR(line->Note->transform().localPosition().z, expectedZ, 0.05f) << accelerating;
            ASSERT_NE(line->Note->transform().parent(), nullptr);
            EXPECT_EQ(line->Note->transform().parent()->gameObject().name, "TempoLines");
        }
        EXPECT_EQ(shown, 1);
    }
}

TEST(PlayScreen, AChartThatCannotBePlayedShowsWhyAndLeads_back) {
    struct Case {
        const char* chart;
        int difficulty;
        const char* fragment;
    } cases[] = {
        {"Broken", 2, "谱面不是有效的 JSON：第 1 行"},
        {"Broken", 0, "找不到谱面文件\n文件：Charts/Broken/Easy"},
        {"NoMusic", 2, "找不到曲目的音乐，或无法解码\n文件：Charts/NoMusic/audio"},
        {"Nowhere", 2, "文件：Charts/Nowhere/Ultra"},
    };
    for (const auto& c : cases) {
        auto runner = Runner(Scenario(c.chart, c.difficulty, {{"frameRate", 120}, {"events", {{{"frame", 200}, {"click", "Back"}}}},
                                                              {"until", {{"frames", 400}}}}));
        for (int i = 0; i < 150; ++i) runner->Step();
        engine::Scene& s = runner->engine().activeScene();
        engine::GameObject* panel = s.Find("Canvas/ChartError");
        ASSERT_NE(panel, nullptr) << c.chart;
        std::string message = s.Find("Canvas/ChartError/Message")->GetComponent<engine::Text>()->text();
        EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
        EXPECT_TRUE(s.FindObjectsOfType<TriangleLoader>().empty());
        while (runner->Step()) {
        }
        // "Back" goes to the song selection (build index 4).
        EXPECT_EQ(runner->engine().activeScene().name(), "SongChoose") << c.chart;
        EXPECT_EQ(runner->engine().activeScene().buildIndex(), 4);
        EXPECT_TRUE(runner->report().judgments.empty());
        EXPECT_TRUE(runner->report().lastMark.is_null());
    }
}

TEST(PlayScreen, ALaneOrProbeOfAMissingTriangleIsNamed) {
    json e = json::array();
    e.push_back(TouchAt(500, 0, "Began", Lane(1, 0, /*triangle=*/3)));
    Play p = RunPlay(Scenario("Full", 2, {{"frameRate", 120}, {"events", e}, {"probes", {{{"at", 100}, {"triangle", 2}}}},
                                          {"until", {{"frames", 400}}}}));
    EXPECT_EQ(p.exitCode, 1);
    EXPECT_EQ(p.report.stopped, "error");
    EXPECT_NE(p.report.message.find("events[0] (at 500): triangle 3 is not in the scene"), std::string::npos)
        << p.report.message;
    ASSERT_EQ(p.report.probes.size(), 1u);
    EXPECT_FALSE(p.report.probes[0].found);
    EXPECT_TRUE(p.json()["probes"][0]["localPosition"].is_null());
    ASSERT_FALSE(p.report.warnings.empty());
    EXPECT_NE(p.report.warnings[0].find("probes[0]: triangle 2 is not in the scene"), std::string::npos);
}
