// The results screen's timing page through the real "Score" scene: what it shows of a play's
// hits, "apply as offset" storing the sum only once confirmed, the cases that offer nothing,
// its layout in both shapes; a late play that, once applied, is judged on time; and a late play
// of taps and holds whose heads count as the taps do.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "PlaySupport.h"
#include "ScoreWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Input.h"
#include "judge/JudgmentLog.h"
#include "judge/TimingAnalysis.h"
#include "scenes/ScoreTiming.h"
#include "state/StaticThings.h"

using namespace scoretest;
using tovarin::JudgedHit;


namespace {

/// `count` tap hits at `offset` ms (late positive), one every 250 ms.
std::vector<JudgedHit> Taps(int count, float offset, Judgment judgment = Judgment::PurePerfect) {
    std::vector<JudgedHit> hits;
    for (int i = 0; i < count; ++i) hits.push_back({1000.0f + 250 * i, offset, judgment, true});
    return hits;
}

int StoredOffset(const std::filesystem::path& data) {
    std::ifstream in(data / "Settings.json");
    return nlohmann::json::parse(in).at("Offset").get<int>();
}

bool Shown(const ScoreWorld& w, const std::string& path) {
    engine::GameObject* g = w.Find(path);
    return g && g->activeInHierarchy();
}

Play Finished(std::vector<JudgedHit> hits) {
    return Play{}.Result(Mark(45'000'000, 30, 30, 0, 0, 28)).Judged(std::move(hits));
}

/// A play of Steady's 24 notes (the lower side, 300 ms apart from 1000 ms), note i pressed
/// `lateBy(i)` ms late, then on the results screen the timing page, "apply" and its
/// confirmation, `clickStep` frames apart from its frame `firstClick`.
playtest::json LateThenApply(const std::function<float(int)>& lateBy, int firstClick, int clickStep) {
    playtest::json events = playtest::json::array();
    for (int i = 0; i < 24; ++i) playtest::Press(events, 1000 + 300 * i + lateBy(i), 0, 1, 0);
    int frame = firstClick;
    for (const char* control : {"TimingButton", "ApplyOffset", "ConfirmApply"}) {
        events.push_back({{"frame", frame}, {"inScene", "Score"}, {"click", control}});
        frame += clickStep;
    }
    return events;
}

}  // namespace

TEST(ScoreTiming, ShowsTheCountsMeanAndDeviationOfThePlay) {
    std::vector<JudgedHit> hits = Taps(28, 25);
    for (JudgedHit h : Taps(2, 95, Judgment::Good)) hits.push_back(h);
    hits.push_back({9000, 0, Judgment::Miss, false});  // not a timed hit
    ScoreWorld w(Finished(hits));
    EXPECT_FALSE(Shown(w, "TimingPanel"));
    w.Click("TimingButton");
    ASSERT_TRUE(Shown(w, "TimingPanel"));
    EXPECT_EQ(w.TextOf("Early"), "0");
    EXPECT_EQ(w.TextOf("OnTime"), "28");
    EXPECT_EQ(w.TextOf("Late"), "2");
    EXPECT_EQ(w.TextOf("MeanOffset"), "+29.7 ms");  // (28 × 25 + 2 × 95) / 30
    EXPECT_EQ(w.TextOf("Deviation"), "17.5 ms");
    EXPECT_EQ(w.TextOf("TimedHits"), "30");
    EXPECT_TRUE(Shown(w, "Bar22")) << "the bucket of +25";
    EXPECT_FALSE(Shown(w, "Bar19"));
    w.Click("TimingClose");
    EXPECT_FALSE(Shown(w, "TimingPanel"));
    // Escape closes the question first, then the page.
    w.Click("TimingButton");
    w.Click("ApplyOffset");
    for (bool pageStays : {true, false}) {
        w.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, true});
        w.Frame();
        w.backend().Inject(engine::KeyEvent{engine::KeyCode::Escape, false});
        w.Frame();
        EXPECT_FALSE(Shown(w, "ApplyConfirm"));
        EXPECT_EQ(Shown(w, "TimingPanel"), pageStays);
    }
    EXPECT_EQ(StaticThings::offset, 0);
}

