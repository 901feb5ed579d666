/*
 * Builds test scenarios as JSON and runs them headless unless a backend maker is given. The touch
 * helpers produce events, Scenario merges them with default play state, and the run functions dump
 * the result to text, parse it again and pass it to a ScenarioRunner with a setup that points at
 * the fixtures. RunPlayIn plays to the end and returns the report, while Runner stops after Start
 * so that the test can step by itself. A scenario that fails to parse fails the test and yields an
 * empty Play or a null runner.
 */
#include "PlaySupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/Scenario.h"

namespace playtest {
namespace fs = std::filesystem;

namespace {

/// Removes the data folders of the tests when the program ends.
struct Folders {
    std::vector<fs::path> made;
    ~Folders() {
        // The error code overload keeps a folder that cannot be removed from throwing out of the
        // destructor, so the loop goes on to the next one.
        std::error_code ec;
        for (const auto& p : made) fs::remove_all(p, ec);
    }
};

fs::path FreshDataFolder() {
    // Being static, the list is destroyed at program exit, so a folder outlives the test that
    // asked for it.
    static Folders folders;
    static int n = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id separates test programs running side by side, and the counter separates
    // folders within one, as in "tovarin-scene-42-SomeTest-3".
    fs::path p = fs::temp_directory_path() / ("tovarin-scene-" + std::to_string(::getpid()) + "-" +
                                              (info ? info->name() : "run") + "-" + std::to_string(n++));
    // Process ids are reused, so files left under the same name must go. The folder itself is not
    // created here.
    fs::remove_all(p);
    folders.made.push_back(p);
    return p;
}

tovarin::app::ScenarioSetup Setup(const fs::path& data, int width, int height) {
    tovarin::app::ScenarioSetup s;
    s.dataFolder = data;
    s.content.root = fs::path(TOVARIN_TEST_FIXTURES) / "play";
    // The packaged string table, which the play screen's panels read.
    s.content.overlays = {fs::path(TOVARIN_TEST_FIXTURES).parent_path().parent_path() / "content"};
    s.defaultWidth = width;
    s.defaultHeight = height;
    return s;
}

}  // namespace

json Lane(int side, float x, int triangle, float dx, float dy) {
    json l = {{"triangle", triangle}, {"side", side}, {"x", x}};
    if (dx != 0) l["dx"] = dx;
    if (dy != 0) l["dy"] = dy;
    return l;
}

json TouchAt(double at, int id, const char* phase, std::optional<json> lane) {
    json t = {{"id", id}, {"phase", phase}};
    if (lane) t["lane"] = *lane;
    return {{"at", at}, {"touch", t}};
}

void Press(json& events, double at, int id, int side, float x, double holdMs) {
    events.push_back(TouchAt(at, id, "Began", Lane(side, x)));
    events.push_back(TouchAt(at + holdMs, id, "Ended"));
}

json Scenario(const std::string& chart, int difficulty, json members) {
    json s = {{"scene", "Playing"},
              {"frameRate", 1000},
              {"state",
               {{"choosedChart", chart}, {"difficulty", difficulty}, {"speed", 100}, {"noteDistance", 400},
                {"isSE", true}, {"tempoLineLight", 0.5}}}};
    // "state" is merged key by key, so setting only "speed" keeps the other defaults; another
    // member replaces its default whole, as "frameRate" 60 does 1000.
    for (auto& [k, v] : members.items()) {
        if (k == "state") {
            for (auto& [sk, sv] : v.items()) s["state"][sk] = sv;
        } else {
            s[k] = v;
        }
    }
    return s;
}

const tovarin::app::ReportedJudgment& Play::Of(int noteID, int triangle) const {
    for (const auto& j : report.judgments)
        if (j.noteID == noteID && j.triangle == triangle) return j;
    // Static, so that the returned reference stays valid after the failure is recorded.
    static tovarin::app::ReportedJudgment none;
    ADD_FAILURE() << "no judgment of note " << noteID << " of triangle " << triangle;
    return none;
}

int Play::Count(const std::string& judgment) const {
    int n = 0;
    for (const auto& j : report.judgments) n += j.judgment == judgment ? 1 : 0;
    return n;
}

Play RunPlay(const json& scenario) { return RunPlayIn(scenario, FreshDataFolder()); }

fs::path NewDataFolder() { return FreshDataFolder(); }

tovarin::app::ScenarioSetup PlaySetup(const fs::path& data) { return Setup(data, 1280, 720); }

Play RunPlayIn(const json& scenario, const fs::path& data, const std::vector<fs::path>& overlays,
               const std::function<void(tovarin::app::ScenarioSetup&)>& adjust) {
    Play p;
    p.dataFolder = data;
    auto parsed = tovarin::app::ParseScenario(scenario.dump(), "test scenario");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    if (!parsed.ok()) return p;
    tovarin::app::ScenarioSetup setup = Setup(p.dataFolder, 1280, 720);
    setup.content.overlays.insert(setup.content.overlays.begin(), overlays.begin(), overlays.end());
    // Runs last, so the caller sees the finished setup and may override its values.
    if (adjust) adjust(setup);
    tovarin::app::ScenarioRunner runner(std::move(*parsed), std::move(setup));
    p.report = runner.Run();
    p.exitCode = runner.ExitCode();
    return p;
}

std::unique_ptr<tovarin::app::ScenarioRunner> Runner(
    const json& scenario, int width, int height,
    std::function<std::unique_ptr<engine::Backend>(int width, int height)> makeBackend) {
    auto parsed = tovarin::app::ParseScenario(scenario.dump(), "test scenario");
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    if (!parsed.ok()) return nullptr;
    tovarin::app::ScenarioSetup setup = Setup(FreshDataFolder(), width, height);
    setup.makeBackend = std::move(makeBackend);
    auto runner = std::make_unique<tovarin::app::ScenarioRunner>(std::move(*parsed), std::move(setup));
    // A failed start is recorded, but the runner is still returned; null means that the scenario
    // did not parse.
    EXPECT_TRUE(runner->Start()) << runner->report().message;
    return runner;
}

}  // namespace playtest
