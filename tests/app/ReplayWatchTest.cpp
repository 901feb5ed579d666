// Watching a replay inside the running game, on the build's own content (with the play
// fixtures' charts over it) and the fixture profile with every song open: the results screen's
// "watch replay" plays the play just finished again on the play screen, note for note, returns
// to the results as they were shown and changes nothing in the data folder; the selection
// screen offers the best kept replay of the chart in focus and returns to the same focus; the
// stop control ends a watch midway with the player's settings back; a damaged or mismatched
// replay is refused where the player is. The replay is stored by a worker while the results
// open: "watch replay" shows only once it is kept, a failed store is told, and a store in
// flight is finished before the game quits.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <thread>
#include <set>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "app/Replay.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayWatcher.h"
#include "app/ScenarioObjects.h"
#include "app/ScenarioRunner.h"
#include "app/SharedStateFields.h"
#include "chart/ChartLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/storage/AtomicFile.h"
#include "engine/ui/Text.h"
#include "judge/PlayData.h"
#include "judge/Stats.h"
#include "select/Chosen.h"
#include "state/ReplayFiles.h"
#include "state/ReplayWatch.h"
#include "state/SelectionRules.h"
#include "state/StaticThings.h"

namespace fs = std::filesystem;
using nlohmann::json;
using tovarin::app::ReplayWatcher;
using tovarin::app::ScenarioRunner;

namespace {

using Outcome = ReplayWatcher::Outcome;

/// A fresh copy of the fixture data folder (a profile with every song open, and records).
fs::path FixtureData() {
    static int n = 0;
    const fs::path data = fs::path(::testing::TempDir()) / ("replay-watch-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    fs::remove_all(data);
    fs::copy(fs::path(TOVARIN_TEST_FIXTURES) / "app" / "select-data", data, fs::copy_options::recursive);
    return data;
}

tovarin::app::ScenarioSetup Setup(const fs::path& data) {
    tovarin::app::ScenarioSetup s;
    s.dataFolder = data;
    s.content.root = TOVARIN_CONTENT_DIR;
    s.content.overlays = {fs::path(TOVARIN_TEST_FIXTURES) / "play"};  // the fixture charts
    return s;
}

/// A play of Steady/Easy (24 taps on the lower side, 300 ms apart from 1000 ms), each pressed
/// a little early or late so that the judgments differ, yet good enough for the coin reward;
/// "watch replay" is tapped in the results' 20th frame, and the run ends on their second
/// showing.
json PlayThenWatch() {
    constexpr int kOffsets[] = {0, 30, -30, 55, -55, 85, 10, -10};
    json events = json::array();
    for (int i = 0; i < 24; ++i) {
        const int at = 1000 + 300 * i + kOffsets[i % 8];
        const json lane = {{"triangle", 0}, {"side", 1}, {"x", 0}};
        events.push_back({{"at", at}, {"touch", {{"id", i % 3 + 1}, {"phase", "Began"}, {"lane", lane}}}});
        events.push_back({{"at", at + 40}, {"touch", {{"id", i % 3 + 1}, {"phase", "Ended"}}}});
    }
    events.push_back({{"frame", 20}, {"inScene", "Score"}, {"click", "ReplayButton"}});
    return {{"scene", "Playing"},
            {"frameRate", 1000},
            {"state", {{"choosedChart", "Steady"}, {"difficulty", 0}, {"songLevel", 10}, {"speed", 100}, {"noteDistance", 400}}},
            {"events", events},
            {"until", {{"scene", "Score"}, {"visit", 2}}}};
}

/// Every file of the data folder by its path in it, with its bytes (the instance lock aside).
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "instance.lock") continue;
        auto text = engine::ReadFile(entry.path());
        files[fs::relative(entry.path(), folder).string()] = text ? *text : "<unreadable>";
    }
    return files;
}

/// The files added, removed or changed between two readings of a folder.
std::vector<std::string> Changed(const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after)
        if (auto it = before.find(name); it == before.end() || it->second != bytes) names.push_back(name);
    for (const auto& [name, bytes] : before)
        if (!after.contains(name)) names.push_back(name + " (removed)");
    return names;
}

