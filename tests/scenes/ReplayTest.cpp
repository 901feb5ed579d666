// Replays: a play recorded live (scripted touches, at a steady or an irregular frame rate) and
// played back headless judges every note as the live play did; files are stored compressed and
// the plain files of earlier builds still read; a replay of another version of the chart, or a
// damaged file, is refused; auto play, unfinished plays and replays record nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "PlaySupport.h"
#include "app/Replay.h"
#include "app/ReplayPlayer.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Gzip.h"
#include "app/ScenarioObjects.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "state/ReplayFiles.h"
#include "state/ReplayWatch.h"

using namespace playtest;
namespace fs = std::filesystem;
using tovarin::app::Replay;
using tovarin::app::ReplayPlayer;

namespace {

/// The golden run's scripted touches, played on to the results screen.
json GoldenToTheEnd(std::optional<int> frameRate) {
    std::ifstream file(std::string(TOVARIN_TEST_FIXTURES) + "/play/scenarios/golden-touches.json");
    json s = json::parse(file);
    // Replaces the stop condition as a whole, because a replay is stored only for a play that
    // reaches its results.
    s["until"] = {{"scene", "Score"}};
    // Without a rate, whatever the fixture file says about frames is left alone.
    if (frameRate) s["frameRate"] = *frameRate;
    return s;
}

/// Frame steps of 3 to 40 ms in a fixed pseudo-random order, with a 250 ms stall now and then.
std::optional<std::int64_t> IrregularStep(std::int64_t frame) {
    // Tested before the pseudo-random step, so frame 997, for example, takes 250 ms whatever the
    // formula below would give.
    if (frame % 997 == 0) return 250'000'000;
    // The step depends on nothing but the frame number, so a run can be repeated exactly; the
    // multiplication and the shift only scatter neighbouring numbers.
    std::uint64_t x = static_cast<std::uint64_t>(frame) * 0x9e3779b97f4a7c15ull;
    x ^= x >> 29;
    // The remainder is at most 36,999,999, so a step runs from 3 ms to just under 40 ms.
    return 3'000'000 + static_cast<std::int64_t>(x % 37'000'000);
}

/// The one replay the play stored in its data folder.
fs::path StoredReplay(const fs::path& data) {
    auto files = tovarin::replays::List(data / "replays");
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // With no file the empty path is returned, and loading it then fails in the calling test.
    EXPECT_EQ(files.size(), 1u) << "one finished play, one replay";
    return files.empty() ? fs::path() : files.front().path;
}

struct Replayed {
    tovarin::app::ScenarioReport report;
    int exitCode = 0;
    fs::path dataFolder;
};

// Takes the replay by value, so a test can go on to change its own copy and play that too. The new
// data folder keeps records and settings of the live play from reaching the playback.
Replayed PlayBack(Replay replay) {
    Replayed r;
    r.dataFolder = NewDataFolder();
    ReplayPlayer player(std::move(replay), PlaySetup(r.dataFolder));
    r.report = player.Run();
    r.exitCode = player.ExitCode();
    return r;
}

void ExpectSameJudgments(const tovarin::app::ScenarioReport& live, const tovarin::app::ScenarioReport& replayed) {
    // Must stop here on a difference, because the loop indexes both lists by the live one's
    // length. ASSERT leaves only this function, and the calling test runs on.
    ASSERT_EQ(replayed.judgments.size(), live.judgments.size());
    for (std::size_t i = 0; i < live.judgments.size(); ++i) {
        const auto &a = live.judgments[i], &b = replayed.judgments[i];
        SCOPED_TRACE("judgment " + std::to_string(i) + ": note " + std::to_string(a.noteID));
        EXPECT_EQ(b.frame, a.frame);
        EXPECT_EQ(b.triangle, a.triangle);
        EXPECT_EQ(b.noteID, a.noteID);
        EXPECT_EQ(b.noteType, a.noteType);
        EXPECT_EQ(b.judgment, a.judgment);
        // The times are compared exactly, without a tolerance: the playback gets the recorded
        // clock, so the same arithmetic has to give the same values.
        EXPECT_EQ(b.leftTime, a.leftTime);
        EXPECT_EQ(b.runTime, a.runTime);
    }
    EXPECT_EQ(replayed.stats, live.stats);
}

// One way of timing the live play: either a steady frame rate, or no rate and the steps of
// IrregularStep.
struct Pace {
    const char* name;
    std::optional<int> frameRate;
    bool irregular;
};

}  // namespace

