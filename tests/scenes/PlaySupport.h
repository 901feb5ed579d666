#pragma once
// Headless plays of the "Playing" scene for tests: a scenario built in code, run on the
// fixture charts of tests/fixtures/play (and the packaged string table) with a private data
// folder per test.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/ScenarioRunner.h"

namespace playtest {

using nlohmann::json;

/// A touch at a lane point ({"triangle", "side", "x"}, plus "dx"/"dy" when given).
json Lane(int side, float x, int triangle = 0, float dx = 0, float dy = 0);
json TouchAt(double at, int id, const char* phase, std::optional<json> lane = std::nullopt);
/// A finger down on a lane point at `at` and up `holdMs` later.
void Press(json& events, double at, int id, int side, float x, double holdMs = 20);

/// The scenario around `chart` and `difficulty` (0 Easy .. 4 NEO) with the given members
/// ("events", "until", ...) merged in; 1 ms frames unless "frameRate" is given.
json Scenario(const std::string& chart, int difficulty, json members = json::object());

struct Play {
    tovarin::app::ScenarioReport report;
    int exitCode = 0;
    std::filesystem::path dataFolder;
    nlohmann::ordered_json json() const { return report.ToJson(); }
    /// The judgment of note `noteID` of `triangle`; fails the test when there is none.
    const tovarin::app::ReportedJudgment& Of(int noteID, int triangle = 0) const;
    /// How many judgments carry this judgment name.
    int Count(const std::string& judgment) const;
};

/// Runs the scenario to its end.
Play RunPlay(const json& scenario);
/// The same on the data folder `data` (kept from an earlier run, to play again after it), with
/// `overlays` searched before the packaged string table; `adjust` may change the setup first
/// (the frame steps, ...).
Play RunPlayIn(const json& scenario, const std::filesystem::path& data, const std::vector<std::filesystem::path>& overlays = {},
               const std::function<void(tovarin::app::ScenarioSetup&)>& adjust = {});
/// The setup of these plays on the data folder `data` (the fixture charts, 1280x720, headless).
tovarin::app::ScenarioSetup PlaySetup(const std::filesystem::path& data);
/// A fresh data folder for RunPlayIn, removed when the tests end.
std::filesystem::path NewDataFolder();

/// A runner for tests that look into the scene while it plays; headless unless a backend
/// maker is given (pictures drawn by the real renderer).
std::unique_ptr<tovarin::app::ScenarioRunner> Runner(
    const json& scenario, int width = 1280, int height = 720,
    std::function<std::unique_ptr<engine::Backend>(int width, int height)> makeBackend = {});

}  // namespace playtest