std::string LabelText(const char* name) {
    engine::GameObject* g = engine::Engine::Current().activeScene().Find(name);
    auto* label = g ? g->GetComponent<engine::Text>() : nullptr;
    return label ? label->text() : "<no label " + std::string(name) + ">";
}

/// A run of the scenario on `data` that the test steps itself, with input of its own for each
/// frame through `extra`.
struct SteppedRun {
    fs::path data;
    std::function<void(std::vector<engine::InputEvent>&)> extra;
    std::unique_ptr<ScenarioRunner> runner;

    explicit SteppedRun(const json& scenario, fs::path folder = FixtureData(), bool waitForReplayStores = true)
        : data(std::move(folder)) {
        auto parsed = tovarin::app::ParseScenario(scenario.dump(), "watch test");
        EXPECT_TRUE(parsed.ok()) << parsed.error();
        tovarin::app::ScenarioSetup setup = Setup(data);
        setup.waitForReplayStores = waitForReplayStores;
        setup.input = [this](std::int64_t, std::vector<engine::InputEvent>& out) {
            if (extra) extra(out);
        };
        runner = std::make_unique<ScenarioRunner>(std::move(*parsed), std::move(setup));
        EXPECT_TRUE(runner->Start()) << runner->report().message;
    }
    [[nodiscard]] std::string scene() { return runner->engine().activeScene().name(); }
    [[nodiscard]] ReplayWatcher& watcher() { return *runner->engine().GetService<ReplayWatcher>(); }
    [[nodiscard]] tovarin::app::ReplayRecorder& recorder() { return *runner->engine().GetService<tovarin::app::ReplayRecorder>(); }
    /// Steps until `done` holds after a frame; false when the run stopped first.
    bool StepUntil(const std::function<bool()>& done) {
        for (;;) {
            const bool more = runner->Step();
            if (done()) return true;
            if (!more) return false;
        }
    }
    /// Steps to the results screen and `frames` frames into it.
    bool ToResults(int frames = 5) {
        int seen = 0;
        return StepUntil([&] { return scene() == "Score" && ++seen >= frames; });
    }
};

}  // namespace

/// Whether the play screen's pause control shows its icon.
bool PauseIconShown() {
    engine::GameObject* pause = engine::Engine::Current().activeScene().FindIncludingInactive("OnPause");
    engine::Transform* icon = pause ? pause->transform().Find("Pause") : nullptr;
    return icon && icon->gameObject().activeInHierarchy();
}