TEST(Replay, APlayBackJudgesEveryNoteAsTheLivePlayAtAnyFrameRate) {
    for (const Pace& pace : {Pace{"60 fps", 60, false}, Pace{"144 fps", 144, false}, Pace{"irregular", std::nullopt, true}}) {
        SCOPED_TRACE(pace.name);
        const Play live = RunPlayIn(GoldenToTheEnd(pace.frameRate), NewDataFolder(), {}, [&](tovarin::app::ScenarioSetup& s) {
            // The irregular steps are given only to the live play. The playback gets an ordinary
            // setup, so its timing has to come from the replay file.
            if (pace.irregular) s.frameStepNs = IrregularStep;
        });
        ASSERT_EQ(live.exitCode, 0) << live.report.message;
        ASSERT_EQ(live.report.scene, "Score");
        std::set<std::string> earned;
        for (const auto& j : live.report.judgments) earned.insert(j.judgment);
        // If every note had the same judgment, a playback that ignored the touches' timing could
        // still match.
        ASSERT_GE(earned.size(), 3u) << "the play means something only with several kinds of judgment";

        auto replay = tovarin::app::LoadReplayFile(StoredReplay(live.dataFolder).string());
        ASSERT_TRUE(replay.ok()) << replay.error();
        EXPECT_EQ(replay->chart, "Golden");
        EXPECT_EQ(replay->difficulty, 2);
        EXPECT_EQ(replay->state.at("noteDistance"), 400);
        ASSERT_TRUE(replay->result);
        // The result kept in the file has to be the live one, since a playback is measured against
        // it.
        EXPECT_EQ(replay->result->scoreint, live.report.stats.at("score").get<int>());

        const Replayed back = PlayBack(*replay);
        ASSERT_EQ(back.exitCode, 0) << back.report.message;
        // The playback has to reach the results screen by itself, as the live play did.
        EXPECT_EQ(back.report.scene, "Score");
        ExpectSameJudgments(live.report, back.report);
        EXPECT_EQ(back.report.lastMark, live.report.lastMark);
        // Watching a replay is not a play: nothing is recorded, no result or record is stored.
        EXPECT_FALSE(fs::exists(back.dataFolder / "replays"));
        EXPECT_FALSE(fs::exists(back.dataFolder / "LastMark.json"));
    }
}

/// Each judgment's frame, note and kind, to tell two plays apart.
std::vector<std::tuple<std::int64_t, int, std::string>> JudgedWhen(const tovarin::app::ScenarioReport& r) {
    // Leaves out the times and the triangle. A difference in frame, note or kind is enough to show
    // that two plays are not the same.
    std::vector<std::tuple<std::int64_t, int, std::string>> out;
    for (const auto& j : r.judgments) out.emplace_back(j.frame, j.noteID, j.judgment);
    return out;
}