TEST(ScoreTiming, ApplyingStoresTheSumOnlyOnceConfirmed) {
    struct Case {
        float mean;
        int stored, applied;
    } cases[] = {
        {30, 5, 35},     // late: the offset grows
        {-25, 0, -25},   // early: it shrinks
        {30, 490, 500},  // within the setting's range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mean << " ms from " << c.stored);
        ScoreWorld w(Finished(Taps(24, c.mean)).Offset(c.stored));
        ASSERT_EQ(StaticThings::offset, c.stored);
        w.Click("TimingButton");
        ASSERT_TRUE(Shown(w, "ApplyOffset"));
        w.Click("ApplyOffset");
        EXPECT_TRUE(Shown(w, "ApplyConfirm"));
        w.Click("CancelApply");
        EXPECT_FALSE(Shown(w, "ApplyConfirm"));
        EXPECT_EQ(StaticThings::offset, c.stored) << "nothing changes without the confirmation";
        EXPECT_EQ(StoredOffset(w.dataFolder()), c.stored);

        w.Click("ApplyOffset");
        w.Click("ConfirmApply");
        EXPECT_EQ(StaticThings::offset, c.applied);
        EXPECT_EQ(StoredOffset(w.dataFolder()), c.applied);
        EXPECT_FALSE(Shown(w, "ApplyOffset")) << "the play's mean is applied once";

        // The results shown again for the same play (as after watching its replay) read the new
        // setting: the play still suggests what was applied, and nothing more is offered.
        w.Reopen();
        ASSERT_EQ(StaticThings::offset, c.applied);
        w.Click("TimingButton");
        EXPECT_FALSE(Shown(w, "ApplyOffset"));
        EXPECT_NE(w.TextOf("Advice").find("已按本局调整"), std::string::npos) << w.TextOf("Advice");
        EXPECT_EQ(StoredOffset(w.dataFolder()), c.applied);
    }
}

TEST(ScoreTiming, OffersNothingForFewHitsASmallMeanOrAutoPlay) {
    struct Case {
        const char* why;
        std::vector<JudgedHit> hits;
        bool autoPlay;
    } cases[] = {
        {"19 hits", Taps(19, 40), false},
        {"a mean of 10 ms", Taps(40, 10), false},
        {"a mean of -10 ms", Taps(40, -10), false},
        {"auto play", Taps(40, 40), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Play play = Finished(c.hits).Offset(7);
        if (c.autoPlay) play.Auto();
        ScoreWorld w(play);
        w.Click("TimingButton");
        EXPECT_FALSE(Shown(w, "ApplyOffset"));
        EXPECT_FALSE(w.TextOf("Advice").empty()) << "the page says why";
        EXPECT_EQ(StaticThings::offset, 7);
    }
    ScoreWorld none(Play{});
    EXPECT_FALSE(Shown(none, "TimingButton")) << "no play: nothing to analyse";
}

TEST(ScoreTiming, PartsStayApartAndInTheCardInBothShapes) {
    using namespace tovarin::scenes;
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    for (ScreenShape shape : {ScreenShape::Wide, ScreenShape::Tall}) {
        SCOPED_TRACE(shape == ScreenShape::Wide ? "wide" : "tall");
        const TimingPanelPlan p = PlanTimingPanel(shape);
        const engine::Rect card = RectIn(p.card, ReferenceOf(shape, kMenuReference));
        EXPECT_GE(card.xMin(), 0);
        EXPECT_GE(card.yMin(), 0);
        EXPECT_LE(card.xMax(), ReferenceOf(shape, kMenuReference).x);
        EXPECT_LE(card.yMax(), ReferenceOf(shape, kMenuReference).y);
        std::vector<UIBox> parts{p.title, p.close, p.note, p.histogram, p.accuracy, p.advice, p.apply};
        parts.insert(parts.end(), p.cells.begin(), p.cells.end());
        const engine::Vector2 size{card.width, card.height};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const engine::Rect r = RectIn(parts[i], size);
            EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= size.x && r.yMax() <= size.y) << "part " << i;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(r, RectIn(parts[j], size))) << "parts " << i << " and " << j;
        }
    }
}