TEST(ReplayWatch, WatchingThePlayJustFinishedJudgesItAgainAndChangesNothingStored) {
    json scenario = PlayThenWatch();
    // The play is paused midway by its pause control and continued from the pause panel.
    scenario["events"].push_back({{"frame", 3000}, {"inScene", "Playing"}, {"click", "OnPause"}});
    scenario["events"].push_back({{"frame", 3400}, {"inScene", "Playing"}, {"click", "Continue"}});
    SteppedRun run(scenario);
    const auto fresh = FolderContents(run.data);
    bool pausedLive = false, pauseIconLive = false;
    ASSERT_TRUE(run.StepUntil([&] {
        if (run.scene() != "Playing") return true;
        pausedLive = pausedLive || Stats::isOnPause;
        pauseIconLive = pauseIconLive || PauseIconShown();
        return false;
    }));
    EXPECT_TRUE(pausedLive && pauseIconLive);
    ASSERT_TRUE(run.ToResults());
    const auto judged = run.runner->report().judgments;
    ASSERT_EQ(judged.size(), 24u);
    std::set<std::string> kinds;
    for (const auto& j : judged) kinds.insert(j.judgment);
    ASSERT_GE(kinds.size(), 2u) << "the play means something only with several kinds of judgment";
    ASSERT_TRUE(ReplayWatch::lastPlayReplay);
    const auto storedBefore = FolderContents(run.data);
    const auto stateBefore = tovarin::app::SharedStateToJson();
    const std::string newScore = LabelText("New Score"), coins = LabelText("NewCoin");
    ASSERT_FALSE(newScore.empty());
    // The first showing kept the record and paid coins (a second one would pay them again).
    const auto firstShowing = Changed(fresh, storedBefore);
    ASSERT_NE(std::find(firstShowing.begin(), firstShowing.end(), "prefs.json"), firstShowing.end());
    ASSERT_NE(coins.find("x 1"), std::string::npos) << coins;

    bool badge = false, pausedWatching = false, pauseIconWatching = false;
    ASSERT_TRUE(run.StepUntil([&] {
        if (run.watcher().watching()) {
            badge = badge || run.runner->engine().activeScene().Find("ReplayBadge");
            pausedWatching = pausedWatching || Stats::isOnPause;
            pauseIconWatching = pauseIconWatching || PauseIconShown();
        }
        return run.runner->stopped();
    })) << run.runner->report().stopped << " " << run.runner->report().message << " in " << run.scene();
    const auto& report = run.runner->report();
    ASSERT_EQ(report.stopped, "until") << report.message;
    EXPECT_TRUE(report.warnings.empty()) << report.warnings.front();
    EXPECT_TRUE(badge) << "the play screen says that it shows a replay";
    // The player cannot pause a watch, so it shows no pause control; the recording's own press
    // on it still pauses the watch where the play was paused.
    EXPECT_FALSE(pauseIconWatching);
    EXPECT_TRUE(pausedWatching);
    ASSERT_TRUE(run.watcher().lastOutcome());
    EXPECT_EQ(run.watcher().lastOutcome()->kind, Outcome::Kind::Finished);
    EXPECT_TRUE(run.watcher().lastOutcome()->reproduced) << run.watcher().lastOutcome()->message;

    // The watch judged every note as the live play did, in the same order at the same times.
    const auto notes = [](auto first, auto last) {
        std::vector<std::tuple<int, int, std::string, std::string, float, float>> out;
        for (auto j = first; j != last; ++j) out.emplace_back(j->triangle, j->noteID, j->noteType, j->judgment, j->leftTime, j->runTime);
        return out;
    };
    ASSERT_EQ(report.judgments.size(), 2 * judged.size());
    EXPECT_EQ(notes(report.judgments.begin() + static_cast<std::ptrdiff_t>(judged.size()), report.judgments.end()),
              notes(judged.begin(), judged.end()));

    // Back on the results as they were shown, with nothing stored again and nothing recorded.
    EXPECT_EQ(run.scene(), "Score");
    EXPECT_EQ(LabelText("New Score"), newScore);
    EXPECT_EQ(LabelText("NewCoin"), coins);
    EXPECT_EQ(Changed(storedBefore, FolderContents(run.data)), std::vector<std::string>{});
    EXPECT_EQ(tovarin::app::SharedStateToJson(), stateBefore);
    EXPECT_FALSE(ReplayWatch::active);
    EXPECT_FALSE(ChartLoader::replayClock);
}