TEST(Replay, APauseByFocusLossAndAResizeDuringPlayAreReplayedInTheirFrames) {
    using Kind = tovarin::app::ReplayAppEvent::Kind;
    // The frame in which the first scripted tap hits its note when nothing interrupts the play.
    const Play plain = RunPlay(GoldenToTheEnd(120));
    ASSERT_EQ(plain.exitCode, 0) << plain.report.message;
    // Makes sure that the first judgment belongs to the first scripted tap at 1000 ms. At 120
    // frames per second a frame lasts about 8.3 ms, so the first frame at or after the tap runs
    // before 1010 ms.
    const json firstTap = GoldenToTheEnd(120)["events"][0];
    ASSERT_EQ(firstTap.at("at"), 1000);
    ASSERT_FALSE(plain.report.judgments.empty());
    const auto& first = plain.report.judgments.front();
    ASSERT_GE(first.runTime, 1000.0f);
    ASSERT_LT(first.runTime, 1010.0f);
    const std::int64_t hit = first.frame;
    // Paused two frames before it, the player taps the note's lane (a paused play reads no
    // touches: the note waits for the scripted tap after the pause), then returns and continues.
    json tap = firstTap["touch"];
    // The copied tap gets its own id, and the Ended event below uses the same one to lift that
    // finger.
    tap["id"] = 50;
    // If the hit falls in frame 200, the pause comes in frame 198, this tap goes down in 199 and
    // up in 201, the player is back in 230 and presses Continue in 260. The tap thus lies wholly
    // inside the pause, and a play that still read touches would judge the note by it.
    const json tapWhilePaused = {{{"frame", hit - 1}, {"touch", tap}},
                                 {{"frame", hit + 1}, {"touch", {{"id", 50}, {"phase", "Ended"}}}},
                                 {{"frame", hit + 60}, {"click", "Canvas/PausePanel/Continue"}}};
    // The two events use opposite values: "focus" false means lost and true regained, while
    // "suspend" true means suspended and false resumed. Comparing the name with "suspend" gives
    // the right value for the first event, and the negated comparison gives it for the second.
    auto pausedBy = [&](const char* event) {
        json events = {{{"frame", hit - 2}, {event, std::string(event) == "suspend"}},
                       {{"frame", hit + 30}, {event, std::string(event) != "suspend"}}};
        // Appended after the two app events, which have to stay first: the check of the recorded
        // frames below reads them from the front of this list.
        for (const json& e : tapWhilePaused) events.push_back(e);
        return events;
    };
    struct Case {
        const char* name;
        json events;
        // The kinds expected in the replay file, in the order in which they happen.
        std::vector<Kind> recorded;
    };
    const Case cases[] = {
        {"focus lost, then back", pausedBy("focus"), {Kind::FocusLost, Kind::FocusGained}},
        {"suspended, then resumed", pausedBy("suspend"), {Kind::Suspended, Kind::Resumed}},
        {"turned upright, then wide", {{{"frame", 900}, {"resize", {1080, 1920}}}, {{"frame", 1900}, {"resize", {2560, 1080}}}},
         {Kind::Resized, Kind::Resized}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json scenario = GoldenToTheEnd(120);
        for (const json& e : c.events) scenario["events"].push_back(e);
        const Play live = RunPlay(scenario);
        ASSERT_EQ(live.exitCode, 0) << live.report.message;
        ASSERT_EQ(live.report.scene, "Score");
        // The streamed text is evaluated only when the check fails, so warnings[0] is read only
        // when there is a warning.
        EXPECT_TRUE(live.report.warnings.empty()) << live.report.warnings[0];

        auto replay = tovarin::app::LoadReplayFile(StoredReplay(live.dataFolder).string());
        ASSERT_TRUE(replay.ok()) << replay.error();
        // Its size doubles as the index of the next expected event: with one kind collected, the
        // next one is compared with c.events[1]. This works because the app events lead the list
        // in the order of their frames.
        std::vector<Kind> recorded;
        for (std::size_t i = 0; i < replay->frames.size(); ++i)
            for (const auto& e : replay->frames[i].appEvents) {
                // In the frame it reached the play (the recording's frame 1 is the play's first).
                EXPECT_EQ(static_cast<std::int64_t>(i + 1), c.events[recorded.size()]["frame"].get<std::int64_t>());
                recorded.push_back(e.kind);
            }
        EXPECT_EQ(recorded, c.recorded);

        const Replayed back = PlayBack(*replay);
        ASSERT_EQ(back.exitCode, 0) << back.report.message;
        ExpectSameJudgments(live.report, back.report);

        // Without them the recorded touches no longer make the same play.
        for (auto& f : replay->frames) f.appEvents.clear();
        // Shows that the app events matter. If a playback without them still matched, the
        // comparison above could pass with events that were never replayed.
        EXPECT_NE(JudgedWhen(PlayBack(*replay).report), JudgedWhen(live.report));
    }
}

TEST(Replay, APlayBackFollowsTheRecordedClockAndTellsWhenTheResultDiffers) {
    const Play live = RunPlay(GoldenToTheEnd(120));
    ASSERT_EQ(live.exitCode, 0) << live.report.message;
    auto replay = tovarin::app::LoadReplayFile(StoredReplay(live.dataFolder).string());
    ASSERT_TRUE(replay.ok()) << replay.error();
    // A clock read 40 ms late throughout moves every hit: the replay judges by the recorded
    // clock, not by one of its own, and says that it no longer matches the recorded play.
    for (auto& f : replay->frames) f.clock.milliseconds += 40;
    const Replayed back = PlayBack(*replay);
    // Exit code 1 means that the replay was played but ended differently; a file refused before
    // playing gives 2, as the tests below check.
    EXPECT_EQ(back.exitCode, 1);
    EXPECT_NE(back.report.message.find("did not reproduce the recorded play"), std::string::npos) << back.report.message;
}

TEST(Replay, AReplayOfAnotherChartVersionIsRefusedBeforeItPlays) {
    const Play live = RunPlay(GoldenToTheEnd(120));
    ASSERT_EQ(live.exitCode, 0) << live.report.message;
    const fs::path file = StoredReplay(live.dataFolder);
    auto replay = tovarin::app::LoadReplayFile(file.string());
    ASSERT_TRUE(replay.ok()) << replay.error();
    // Only the hash is changed, so the chart's name, the touches and the recorded result still
    // fit, and the refusal can come only from the hash.
    replay->chartHash = "0123456789abcdef";
    const fs::path changed = live.dataFolder / "changed.replay";
    ASSERT_TRUE(engine::WriteFileAtomically(changed, tovarin::app::ReplayToText(*replay)).ok());

    const fs::path data = NewDataFolder();
    // Lies beside the data folder, not in it, so the clean-up at program end does not reach it and
    // the test removes it itself.
    const fs::path reportPath = data.string() + "-report.json";
    EXPECT_EQ(tovarin::app::RunReplayFile(changed.string(), reportPath.string(), PlaySetup(data)), 2);
    auto report = engine::ReadFile(reportPath);
    ASSERT_TRUE(report.ok());
    const json r = json::parse(*report);
    EXPECT_EQ(r.at("stopped"), "error");
    EXPECT_NE(r.at("message").get<std::string>().find("another version of the chart \"Golden\""), std::string::npos)
        << r.at("message");
    // Zero frames and no judgments show that the hash is compared before play begins and not
    // noticed from a differing result afterwards.
    EXPECT_EQ(r.at("frames"), 0) << "refused before the first frame";
    EXPECT_TRUE(r.at("judgments").empty());
    fs::remove(reportPath);
}

TEST(Replay, AReplayIsStoredCompressedAndThePlainFilesOfEarlierBuildsStillRead) {
    const Play live = RunPlay(GoldenToTheEnd(120));
    ASSERT_EQ(live.exitCode, 0) << live.report.message;
    const fs::path stored = StoredReplay(live.dataFolder);
    auto bytes = engine::ReadFile(stored);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(engine::IsGzip(*bytes));
    auto replay = tovarin::app::LoadReplayFile(stored.string());
    ASSERT_TRUE(replay.ok()) << replay.error();
    const std::string text = tovarin::app::ReplayToText(*replay);
    // The packed file has to be under a quarter of the text: 4,000 bytes of text must pack into
    // fewer than 1,000.
    EXPECT_LT(bytes->size() * 4, text.size());

    const fs::path plain = live.dataFolder / "earlier.replay";
    ASSERT_TRUE(engine::WriteFileAtomically(plain, text).ok());
    auto again = tovarin::app::LoadReplayFile(plain.string());
    ASSERT_TRUE(again.ok()) << again.error();
    // Equal frames show that the plain form loses nothing when read. Writing them out again to the
    // same text covers the members outside the frames too.
    EXPECT_EQ(again->frames, replay->frames);
    EXPECT_EQ(tovarin::app::ReplayToText(*again), text);
    const Replayed back = PlayBack(*again);
    ASSERT_EQ(back.exitCode, 0) << back.report.message;
    ExpectSameJudgments(live.report, back.report);
}

TEST(Replay, ADamagedReplayFileIsRefusedWithWhatIsWrong) {
    const Play live = RunPlay(GoldenToTheEnd(120));
    ASSERT_EQ(live.exitCode, 0) << live.report.message;
    auto bytes = engine::ReadFile(StoredReplay(live.dataFolder));
    ASSERT_TRUE(bytes.ok());
    const std::string packed = *bytes;
    // Unpacks the file so that the cases can damage the text itself; the limit bounds how much is
    // inflated.
    auto inflated = engine::GzipInflate(packed, tovarin::app::kMaxReplayTextBytes);
    ASSERT_TRUE(inflated.ok()) << inflated.error();
    const std::string good = *inflated;
    std::string flipped = packed;
    // Flipping set bits with XOR always changes the byte, and the length stays the same, so this
    // case differs from the one whose end is cut off.
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x21);
    // Replaces only the first occurrence. If the text is not found the check fails, so a change in
    // the file's format cannot quietly leave a case with an undamaged file.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        const auto at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    struct Case {
        // The text holds the file's bytes, plain or compressed, and expected is a part of the
        // error message.
        std::string text, expected;
    };
    // Replacing the opening of the frame list puts a bad frame in front of the recorded ones and
    // leaves the rest valid, so the message has to point at frames[0]. Places count from zero:
    // frames[0][6][0] is the first app event of the first frame. The large step is 2 to the power
    // 62; two of them add up to 2 to the power 63, one more than a signed 64-bit number holds. The
    // damaged phase appears both plain and compressed, as both ways of reading must check the
    // content.
    for (const Case& c : {
             Case{good.substr(0, good.size() / 2), "the replay file is damaged: line 1"},  // cut off midway
             Case{"", "damaged.replay: not a replay file: "},
             Case{"hello, this is a note\n", "damaged.replay: not a replay file: line 1, column 1"},
             Case{replaced("\"tovarin-replay\"", "\"other\""), "format: not a replay"},
             Case{replaced("\"version\":2", "\"version\":7"), "replay format 7"},
             Case{replaced("\"frames\":[[", "\"frames\":[[1,0,0.0,[],[],[],[\"sleep\"]],["), "frames[0][6][0]"},
             Case{replaced("\"frames\":[[", "\"frames\":[[1,0,0.0,[],[],[],[[0,720]]],["), "a resize is [width, height]"},
             Case{replaced("\"difficulty\":2", "\"difficulty\":9"), "difficulty"},
             Case{replaced("\"frames\":[[", "\"frames\":[[\"x\","), "frames[0]"},
             // Steps and readings that would overflow the clocks they feed.
             Case{replaced("\"frames\":[[", "\"frames\":[[4611686018427387904,0,0.0],[4611686018427387904,0,0.0],["),
                  "frames[0][0]: the frame step"},
             Case{replaced("\"frames\":[[", "\"frames\":[[1,-9223372036854775808,0.0],["), "frames[0][1]: the clock reading"},
             Case{replaced("\"B\"", "\"Q\""), "the phase is not one of"},
             Case{replaced("\"noteDistance\":400", "\"noteDistance\":\"far\""), "state.noteDistance"},
             Case{packed.substr(0, packed.size() - 100), "the compressed replay is cut off"},
             Case{flipped, "the compressed replay is damaged"},
             Case{engine::GzipCompress(replaced("\"B\"", "\"Q\"")), "the phase is not one of"},
             // Inflates far past any replay: refused without inflating it all.
             Case{engine::GzipCompress(std::string(tovarin::app::kMaxReplayTextBytes + 1, ' '), 1),
                  "the compressed replay inflates to more than 64 MiB"},
         }) {
        SCOPED_TRACE(c.expected);
        const fs::path file = live.dataFolder / "damaged.replay";
        ASSERT_TRUE(engine::WriteFileAtomically(file, c.text).ok());
        auto parsed = tovarin::app::LoadReplayFile(file.string());
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().find(c.expected), std::string::npos) << parsed.error();
        EXPECT_NE(parsed.error().find("damaged.replay"), std::string::npos) << "the message names the file";
        // Refused as a mismatched one is: exit code 2 and a report that says why.
        const fs::path reportPath = live.dataFolder / "r.json";
        // Removes the report of the case before, which could otherwise be read as this one's if no
        // report were written.
        fs::remove(reportPath);
        EXPECT_EQ(tovarin::app::RunReplayFile(file.string(), reportPath.string(), PlaySetup(NewDataFolder())), 2);
        auto report = engine::ReadFile(reportPath);
        ASSERT_TRUE(report.ok()) << "a refused file writes its report";
        const json r = json::parse(*report);
        EXPECT_EQ(r.at("stopped"), "error");
        // The report repeats the loader's message word for word, so whoever reads only the report
        // learns as much as a caller of the loader.
        EXPECT_EQ(r.at("message"), parsed.error());
        EXPECT_EQ(r.at("frames"), 0);
    }
    // A file larger than any replay is refused before it is read.
    const fs::path huge = live.dataFolder / "huge.replay";
    ASSERT_TRUE(engine::WriteFileAtomically(huge, good).ok());
    // Extends a good file to one byte over the limit, 64 * 1024 * 1024 + 1 = 67,108,865, the
    // number in the message. Its beginning is still a valid replay, so only the size can be the
    // reason for refusing it.
    fs::resize_file(huge, tovarin::app::kMaxReplayTextBytes + 1);
    auto parsed = tovarin::app::LoadReplayFile(huge.string());
    ASSERT_FALSE(parsed.ok());
    EXPECT_NE(parsed.error().find("huge.replay: the file holds 67108865 bytes, more than any replay"), std::string::npos)
        << parsed.error();
}