TEST(ScoreTiming, ALatePlayIsJudgedOnTimeOnceItsMeanIsApplied) {
    using playtest::json;
    using playtest::Lane;
    using playtest::RunPlayIn;
    using playtest::Scenario;
    // Steady/Easy: 24 taps on the lower side, 300 ms apart from 1000 ms. The first play hits
    // each 15 to 45 ms late (30 on average) and applies the suggestion on the results screen;
    // the second repeats the same touches at the same frames. The selection fixture's catalogue
    // lets the results screen store.
    const float lateBy[] = {15, 25, 35, 45};
    const json events = LateThenApply([&](int i) { return lateBy[i % 4]; }, 600, 100);
    const std::filesystem::path data = playtest::NewDataFolder();
    const std::filesystem::path catalogue = testsupport::Fixture("select/content");
    playtest::Play late = RunPlayIn(Scenario("Steady", 0, {{"events", events}, {"until", {{"frames", 30000}}}}), data, {catalogue});
    ASSERT_EQ(late.report.judgments.size(), 24u) << late.report.message;
    EXPECT_TRUE(late.report.unfiredEvents.empty()) << "every control was reached";
    EXPECT_EQ(StoredOffset(data), 30);
    ASSERT_FALSE(late.report.toasts.empty());
    EXPECT_EQ(late.report.toasts.back().text, "音频延迟已改为 +30 ms");

    // The same touches, by frame: the moments of the first play, whatever the offset.
    json again = json::array();
    for (const auto& j : late.report.judgments) {
        again.push_back({{"frame", j.frame}, {"touch", {{"id", 0}, {"phase", "Began"}, {"lane", Lane(1, 0)}}}});
        again.push_back({{"frame", j.frame + 20}, {"touch", {{"id", 0}, {"phase", "Ended"}}}});
    }
    // A play scene opened directly takes the shared state from the scenario, not from storage:
    // it gets the stored offset, as the start-up load would give it.
    playtest::Play second = RunPlayIn(
        Scenario("Steady", 0, {{"events", again}, {"state", {{"offset", StoredOffset(data)}}}, {"until", {{"scene", "Score"}}}}), data,
        {catalogue});
    ASSERT_EQ(second.report.judgments.size(), 24u) << second.report.message;
    double sum = 0;
    for (std::size_t i = 0; i < 24; ++i) {
        const auto& first = late.report.judgments[i];
        const auto& now = second.report.judgments[i];
        EXPECT_EQ(now.frame, first.frame) << "the same moment";
        EXPECT_NEAR(now.leftTime, first.leftTime + 30, 0.01f) << "note " << i;
        sum += -now.leftTime;
    }
    EXPECT_NEAR(sum / 24, 0, 1.0) << "the mean offset after applying";
}

TEST(ScoreTiming, AChartWithHoldsPlayedLateSuggestsItsOffsetFromTapsAndHeadsAlike) {
    using playtest::json;
    using playtest::RunPlayIn;
    using playtest::Scenario;
    // Steady/Normal: the 24 notes of Steady/Easy with every other one a 150 ms hold, so its 12
    // taps alone are too few for a suggestion. At 60 frames a second every note (300 ms apart)
    // falls at the same point of a frame, and each tap and the hold after it are pressed equally
    // late: the hold's head must be timed as the tap is, by the note pass of the press's frame.
    const float lateBy[] = {15, 25, 35, 45};
    const json events = LateThenApply([&](int i) { return lateBy[(i / 2) % 4]; }, 200, 60);
    const std::filesystem::path data = playtest::NewDataFolder();
    JudgmentRecorder judged;
    playtest::Play late = RunPlayIn(Scenario("Steady", 1, {{"frameRate", 60}, {"events", events}, {"until", {{"frames", 3000}}}}),
                                    data, {testsupport::Fixture("select/content")});
    ASSERT_EQ(late.report.judgments.size(), 24u) << late.report.message;
    EXPECT_TRUE(late.report.unfiredEvents.empty()) << "every control was reached";

    std::vector<JudgedHit> hits(24);
    for (const JudgmentEntry& e : judged.entries()) {
        ASSERT_TRUE(e.noteID >= 0 && e.noteID < 24);
        hits[static_cast<std::size_t>(e.noteID)] = tovarin::HitOf(e);
        EXPECT_EQ(e.noteType, e.noteID % 2 == 0 ? "Tap" : "LN");
    }
    for (std::size_t i = 0; i < 24; i += 2) {
        ASSERT_TRUE(hits[i].timed && hits[i + 1].timed) << i;
        EXPECT_GE(hits[i].offset, lateBy[(i / 2) % 4]) << "tap " << i;
        EXPECT_NEAR(hits[i + 1].offset, hits[i].offset, 0.5f) << "the hold after tap " << i;
    }
    const tovarin::TimingSummary summary = tovarin::SummarizeTiming(hits);
    EXPECT_EQ(summary.hits, 24);
    EXPECT_GE(summary.mean, 30);
    EXPECT_EQ(StoredOffset(data), static_cast<int>(std::lround(summary.mean))) << "the mean of taps and heads applied";
}

TEST(ScoreTiming, TheControlSitsInTheResultsPanelClearOfItsParts) {
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    for (auto [width, height] : {std::pair{1280, 720}, {1080, 1920}, {2560, 1080}}) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        ScoreWorld w(Finished(Taps(24, 30)).Screen(width, height));
        w.RunFor(1.5);  // the entrance is over
        const engine::Rect control = w.ScreenRect("TimingButton");
        const engine::Rect panel = w.ScreenRect("Results");
        EXPECT_TRUE(control.xMin() >= panel.xMin() && control.xMax() <= panel.xMax() && control.yMin() >= panel.yMin() &&
                    control.yMax() <= panel.yMax());
        for (const char* part : {"Back", "Pure Perfect", "Miss", "Combo", "Bad"})
            EXPECT_FALSE(overlap(control, w.ScreenRect(part))) << part;
        w.Click("TimingButton");
        EXPECT_TRUE(Shown(w, "TimingPanel"));
    }
}