TEST(ReplayWatch, TheStopControlEndsAWatchMidwayAndThePlayersSettingsComeBack) {
    json scenario = PlayThenWatch();
    SteppedRun run(scenario);
    ASSERT_TRUE(run.ToResults(10));
    const auto storedBefore = FolderContents(run.data);
    // The player's own settings differ from those the play was recorded with.
    StaticThings::offset = 37;
    StaticThings::speed = 180;
    StaticThings::noteDistance = 900;
    // The feedback switches differ from the recording's too; they change no judgment.
    const bool judgeText = !StaticThings::showJudgeText, accuracy = !StaticThings::showAccuracy,
               errorBar = !StaticThings::showErrorBar;
    StaticThings::showJudgeText = judgeText;
    StaticThings::showAccuracy = accuracy;
    StaticThings::showErrorBar = errorBar;
    PlayData::hitsOffset = 37;  // kept with the hits for the results' timing page

    // Midway through the watch the recorded settings hold, but the feedback is the viewer's.
    ASSERT_TRUE(run.StepUntil([&] { return run.watcher().watching() && ChartLoader::runTime >= 3000; }));
    EXPECT_EQ(StaticThings::offset, 0);
    EXPECT_EQ(StaticThings::speed, 100);
    EXPECT_EQ(StaticThings::noteDistance, 400);
    EXPECT_EQ(PlayData::hitsOffset, 0) << "the watch is judged with the recorded offset";
    EXPECT_EQ(std::tuple(StaticThings::showJudgeText, StaticThings::showAccuracy, StaticThings::showErrorBar),
              std::tuple(judgeText, accuracy, errorBar));

    // A press and release on the stop control.
    engine::GameObject* stop = run.runner->engine().activeScene().Find("ReplayStop");
    ASSERT_NE(stop, nullptr);
    const auto rect = tovarin::app::ScreenRectOf(*stop);
    ASSERT_TRUE(rect);
    const engine::Vector2 centre{(*rect)[0] + (*rect)[2] / 2, (*rect)[1] + (*rect)[3] / 2};
    int step = 0;
    run.extra = [&](std::vector<engine::InputEvent>& out) {
        if (step == 0) out.emplace_back(engine::TouchEvent{7, engine::TouchPhase::Began, centre});
        if (step == 1) out.emplace_back(engine::TouchEvent{7, engine::TouchPhase::Ended, centre});
        ++step;
    };
    const std::size_t judgedBefore = run.runner->report().judgments.size();
    ASSERT_TRUE(run.StepUntil([&] { return run.runner->stopped(); }));
    EXPECT_EQ(run.runner->report().stopped, "until") << run.runner->report().message;
    ASSERT_TRUE(run.watcher().lastOutcome());
    EXPECT_EQ(run.watcher().lastOutcome()->kind, Outcome::Kind::Stopped);
    EXPECT_LT(run.runner->report().judgments.size(), 2 * judgedBefore) << "stopped before the end";
    EXPECT_EQ(run.scene(), "Score");
    EXPECT_EQ(StaticThings::offset, 37);
    EXPECT_EQ(StaticThings::speed, 180);
    EXPECT_EQ(StaticThings::noteDistance, 900);
    EXPECT_EQ(std::tuple(StaticThings::showJudgeText, StaticThings::showAccuracy, StaticThings::showErrorBar),
              std::tuple(judgeText, accuracy, errorBar));
    EXPECT_EQ(PlayData::hitsOffset, 37);
    EXPECT_EQ(Changed(storedBefore, FolderContents(run.data)), std::vector<std::string>{});
}

TEST(ReplayWatch, AScenarioClickOnTheStopControlStopsTheWatchAsAPressWould) {
    json scenario = PlayThenWatch();
    // In the watch's play screen, the second load of "Playing".
    scenario["events"].push_back({{"frame", 3000}, {"inScene", "Playing"}, {"visit", 2}, {"click", "ReplayStop"}});
    SteppedRun run(scenario);
    ASSERT_TRUE(run.StepUntil([&] { return run.runner->stopped(); }));
    const auto& report = run.runner->report();
    EXPECT_EQ(report.stopped, "until") << report.message;
    EXPECT_TRUE(report.unfiredEvents.empty());
    EXPECT_EQ(report.warnings, std::vector<std::string>{}) << "the click was taken";
    ASSERT_TRUE(run.watcher().lastOutcome());
    EXPECT_EQ(run.watcher().lastOutcome()->kind, Outcome::Kind::Stopped);
    EXPECT_LT(report.judgments.size(), 48u) << "stopped before the end";
}