namespace {
/// A replay of one empty frame, with no play behind it.
Replay SmallReplay() {
    Replay r;
    r.chart = "Demo/song";
    r.chartHash = "0123456789abcdef";
    r.screenWidth = 1280;
    r.screenHeight = 720;
    r.frames.resize(1);
    return r;
}
}  // namespace

TEST(Replay, RecordedSettingsOutsideTheirRangesAreBroughtIntoThemAsTheStartUpLoadDoes) {
    struct Case {
        const char* key;
        json recorded, read;
    };
    // Each row gives a recorded value and what reading the file makes of it. A value past a bound
    // becomes that bound: speed 100000 becomes 300 and -4 becomes 10. Speed 0 stays 0 although it
    // lies below 10, because it stands for the default.
    for (const Case& c : {
             Case{"speed", 100000, 300},
             Case{"speed", -4, 10},
             Case{"speed", 0, 0},  // the default, set when the play starts
             Case{"speed", 120, 120},
             Case{"noteDistance", 5, 100},
             Case{"offset", -2000000000, -500},
             Case{"shownotesoffset", 777, 500},
             Case{"backgroundLight", 7.5, 1.0},
             Case{"tempoLineLight", -1, 0.0},
             Case{"tempoLineLight", 0.3, 0.3},  // in range: kept as written
             Case{"showErrorBar", true, true},
         }) {
        SCOPED_TRACE(std::string(c.key) + " " + c.recorded.dump());
        Replay r = SmallReplay();
        r.state[c.key] = c.recorded;
        auto back = tovarin::app::ParseReplay(tovarin::app::ReplayToText(r), "odd.replay");
        ASSERT_TRUE(back.ok()) << back.error();
        // Compared as text because the JSON library treats 1 and 1.0 as equal; the dumps also show
        // a number that changed from fraction to integer.
        EXPECT_EQ(back->state.at(c.key).dump(), c.read.dump());
    }
}

