// The scenario `set` event: a slider, scroll bar or toggle changed as a player would, through
// the control's own clamping and change events.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace tovarin::app;

namespace {

// Holds the listeners' output in firing order, so one comparison checks the values and the order
// together. RunEvents empties it first, which keeps an earlier run's entries out.
std::vector<std::string> g_changes;

// Passed to the runner as extra scenes, so the scene is built by the run itself and a scenario can
// ask for "Controls" by name.
void ControlScene(engine::SceneManager& scenes) {
    scenes.Register("Controls", [](engine::Scene& s) {
        engine::GameObject& canvas = engine::CreateUIObject(s, "Canvas");
        canvas.AddComponent<engine::Canvas>();
        auto& slider = engine::CreateUIObject(s, "Volume", &canvas.transform()).AddComponent<engine::Slider>();
        // With this range and whole numbers, a set of 12.4 arrives as 10 and one of 3.6 as 4. The
        // listener reports the value after both steps, not the one asked for.
        slider.SetMaxValue(10);
        slider.SetWholeNumbers(true);
        slider.onValueChanged.AddListener([](float v) { g_changes.push_back("Volume " + std::to_string(v)); });
        auto& bar = engine::CreateUIObject(s, "Bar", &canvas.transform()).AddComponent<engine::Scrollbar>();
        bar.onValueChanged.AddListener([](float v) { g_changes.push_back("Bar " + std::to_string(v)); });
        auto& toggle = engine::CreateUIObject(s, "Switch", &canvas.transform()).AddComponent<engine::Toggle>();
        toggle.onValueChanged.AddListener([](bool on) { g_changes.push_back(on ? "Switch on" : "Switch off"); });
        // Has no listener, so the refusal to move it shows up in the report's warnings and not in
        // g_changes.
        auto& locked = engine::CreateUIObject(s, "Locked", &canvas.transform()).AddComponent<engine::Slider>();
        locked.SetInteractable(false);
        // A UI object without a control: it is found by name, which lets a test tell "wrong kind
        // of object" from "no such object".
        engine::CreateUIObject(s, "Plain", &canvas.transform());
    });
}

struct Outcome {
    ScenarioReport report;
    int exitCode = 0;
};

// Wraps the given event objects, already separated by commas, in a scenario on "Controls" that
// stops after 6 frames. An event meant to fire therefore needs a frame from 1 to 6.
Outcome RunEvents(const std::string& events) {
    g_changes.clear();
    auto scenario = ParseScenario(R"({"scene": "Controls", "until": {"frames": 6}, "events": [)" + events + "]}", "set.json");
    EXPECT_TRUE(scenario.ok()) << scenario.error();
    // EXPECT_TRUE records the failure but does not leave the function, so this return keeps the
    // empty result from being dereferenced below.
    if (!scenario.ok()) return {};
    ScenarioSetup setup;
    // The process id keeps test processes running at the same time out of one another's data
    // folder.
    setup.dataFolder = std::filesystem::path(::testing::TempDir()) / ("scenario-set-data-" + std::to_string(::getpid()));
    setup.extraScenes = ControlScene;
    ScenarioRunner runner(std::move(*scenario), setup);
    Outcome r;
    r.report = runner.Run();
    r.exitCode = runner.ExitCode();
    return r;
}

TEST(ScenarioSet, MovesControlsThroughTheirOwnClampingAndChangeEvents) {
    // Volume is named both bare and by path, and both forms reach the same slider. Two events
    // share frame 3, and the expected log relies on their running in listed order: 3.6 first, then
    // 4. The bar's -1 is clamped to 0, where it already stands.
    Outcome r = RunEvents(R"({"frame": 2, "set": {"object": "Volume", "value": 12.4}},
                       {"frame": 3, "set": {"object": "Canvas/Volume", "value": 3.6}},
                       {"frame": 3, "set": {"object": "Volume", "value": 4}},
                       {"frame": 4, "set": {"object": "Switch", "value": true}},
                       {"frame": 4, "inScene": "Controls", "set": {"object": "Bar", "value": -1}},
                       {"frame": 5, "set": {"object": "Bar", "value": 0.25}},
                       {"frame": 5, "set": {"object": "Locked", "value": 1}})");
    // A control that refuses input is a warning and not an error, so the run with "Locked" still
    // ends with code 0.
    EXPECT_EQ(r.exitCode, 0) << r.report.message;
    // 4 after 3.6 rounds to 4 is no change; a bar already at 0 does not move below it.
    EXPECT_EQ(g_changes, (std::vector<std::string>{"Volume 10.000000", "Volume 4.000000", "Switch on", "Bar 0.250000"}));
    // An ASSERT, because the next check indexes the first warning.
    ASSERT_EQ(r.report.warnings.size(), 1u);
    EXPECT_NE(r.report.warnings[0].find("set \"Locked\": the control is not interactable"), std::string::npos)
        << r.report.warnings[0];
}

// These events are well formed and pass the parser; they fail when frame 2 looks up the object and
// compares the value with the control it finds.
TEST(ScenarioSet, AMissingControlOrAValueOfTheWrongKindStopsTheRun) {
    struct Case {
        const char* event;
        const char* fragment;
    } cases[] = {
        {R"({"frame": 2, "set": {"object": "Nothing", "value": 1}})", "events[0] (frame 2): set \"Nothing\": no active object"},
        {R"({"frame": 2, "set": {"object": "Plain", "value": 1}})", "not a slider, scroll bar or toggle"},
        {R"({"frame": 2, "set": {"object": "Volume", "value": true}})", "a slider or scroll bar takes a number"},
        {R"({"frame": 2, "set": {"object": "Switch", "value": 1}})", "a toggle takes true or false"},
    };
    for (const Case& c : cases) {
        Outcome r = RunEvents(c.event);
        EXPECT_EQ(r.exitCode, 1) << c.event;
        EXPECT_NE(r.report.message.find(c.fragment), std::string::npos) << r.report.message;
    }
}

// The parser alone is tested here, with no scene or runner, so object "A" need not exist.
TEST(ScenarioSet, BadSetEventsAreNamedByKey) {
    struct Case {
        const char* event;
        const char* fragment;
    } cases[] = {
        {R"({"frame": 1, "set": {"value": 1}})", "events[0].set.object: missing"},
        {R"({"frame": 1, "set": {"object": "A"}})", "events[0].set.value: missing"},
        {R"({"frame": 1, "set": {"object": "A", "value": "high"}})", "events[0].set.value: expected a number"},
        {R"({"frame": 1, "set": {"object": "A", "value": 1, "by": 2}})", "events[0].set.by: unknown key"},
        {R"({"frame": 1, "set": {"object": 3, "value": 1}})", "events[0].set.object: expected a non-empty string"},
        {R"({"frame": 1, "set": {"object": "A", "value": 1}, "key": "Space"})", "exactly one of"},
    };
    for (const Case& c : cases) {
        auto s = ParseScenario(std::string(R"({"scene": "Controls", "events": [)") + c.event + "]}", "set.json");
        // Stops at the first text that parses, because error() is read next and has a meaning only
        // for a failed result.
        ASSERT_FALSE(s.ok()) << c.event;
        EXPECT_NE(s.error().find(c.fragment), std::string::npos) << s.error();
    }
}

}  // namespace