TEST(ReplayWatch, ARemovedDamagedOrMismatchedReplayIsRefusedAndThePlayerStaysOnTheResults) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> spoil;
        const char* toast;
        bool removed = false;
    };
    const Case cases[] = {
        {"removed", nullptr, "回放已不存在", true},
        {"cut off midway", [](const std::string& t) { return t.substr(0, t.size() / 2); }, "回放文件已损坏"},
        {"another chart version",
         [](const std::string& t) {
             auto replay = tovarin::app::DecodeReplayFile(t, "stored");
             EXPECT_TRUE(replay.ok()) << replay.error();
             if (!replay.ok()) return t;
             replay->chartHash = "0123456789abcdef";
             return tovarin::app::EncodeReplayFile(*replay);
         },
         "谱面已更新"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteppedRun run(PlayThenWatch());
        ASSERT_TRUE(run.ToResults(5));
        ASSERT_TRUE(ReplayWatch::lastPlayReplay);
        const fs::path file = *ReplayWatch::lastPlayReplay;
        auto text = engine::ReadFile(file);
        ASSERT_TRUE(text.ok());
        if (c.removed) ASSERT_TRUE(fs::remove(file));
        else ASSERT_TRUE(engine::WriteFileAtomically(file, c.spoil(*text)).ok());
        const auto storedBefore = FolderContents(run.data);
        const std::size_t toastsBefore = run.runner->report().toasts.size();

        int frames = 0;
        run.StepUntil([&] { return ++frames >= 200; });
        EXPECT_EQ(run.scene(), "Score") << "the player stays on the results";
        ASSERT_TRUE(run.watcher().lastOutcome());
        EXPECT_EQ(run.watcher().lastOutcome()->kind, Outcome::Kind::Refused);
        const auto& toasts = run.runner->report().toasts;
        ASSERT_EQ(toasts.size(), toastsBefore + 1);
        EXPECT_NE(toasts.back().text.find(c.toast), std::string::npos) << toasts.back().text;
        EXPECT_EQ(toasts.back().scene, "Score");
        EXPECT_FALSE(ReplayWatch::active);
        EXPECT_EQ(Changed(storedBefore, FolderContents(run.data)), std::vector<std::string>{});
    }
}