TEST(Replay, AFileOfMoreFramesThanAnyPlayIsRefusedWhileItIsRead) {
    // Empty frames cost 8 bytes of text each and far more once read: the frame count is bounded
    // as the text is parsed (a lower limit here keeps the file small).
    const std::string one = tovarin::app::ReplayToText(SmallReplay());
    // The searched text is 10 characters long, so the head ends just after the bracket that opens
    // the frame list, ready for frames to be appended.
    const std::string head = one.substr(0, one.find("\"frames\":[") + 10);
    // Joins n copies of a frame with commas and adds the tail: two frames of "0" with the tail
    // "]}" give the head followed by 0,0]}.
    auto framesOf = [&](std::size_t n, const std::string& frame, const std::string& tail) {
        std::string text = head;
        for (std::size_t i = 0; i < n; ++i) text += (i > 0 ? "," : "") + frame;
        return text + tail;
    };
    constexpr std::size_t kLimit = 1000;
    // Exactly the limit is accepted; the cases below use one more, which fixes the bound from both
    // sides.
    auto atLimit = tovarin::app::DecodeReplayFile(engine::GzipCompress(framesOf(kLimit, "[0,0,0]", "]}")), "a.replay", kLimit);
    ASSERT_TRUE(atLimit.ok()) << atLimit.error();
    EXPECT_EQ(atLimit->frames.size(), kLimit);
    struct Case {
        const char* name;
        std::string text;
    };
    for (const Case& c : {
             Case{"one frame past the limit", framesOf(kLimit + 1, "[0,0,0]", "]}")},
             // Refused at the frame past the limit, before the parser reaches the damage after it.
             Case{"cut off after the frame past the limit", framesOf(kLimit + 1, "[0,0,0]", ",[0,")},
             Case{"frames that are not lists", framesOf(kLimit + 1, "0", "]}")},
         }) {
        SCOPED_TRACE(c.name);
        auto parsed = tovarin::app::DecodeReplayFile(engine::GzipCompress(c.text), "a.replay", kLimit);
        ASSERT_FALSE(parsed.ok());
        // The whole message is compared. In the cut-off case a complaint about broken JSON would
        // mean that the parser had read on past the limit.
        EXPECT_EQ(parsed.error(), "a.replay: frames: too many frames (more than 1000, far longer than any play)");
    }
    // Lists inside a frame are not frames.
    std::string touches = head + "[0,0,0,[";
    // One frame with 1,001 touches. A counter that took any nested list for a frame would refuse
    // this file; the closing brackets end the touches, the frame, the frame list and the object.
    for (std::size_t i = 0; i < kLimit + 1; ++i) touches += std::string(i > 0 ? "," : "") + "[1,\"M\",1,1]";
    auto inFrame = tovarin::app::DecodeReplayFile(engine::GzipCompress(touches + "]]]}"), "a.replay", kLimit);
    ASSERT_TRUE(inFrame.ok()) << inFrame.error();
    EXPECT_EQ(inFrame->frames.at(0).touches.size(), kLimit + 1);
}