TEST(ReplayWatch, TheSelectionOffersTheBestKeptReplayOfTheFocusAndReturnsToIt) {
    // A play of the introduction (EASY), a tap on the lower lane every 400 ms.
    json live = {{"scene", "Playing"},
                 {"frameRate", 60},
                 {"state", {{"choosedChart", "Test/introduction"}, {"difficulty", 0}, {"chosenSongID", 22}}},
                 {"until", {{"scene", "Score"}}}};
    live["events"] = json::array();
    for (int i = 0, at = 2000; at < 78000; ++i, at += 400) {
        const json lane = {{"triangle", 0}, {"side", 1}, {"x", 0}};
        live["events"].push_back({{"at", at}, {"touch", {{"id", i % 5 + 1}, {"phase", "Began"}, {"lane", lane}}}});
        live["events"].push_back({{"at", at + 30}, {"touch", {{"id", i % 5 + 1}, {"phase", "Ended"}}}});
    }
    SteppedRun played(live);
    ASSERT_TRUE(played.StepUntil([&] { return played.runner->stopped(); }));
    ASSERT_EQ(played.scene(), "Score");
    const fs::path data = played.data;
    played.runner.reset();
    const auto kept = tovarin::replays::BestOf(data / "replays", "Test/introduction", 0);
    ASSERT_TRUE(kept);

    // The selection opens on the introduction, the last tile of chapter I.
    const auto catalogue = json::parse(*engine::ReadFile(fs::path(TOVARIN_CONTENT_DIR) / "ChapterList.json"));
    const auto& wheel = catalogue["Chapters"][0]["SongIDs"];
    const int position = static_cast<int>(std::find(wheel.begin(), wheel.end(), 22) - wheel.begin());
    ASSERT_LT(position, static_cast<int>(wheel.size()));
    json settings = json::parse(*engine::ReadFile(data / "Settings.json"));
    settings["EachSongID"][0] = position;
    settings["Chart"] = 0;
    ASSERT_TRUE(engine::WriteFileAtomically(data / "Settings.json", settings.dump()).ok());

    json choose = {{"scene", "SongChoose"},
                   {"frameRate", 60},
                   {"events",
                    {{{"frame", 20}, {"key", "RightArrow"}}, {{"frame", 60}, {"key", "LeftArrow"}}, {{"frame", 100}, {"click", "BestReplay"}}}},
                   {"probes",
                    {{{"frame", 10}, {"object", "BestReplay"}},
                     {{"frame", 50}, {"object", "BestReplay"}},
                     {{"frame", 90}, {"object", "BestReplay/Label"}}}},
                   {"until", {{"scene", "SongChoose"}, {"visit", 2}}}};
    SteppedRun run(choose, data);
    int frames = 0;
    ASSERT_TRUE(run.StepUntil([&] { return ++frames >= 95; }));
    const auto storedBefore = FolderContents(data);
    const int focus = Chosen::chosenNumber, difficulty = Chosen::difficulty;
    ASSERT_TRUE(run.StepUntil([&] { return run.runner->stopped(); }));
    const auto& report = run.runner->report();
    ASSERT_EQ(report.stopped, "until") << report.message;

    // Shown with a kept replay only: EASY has one, NORMAL none.
    ASSERT_EQ(report.objectProbes.size(), 3u);
    EXPECT_GT(report.objectProbes[0].entry.alpha.value_or(0), 0.5f);
    EXPECT_EQ(report.objectProbes[1].entry.alpha.value_or(1), 0.0f);
    EXPECT_EQ(report.objectProbes[2].entry.text.value_or(""), "最佳回放  " + EightDigitScore(kept->score));

    ASSERT_TRUE(run.watcher().lastOutcome());
    EXPECT_EQ(run.watcher().lastOutcome()->kind, Outcome::Kind::Finished);
    EXPECT_TRUE(run.watcher().lastOutcome()->reproduced) << run.watcher().lastOutcome()->message;
    EXPECT_EQ(Chosen::chosenNumber, focus);
    EXPECT_EQ(Chosen::difficulty, difficulty);
    EXPECT_EQ(StaticThings::choosedChart, "Test/introduction");
    EXPECT_EQ(Changed(storedBefore, FolderContents(data)), std::vector<std::string>{});

    // A replay removed while offered (as a store's pruning does): the tap says it is gone and
    // the control hides; nothing is watched.
    json gone = {{"scene", "SongChoose"},
                 {"frameRate", 60},
                 {"events", {{{"frame", 60}, {"click", "BestReplay"}}}},
                 {"probes", {{{"frame", 30}, {"object", "BestReplay"}}, {{"frame", 80}, {"object", "BestReplay"}}}}};
    SteppedRun again(gone, data);
    frames = 0;
    ASSERT_TRUE(again.StepUntil([&] { return ++frames >= 40; }));
    fs::remove(kept->path);
    ASSERT_TRUE(again.StepUntil([&] { return ++frames >= 90; }));
    const auto& seen = again.runner->report();
    ASSERT_EQ(seen.objectProbes.size(), 2u);
    EXPECT_GT(seen.objectProbes[0].entry.alpha.value_or(0), 0.5f);
    EXPECT_EQ(seen.objectProbes[1].entry.alpha.value_or(1), 0.0f);
    ASSERT_FALSE(seen.toasts.empty());
    EXPECT_EQ(seen.toasts.back().text, "无法播放回放：回放已不存在");
    EXPECT_FALSE(ReplayWatch::active);
    EXPECT_FALSE(again.watcher().lastOutcome()) << "the selection asked for no watch";
    EXPECT_EQ(again.scene(), "SongChoose");
}

TEST(ReplayWatch, AWatchThatDoesNotReachTheRecordedResultSaysSo) {
    SteppedRun run(PlayThenWatch());
    ASSERT_TRUE(run.ToResults(5));
    const fs::path file = *ReplayWatch::lastPlayReplay;
    auto replay = tovarin::app::LoadReplayFile(file.string());
    ASSERT_TRUE(replay.ok()) << replay.error();
    // The recorded clock read 40 ms late throughout: every hit moves, the result differs.
    for (auto& f : replay->frames) f.clock.milliseconds += 40;
    ASSERT_TRUE(engine::WriteFileAtomically(file, tovarin::app::EncodeReplayFile(*replay)).ok());

    ASSERT_TRUE(run.StepUntil([&] { return run.runner->stopped(); }));
    ASSERT_TRUE(run.watcher().lastOutcome());
    EXPECT_EQ(run.watcher().lastOutcome()->kind, Outcome::Kind::Finished);
    EXPECT_FALSE(run.watcher().lastOutcome()->reproduced);
    EXPECT_EQ(run.scene(), "Score");
    const auto& toasts = run.runner->report().toasts;
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, "回放与录制时的成绩不符");
    EXPECT_EQ(toasts.back().scene, "Score");
}

TEST(ReplayWatch, TheResultsOfAutoPlayOfferNoReplay) {
    json autoPlay = PlayThenWatch();
    autoPlay["state"]["isAutoPlay"] = true;
    autoPlay["events"] = json::array();
    autoPlay["probes"] = {{{"frame", 5}, {"inScene", "Score"}, {"object", "ReplayButton"}}};
    SteppedRun run(autoPlay);
    ASSERT_TRUE(run.ToResults(6));
    const auto& probes = run.runner->report().objectProbes;
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_TRUE(probes[0].entry.found);
    EXPECT_FALSE(probes[0].entry.active) << "no replay of an auto play";
}

namespace {

/// The play of PlayThenWatch without the tap on "watch replay".
json PlayToResults() {
    json scenario = PlayThenWatch();
    scenario["events"].erase(scenario["events"].size() - 1);
    scenario.erase("until");
    return scenario;
}

bool ReplayControlShown() {
    engine::GameObject* g = engine::Engine::Current().activeScene().FindIncludingInactive("ReplayButton");
    return g && g->activeInHierarchy();
}

/// Holds the recorder's worker before its store until opened (at the latest when it goes).
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    bool isOpen = false;
    void Open() {
        if (!isOpen) open.set_value();
        isOpen = true;
    }
    ~Gate() { Open(); }
};

}  // namespace

TEST(ReplayStore, WatchReplayIsOfferedOnlyOnceTheWorkerHasKeptTheReplay) {
    SteppedRun run(PlayToResults(), FixtureData(), false);
    Gate gate;
    run.recorder().SetBeforeEachStore([opened = gate.opened] { opened.wait(); });
    ASSERT_TRUE(run.ToResults(10));
    EXPECT_FALSE(ReplayControlShown()) << "shown before the replay is kept";
    EXPECT_FALSE(ReplayWatch::lastPlayReplay);
    EXPECT_TRUE(tovarin::replays::List(run.data / "replays").empty());

    gate.Open();
    run.recorder().WaitForStores();
    ASSERT_TRUE(ReplayWatch::lastPlayReplay);
    EXPECT_TRUE(fs::exists(*ReplayWatch::lastPlayReplay));
    run.runner->Step();
    EXPECT_TRUE(ReplayControlShown());
    EXPECT_TRUE(run.runner->report().toasts.empty());
}

TEST(ReplayStore, AStoreThatFailsOffersNoReplayAndSaysSo) {
    const fs::path data = FixtureData();
    std::ofstream(data / "replays") << "a file where the folder should be";
    SteppedRun run(PlayToResults(), data);
    ASSERT_TRUE(run.ToResults(10));
    EXPECT_FALSE(ReplayControlShown());
    EXPECT_FALSE(ReplayWatch::lastPlayReplay);
    const auto& toasts = run.runner->report().toasts;
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, "本次回放未能保存");
    EXPECT_EQ(toasts[0].scene, "Score");
}

TEST(ReplayStore, AStoreInFlightIsFinishedBeforeTheGameQuits) {
    SteppedRun run(PlayToResults(), FixtureData(), false);
    // Slower than the quit that follows, so a quit that did not wait would leave no file.
    run.recorder().SetBeforeEachStore([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    ASSERT_TRUE(run.ToResults(1));
    EXPECT_TRUE(tovarin::replays::List(run.data / "replays").empty());
    run.runner.reset();  // the game shuts down with the store in flight

    const auto kept = tovarin::replays::List(run.data / "replays");
    ASSERT_EQ(kept.size(), 1u);
    auto replay = tovarin::app::LoadReplayFile(kept[0].path.string());
    ASSERT_TRUE(replay.ok()) << replay.error();
    EXPECT_EQ(replay->chart, "Steady");
    EXPECT_GT(replay->frames.size(), 1000u);
}