TEST(Replay, APlayBackShowsTheReplayBadgeAndEscapeOrTheStopControlEndsIt) {
    const Play live = RunPlay(GoldenToTheEnd(120));
    ASSERT_EQ(live.exitCode, 0) << live.report.message;
    auto replay = tovarin::app::LoadReplayFile(StoredReplay(live.dataFolder).string());
    ASSERT_TRUE(replay.ok()) << replay.error();
    // The player's own input arrives through the window's backend, which the replay wraps.
    for (const bool byStopControl : {true, false}) {
        SCOPED_TRACE(byStopControl ? "the stop control" : "Escape");
        // Points at the backend that the factory below makes and hands over. It does not own it,
        // so it may be used only while the player exists.
        engine::HeadlessBackend* window = nullptr;
        tovarin::app::ScenarioSetup setup = PlaySetup(NewDataFolder());
        setup.makeBackend = [&](int width, int height) {
            auto backend = std::make_unique<engine::HeadlessBackend>(width, height);
            window = backend.get();
            return backend;
        };
        ReplayPlayer player(*replay, std::move(setup));
        ASSERT_TRUE(player.Start()) << player.report().message;
        // The factory must have run during Start; the pointer is used for input from here on.
        ASSERT_NE(window, nullptr);
        engine::Scene& scene = player.runner().engine().activeScene();
        ASSERT_NE(scene.Find("ReplayBadge"), nullptr) << "the play screen says that it shows a replay";
        const engine::GameObject* stop = scene.Find("ReplayStop");
        ASSERT_NE(stop, nullptr);
        // At the recorded 120 frames per second, 300 steps are about 2.5 seconds, so the playback
        // is well under way but far from finished when it is stopped.
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(player.Step());
        const auto rect = tovarin::app::ScreenRectOf(*stop);
        ASSERT_TRUE(rect);
        // The rect holds x, y, width and height, so the centre is the corner plus half the size: x
        // 100 and width 40 give 120.
        const engine::Vector2 centre{(*rect)[0] + (*rect)[2] / 2, (*rect)[1] + (*rect)[3] / 2};
        if (byStopControl) {
            // Press and release come in separate steps, because the control acts on the release;
            // the step between them must still succeed.
            window->Inject(engine::TouchEvent{1, engine::TouchPhase::Began, centre});
            ASSERT_TRUE(player.Step()) << "a press alone does not stop";
            window->Inject(engine::TouchEvent{1, engine::TouchPhase::Ended, centre});
        } else {
            window->Inject(engine::KeyEvent{engine::KeyCode::Escape, true});
        }
        // Lets at most two more steps succeed, so a replay that plays on fails here instead of
        // running to its end.
        int more = 0;
        while (player.Step()) ASSERT_LT(++more, 3) << "the replay ends at once";
        EXPECT_EQ(player.report().stopped, "quit");
        // Fewer judgments than the live play confirm that the playback was cut short and did not
        // just finish.
        EXPECT_LT(player.report().judgments.size(), live.report.judgments.size());
    }
    // Read after both players are destroyed, so a flag left over from either way of stopping would
    // show.
    EXPECT_FALSE(ReplayWatch::active) << "over with the replay";
}

TEST(Replay, AutoPlayAndAnUnfinishedPlayRecordNothing) {
    json autoPlay = GoldenToTheEnd(120);
    autoPlay["state"]["isAutoPlay"] = true;
    // With the scripted touches gone, the notes are left to auto play. The play still reaches the
    // results screen, so the missing replay is due to auto play and not to an early end.
    autoPlay["events"] = json::array();
    const Play a = RunPlay(autoPlay);
    ASSERT_EQ(a.exitCode, 0) << a.report.message;
    EXPECT_EQ(a.report.scene, "Score");
    EXPECT_TRUE(tovarin::replays::List(a.dataFolder / "replays").empty());

    json left = GoldenToTheEnd(120);
    // Replaces the wait for the results screen with a stop at 5000 ms. The exit code is still 0,
    // so the play ended in order and simply never reached the point where a replay is stored.
    left["until"] = {{"at", 5000}};
    const Play b = RunPlay(left);
    ASSERT_EQ(b.exitCode, 0) << b.report.message;
    EXPECT_TRUE(tovarin::replays::List(b.dataFolder / "replays").empty());
}
