// The scenario format and the runner's input and stop rules, on small test scenes (the play
// scene's own scenarios are in tests/scenes).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "state/StaticThings.h"
#include "state/Toast.h"

using namespace tovarin::app;

namespace {

// What one Recorder saw during one Update. The defaults also serve as the blank entry that At
// returns for a frame that was not logged.
struct FrameLog {
    std::int64_t frame = 0;
    std::string scene;
    float deltaTime = 0;
    std::vector<engine::Touch> touches;
    bool space = false;
    int speedSeen = 0;
    int screenWidth = 0, screenHeight = 0;
};
// One entry per frame in which a Recorder ran. "Recorder" and "Second" both hold one, so the log
// continues across the load between them.
std::vector<FrameLog> g_log;
std::vector<bool> g_focus;
// Counts presses of both "Go" and "Press"; RunText sets it back to zero, so a test reads the
// clicks of its latest run.
int g_clicks = 0;
// Not reset by RunText, unlike the other logs: a test that reads it must clear it first.
std::vector<std::string> g_edits;

class Recorder final : public engine::Component {
public:
    // Samples the engine's state from inside a frame, as game code would see it. Touches, keys and
    // sizes are thus checked for the frame in which they take effect, not after the run.
    void Update() override {
        FrameLog f;
        // The engine's count over the whole run, which does not restart with a scene: the first
        // frame of "Second" can be frame 6.
        f.frame = engine::Time::frameCount();
        f.scene = scene().name();
        f.deltaTime = engine::Time::deltaTime();
        f.touches = engine::Input::state().touches();
        f.space = engine::Input::GetKey(engine::KeyCode::Space);
        // A static of the game, logged to show that the scenario's "state" values are set before
        // the first Update.
        f.speedSeen = StaticThings::speed;
        f.screenWidth = engine::Screen::width();
        f.screenHeight = engine::Screen::height();
        g_log.push_back(f);
        // Like the play scene, ask for 120 frames per second; a fixed frame step overrides it.
        engine::Application::SetTargetFrameRate(120);
    }
    void OnApplicationFocus(bool hasFocus) override { g_focus.push_back(hasFocus); }
};

// Anchors and pivot all sit at (0, 0), so the rectangle's x and y are the offset from the parent's
// origin corner and its size is the button's own. The probe of "Off" reads back the same four
// numbers it was built with: 10, 20, 200, 100.
engine::Button& AddButton(engine::Scene& s, const std::string& name, engine::Transform& parent, engine::Rect r) {
    engine::GameObject& g = engine::CreateUIObject(s, name, &parent);
    auto& rt = *g.GetComponent<engine::RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetPivot({0, 0});
    rt.SetSizeDelta(r.size());
    rt.SetAnchoredPosition({r.x, r.y});
    g.AddComponent<engine::Image>();
    return g.AddComponent<engine::Button>();
}

/// Shows a toast in its third frame.
class Toaster final : public engine::Component {
public:
    void Update() override {
        // The comparison is for equality after the increment, so the toast starts once, in frame
        // 3, and not again in later frames. Its text and 5 seconds return in the report's toast
        // list.
        if (++frames_ == 3) StartCoroutine(ShowToast(scene(), LoadTipsTemplate(), "解锁了新的剧情", 5));
    }

private:
    int frames_ = 0;
};

/// Build index of the probe test scene.
constexpr int kProbedBuildIndex = 20;

// Gives each probe something to report: an inherited alpha, raw text with tags, a scale, a
// disabled button and an inactive object. The tests compare these numbers directly, so a change
// here must be made there too.
void BuildProbed(engine::Scene& s) {
    s.CreateGameObject("Toaster").AddComponent<Toaster>();
    engine::GameObject& canvas = engine::CreateUIObject(s, "Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& panel = engine::CreateUIObject(s, "Panel", &canvas.transform());
    // Multiplies into what lies below the panel: the label's own 0.8 is reported as 0.8 * 0.5 =
    // 0.4.
    panel.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& panelRect = *panel.GetComponent<engine::RectTransform>();
    // Anchored to both corners with no extra size, the panel fills the canvas. Its buttons'
    // offsets are therefore also offsets from the canvas corner.
    panelRect.SetAnchors({0, 0}, {1, 1});
    panelRect.SetSizeDelta({0, 0});
    engine::GameObject& label = engine::CreateUIObject(s, "Label", &panel.transform());
    auto& text = label.AddComponent<engine::Text>();
    text.SetText("<b>一</b>二");
    text.color.a = 0.8f;
    label.transform().SetLocalScale({2, 2, 1});
    // Its place and its disabled state are both read back by a probe.
    AddButton(s, "Off", panel.transform(), {10, 20, 200, 100}).SetInteractable(false);
    AddButton(s, "Press", panel.transform(), {300, 20, 100, 100}).onClick.AddListener([] { ++g_clicks; });
    engine::GameObject& hidden = engine::CreateUIObject(s, "Dot", &panel.transform());
    // Made inactive to show that a probe finds such an object and reports it as not active,
    // whereas a click needs an active one.
    hidden.SetActive(false);
}

void TestScenes(engine::SceneManager& scenes) {
    // Registered with an index as well as a name, so "inScene": 20 and "inScene": "Probed" select
    // the same scene.
    scenes.Register(kProbedBuildIndex, "Probed", BuildProbed);
    scenes.Register("Recorder", [](engine::Scene& s) {
        s.CreateGameObject("Recorder").AddComponent<Recorder>();
        engine::GameObject& canvas = engine::CreateUIObject(s, "Canvas");
        canvas.AddComponent<engine::Canvas>();
        AddButton(s, "Go", canvas.transform(), {100, 100, 200, 100}).onClick.AddListener([] {
            ++g_clicks;
            // The load takes effect at the end of the frame, so the frame of the click still
            // belongs to "Recorder" and the next one is frame 1 of "Second".
            engine::Scenes::LoadScene("Second");
        });
        AddButton(s, "Hidden", canvas.transform(), {400, 100, 200, 100});
        // Spans x 350 to 650 and y 50 to 250, which contains the whole of "Hidden" (400 to 600,
        // 100 to 200). It must be created after "Hidden" to lie on top.
        AddButton(s, "Cover", canvas.transform(), {350, 50, 300, 200});  // drawn over "Hidden"
    });
    // Needs a Recorder of its own; without it the log would end with the first scene and At would
    // fail for later frames.
    scenes.Register("Second", [](engine::Scene& s) { s.CreateGameObject("Recorder").AddComponent<Recorder>(); });
    scenes.Register("Field", [](engine::Scene& s) {
        engine::GameObject& canvas = engine::CreateUIObject(s, "Canvas");
        canvas.AddComponent<engine::Canvas>();
        // A second target in the same scene, whose press takes the focus away from the field.
        AddButton(s, "Elsewhere", canvas.transform(), {600, 100, 200, 100});
        engine::GameObject& g = engine::CreateUIObject(s, "Name", &canvas.transform());
        engine::FindRectTransform(g)->SetSizeDelta({300, 60});
        g.AddComponent<engine::Image>();
        // Receives the field's complete text when an edit ends, not what was typed since the last
        // one.
        g.AddComponent<engine::InputField>().onEndEdit.AddListener([](const std::string& t) { g_edits.push_back(t); });
    });
}

struct Outcome {
    ScenarioReport report;
    int exitCode = 0;
};

// Parses the text, runs it on the test scenes and returns the report with the exit code. A
// frameRate of 0 means no fixed rate: the game's own target then sets the step, and a rate in the
// scenario takes precedence over the one given here.
Outcome RunText(const std::string& text, int frameRate = 0) {
    // The logs are globals shared by the tests, so they are emptied before the run. This also ends
    // the life of references that At returned for an earlier run.
    g_log.clear();
    g_focus.clear();
    g_clicks = 0;
    auto scenario = ParseScenario(text, "test.json");
    EXPECT_TRUE(scenario.ok()) << scenario.error();
    // The failed EXPECT above does not leave the function; returning here avoids dereferencing a
    // scenario that was not parsed.
    if (!scenario.ok()) return {};
    ScenarioSetup setup;
    // Named by process id, so that parallel test processes do not write to the same folder.
    setup.dataFolder = std::filesystem::path(::testing::TempDir()) / ("scenario-test-data-" + std::to_string(::getpid()));
    setup.frameRate = frameRate;
    setup.extraScenes = TestScenes;
    // The parsed scenario is moved into the runner and must not be used after this line.
    ScenarioRunner runner(std::move(*scenario), setup);
    Outcome r;
    r.report = runner.Run();
    r.exitCode = runner.ExitCode();
    return r;
}

// Looks a frame up by its number, not its position in the log, and returns a reference into g_log
// that lasts until the next RunText. A missing frame fails the test but still yields a blank
// entry, so the caller's remaining checks run.
const FrameLog& At(std::int64_t frame) {
    for (const auto& f : g_log)
        if (f.frame == frame) return f;
    // Static because a reference to it is returned and must outlive the call.
    static FrameLog none;
    ADD_FAILURE() << "no frame " << frame;
    return none;
}

}  // namespace

// Checks parsing alone. The expected fragments carry the path of the offending key, such as
// events[0].touch.phase, because a scenario's author finds the mistake by it.
TEST(ScenarioFile, BadInputIsNamedByFileAndKey) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"{\"scene\": \"Empty\",", "test.json: line 1"},
        {"[1, 2]", "expected an object"},
        {"{}", "scene: missing"},
        {"{\"scene\": \"Empty\", \"speed\": 3}", "speed: unknown key"},
        {"{\"scene\": true}", "scene: expected a scene name or build index"},
        {"{\"scene\": \"Empty\", \"screen\": [1080]}", "screen: expected [width, height]"},
        {"{\"scene\": \"Empty\", \"frameRate\": 0}", "frameRate: 0 is outside 1..1000"},
        {"{\"scene\": \"Empty\", \"events\": {}}", "events: expected an array"},
        {"{\"scene\": \"Empty\", \"events\": [{\"at\": 1, \"tuch\": {}}]}", "events[0].tuch: unknown key"},
        {"{\"scene\": \"Empty\", \"events\": [{\"key\": \"Space\"}]}", "events[0]: give exactly one of \"at\""},
        {"{\"scene\": \"Empty\", \"events\": [{\"at\": 1, \"frame\": 2, \"key\": \"Space\"}]}", "exactly one of \"at\""},
        {"{\"scene\": \"Empty\", \"events\": [{\"at\": 1}]}", "exactly one of \"touch\""},
        {"{\"scene\": \"Empty\", \"events\": [{\"at\": 1, \"key\": \"Spacebar\"}]}", "events[0].key: no key is named"},
        {"{\"scene\": \"Empty\", \"events\": [{\"at\": \"soon\", \"key\": \"Space\"}]}", "events[0].at: expected a number"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1.5, \"key\": \"Space\"}]}", "events[0].frame: expected a whole"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": 0}}]}", "touch.phase: missing"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Down\", \"screen\": [1, 1]}}]}",
         "touch.phase: expected \"Began\""},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Stationary\", \"screen\": [1, 1]}}]}",
         "touch.phase"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": -1, \"phase\": \"Began\", \"screen\": [1, 1]}}]}",
         "touch.id: -1 is outside"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Began\"}}]}",
         "needs a place"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Began\", \"screen\": [1, 1], "
         "\"lane\": {\"triangle\": 0, \"side\": 0, \"x\": 0}}}]}",
         "not both"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Began\", \"lane\": "
         "{\"triangle\": 0, \"side\": 3, \"x\": 0}}}]}",
         "lane.side: 3 is outside 0..2"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Began\", \"lane\": "
         "{\"triangle\": 0, \"x\": 0}}}]}",
         "lane.side: missing"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"focus\": 0}]}", "events[0].focus: expected true or false"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"resize\": [1080]}]}", "events[0].resize: expected [width, height]"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"resize\": [0, 720]}]}", "events[0].resize[0]: 0 is outside 1..16384"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"text\": 7}]}", "events[0].text: expected"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"text\": \"a\", \"key\": \"A\"}]}", "exactly one of"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"click\": \"\"}]}", "events[0].click: expected a non-empty"},
        {"{\"scene\": \"Empty\", \"state\": {\"sped\": 3}}", "state.sped: not a shared-state value"},
        {"{\"scene\": \"Empty\", \"state\": {\"speed\": \"fast\"}}", "state.speed: expected an integer"},
        {"{\"scene\": \"Empty\", \"state\": {\"isAutoPlay\": 1}}", "state.isAutoPlay: expected true or false"},
        {"{\"scene\": \"Empty\", \"state\": {\"difficulty\": 5}}", "state.difficulty: a difficulty is 0"},
        {"{\"scene\": \"Empty\", \"state\": {\"ChosenMemory\": [1, \"a\"]}}", "state.ChosenMemory: expected an array of integers"},
        {"{\"scene\": \"Empty\", \"probes\": [{\"at\": 1}]}", "probes[0].triangle: missing"},
        {"{\"scene\": \"Empty\", \"probes\": [{\"at\": 1, \"triangle\": 0, \"object\": \"Back\"}]}", "not both"},
        {"{\"scene\": \"Empty\", \"probes\": [{\"object\": \"Back\"}]}", "probes[0]: give exactly one of \"at\""},
        {"{\"scene\": \"Empty\", \"probes\": [{\"frame\": 2, \"triangle\": 0}]}", "give \"at\" only"},
        {"{\"scene\": \"Empty\", \"probes\": [{\"frame\": 2, \"inScene\": [], \"object\": \"A\"}]}",
         "probes[0].inScene: expected a scene name or build index"},
        {"{\"scene\": \"Empty\", \"until\": {\"frames\": 3, \"at\": 4}}", "until: give exactly one"},
        {"{\"scene\": \"Empty\", \"until\": {\"frames\": 0}}", "until.frames: 0 is outside"},
        {"{\"scene\": \"Empty\", \"until\": {\"scene\": 2.5}}", "until.scene: expected a whole number"},
        {"{\"scene\": \"Empty\", \"until\": {\"frames\": 3, \"visit\": 2}}", "until.visit: counts the loads"},
        {"{\"scene\": \"Empty\", \"until\": {\"scene\": \"Empty\", \"visit\": 0}}", "until.visit: 0 is outside"},
        {"{\"scene\": \"Empty\", \"events\": [{\"frame\": 1, \"visit\": 2, \"key\": \"A\"}]}",
         "events[0].visit: counts the loads of \"inScene\""},
        {"{\"scene\": \"Empty\", \"probes\": [{\"frame\": 1, \"inScene\": \"Empty\", \"visit\": 0, \"object\": \"A\"}]}",
         "probes[0].visit: 0 is outside"},
    };
    for (const auto& c : cases) {
        auto s = ParseScenario(c.text, "test.json");
        // Ends the test at the first text that parses by mistake, since there would be no error to
        // read.
        ASSERT_FALSE(s.ok()) << c.text;
        EXPECT_NE(s.error().find(c.fragment), std::string::npos) << c.text << "\n  -> " << s.error();
        // Searching backwards from position 0 can match only at the start, so this demands that
        // the message begins with the file name.
        EXPECT_EQ(s.error().rfind("test.json: ", 0), 0u) << s.error();
    }
}

TEST(ScenarioRunner, FingersStayDownUntilLiftedAndMoveWhereTold) {
    // The events are not listed in frame order: the key of frame 4 comes after the lift in frame
    // 8. Each must fire by its own frame number. Finger 2 is down from frame 3 to 8 and is given a
    // place only in frames 3 and 6.
    Outcome r = RunText(R"({"scene": "Recorder", "state": {"speed": 77},
        "events": [{"frame": 3, "touch": {"id": 2, "phase": "Began", "screen": [10, 20]}},
                   {"frame": 6, "touch": {"id": 2, "phase": "Moved", "screen": [30, 40]}},
                   {"frame": 8, "touch": {"id": 2, "phase": "Ended"}},
                   {"frame": 4, "key": "Space"},
                   {"frame": 5, "focus": false}, {"frame": 7, "focus": true}, {"frame": 6, "resize": [1080, 1920]}],
        "until": {"frames": 10}})");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.report.stopped, "until");
    EXPECT_EQ(r.report.frames, 10);
    // The report carries the shared state too, so a scenario's caller can read the result without
    // reaching into the game's statics.
    EXPECT_EQ(r.report.state["speed"], 77);
    EXPECT_EQ(At(1).speedSeen, 77);  // the state is in place before the first frame step
    EXPECT_TRUE(At(2).touches.empty());
    // An ASSERT, as the following lines index the first touch.
    ASSERT_EQ(At(3).touches.size(), 1u);
    EXPECT_EQ(At(3).touches[0].fingerId, 2);
    EXPECT_EQ(At(3).touches[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(At(3).touches[0].position, (engine::Vector2{10, 20}));
    // No event names frame 5: the runner keeps the finger down and reports it as Stationary by
    // itself.
    EXPECT_EQ(At(5).touches[0].phase, engine::TouchPhase::Stationary);
    EXPECT_EQ(At(6).touches[0].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(At(6).touches[0].position, (engine::Vector2{30, 40}));
    EXPECT_EQ(At(8).touches[0].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(At(8).touches[0].position, (engine::Vector2{30, 40}));  // kept where it was
    EXPECT_TRUE(At(9).touches.empty());
    EXPECT_FALSE(At(3).space);
    EXPECT_TRUE(At(4).space);
    EXPECT_FALSE(At(5).space);  // a key is held for one frame
    // The listener hears the loss and the return once each, in that order, although the key and
    // resize events fall between them.
    EXPECT_EQ(g_focus, (std::vector<bool>{false, true}));
    // A resize is the screen's size from its frame on.
    EXPECT_EQ(std::pair(At(5).screenWidth, At(5).screenHeight), std::pair(1280, 720));
    EXPECT_EQ(std::pair(At(6).screenWidth, At(6).screenHeight), std::pair(1080, 1920));
    // The new size holds after the frame of the event, up to the last frame of the run.
    EXPECT_EQ(At(10).screenWidth, 1080);
    EXPECT_TRUE(r.report.warnings.empty());
}

TEST(ScenarioRunner, AFixedFrameRateIsTheFrameStepWhateverTheGameAsks) {
    // The Recorder asks for 120, so one rate below and one above show that the request is
    // overridden both ways: the steps are 1/60 and 1/240 s, not 1/120.
    for (int fps : {60, 240}) {
        Outcome r = RunText(R"({"scene": "Recorder", "until": {"frames": 5}})", fps);
        // Starts at frame 2, leaving the step of the first frame unchecked.
        for (std::int64_t f = 2; f <= 5; ++f) EXPECT_NEAR(At(f).deltaTime, 1.0f / fps, 1e-6f) << fps;
    }
    // Without one the game's own target frame rate paces the virtual clock.
    RunText(R"({"scene": "Recorder", "until": {"frames": 5}})");
    EXPECT_NEAR(At(4).deltaTime, 1.0f / 120, 1e-6f);
    // Three rates compete here: 50 in the scenario, 240 from the setup and 120 asked for by the
    // Recorder. The step must be 1/50 = 0.02 s.
    RunText(R"({"scene": "Recorder", "frameRate": 50, "until": {"frames": 3}})", 240);
    EXPECT_NEAR(At(3).deltaTime, 1.0f / 50, 1e-6f);  // the scenario's own rate wins
}

TEST(ScenarioRunner, ClicksGoThroughUIHitTestingAndScenesCountTheirOwnFrames) {
    // Index 0 is not among the scenes registered here; it belongs to the game's own, which the
    // extra scenes join and do not replace.
    Outcome r = RunText(R"({"scene": 0, "events": [], "until": {"frames": 1}})");
    EXPECT_EQ(r.report.scene, "Start");  // a build index names the first scene

    // Of the three events just the click can fire. The run stops after the first frame of
    // "Second", before that scene's frame 2, and "Nowhere" is not loaded. Neither is an error:
    // they are reported as unfired, by their index in the list.
    r = RunText(R"({"scene": "Recorder",
        "events": [{"frame": 4, "click": "Canvas/Go"},
                   {"frame": 2, "inScene": "Second", "touch": {"id": 0, "phase": "Began", "screen": [5, 5]}},
                   {"frame": 1, "inScene": "Nowhere", "key": "A"}],
        "until": {"scene": "Second"}, "maxFrames": 100})");
    EXPECT_EQ(r.exitCode, 0);
    // One click event is a press and a lift over two frames, yet the button's handler runs once.
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(r.report.scene, "Second");
    // Pressed in frame 4, lifted (and clicked) in frame 5; the load ends frame 5, so frame 6 is
    // the first of "Second" and the run stops after it.
    EXPECT_EQ(r.report.frames, 6);
    EXPECT_EQ(At(6).scene, "Second");
    EXPECT_EQ(r.report.unfiredEvents, (std::vector<int>{1, 2}));  // frame 2 of "Second" never came

    // The touch is listed before the click that loads its scene, and "Go" is named without its
    // canvas; both must still work.
    r = RunText(R"({"scene": "Recorder", "events": [{"frame": 3, "inScene": "Second", "touch": {"id": 0, "phase": "Began", "screen": [5, 5]}},
                   {"frame": 2, "click": "Go"}], "until": {"frames": 12}})");
    // The click loads "Second" at the end of frame 3, so its frame 3 is frame 6.
    EXPECT_TRUE(At(5).touches.empty());
    // A touch counted in whole-run frames would have begun in frame 3, so its start here shows
    // that "inScene" counts from the scene's own load.
    ASSERT_EQ(At(6).touches.size(), 1u);
    EXPECT_EQ(At(6).touches[0].phase, engine::TouchPhase::Began);
}

TEST(ScenarioRunner, TextIsTypedIntoTheFocusedFieldAndReturnEndsTheEditing) {
    // Cleared by hand because RunText leaves this log alone.
    g_edits.clear();
    // The text of frame 2 finds no focus. The click of frame 3 gives it, frames 5 and 6 type, and
    // Return in frame 8 ends the first edit. The second click resumes with the text kept, so "x"
    // is added to its end, and the press of frame 13 ends the second edit.
    Outcome r = RunText(R"({"scene": "Field",
        "events": [{"frame": 2, "text": "lost"},
                   {"frame": 3, "click": "Name"},
                   {"frame": 5, "text": "Lok"}, {"frame": 6, "text": "柚岚"},
                   {"frame": 8, "key": "Return"},
                   {"frame": 10, "click": "Name"}, {"frame": 12, "text": "x"}, {"frame": 13, "click": "Elsewhere"}],
        "until": {"frames": 16}})");
    EXPECT_EQ(r.exitCode, 0);
    // Typing without focus reaches no field; a press elsewhere ends the editing as well.
    EXPECT_EQ(g_edits, (std::vector<std::string>{"Lok柚岚", "Lok柚岚x"}));
}

TEST(ScenarioRunner, FailuresStopWithAMessageAndAFailingExitCode) {
    // A covered control: the click is delivered to what lies on top, and the report says so.
    Outcome r = RunText(R"({"scene": "Recorder", "events": [{"frame": 2, "click": "Hidden"}], "until": {"frames": 5}})");
    // A click that lands on another control is a warning: the run goes on to its end and succeeds.
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.report.warnings.size(), 1u);
    EXPECT_NE(r.report.warnings[0].find("went to \"Cover\""), std::string::npos) << r.report.warnings[0];

    // Unlike a covered control, a missing one is an error and stops the run.
    r = RunText(R"({"scene": "Recorder", "events": [{"frame": 2, "click": "Canvas/Play"}], "until": {"frames": 5}})");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.report.stopped, "error");
    // The frame in which the event failed is counted, so the run ends at 2 and not at the 5 of
    // "until".
    EXPECT_EQ(r.report.frames, 2);
    EXPECT_NE(r.report.message.find("events[0] (frame 2): click \"Canvas/Play\": no active object"), std::string::npos)
        << r.report.message;

    // "Score" is not loaded by the buttons or by an event, so the wait can end only at maxFrames.
    // That is a failure, as the awaited scene was not reached.
    r = RunText(R"({"scene": "Recorder", "until": {"scene": "Score"}, "maxFrames": 30})");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.report.stopped, "frameLimit");
    EXPECT_EQ(r.report.frames, 30);
    EXPECT_NE(r.report.message.find("frame limit of 30 frames without reaching the scene \"Score\""), std::string::npos)
        << r.report.message;

    r = RunText(R"({"scene": "Nowhere"})");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.report.message.find("no scene \"Nowhere\""), std::string::npos) << r.report.message;
    // An unknown first scene is refused before a frame is run.
    EXPECT_EQ(r.report.frames, 0);
}

TEST(ScenarioRunner, ObjectProbesReportWhatTheInterfaceShowsAndToastsAreListed) {
    // The probes are not listed in frame order, and the last waits for a scene that does not load.
    // The report lists them as taken, while a warning names a probe by its place in the scenario:
    // the fourth listed is probes[3] in the warning but the first result.
    Outcome r = RunText(R"({"scene": "Probed", "until": {"frames": 6},
        "events": [{"frame": 2, "click": "Panel/Press"}, {"frame": 4, "inScene": 20, "key": "A"}],
        "probes": [
        {"frame": 2, "inScene": 20, "object": "Panel/Label"},
        {"frame": 2, "object": "Off"},
        {"frame": 3, "inScene": "Probed", "object": "Panel/Dot"},
        {"frame": 1, "object": "Canvas/Panel/Nothing"},
        {"frame": 1, "inScene": "Second", "object": "Off"}]})");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(g_clicks, 1);  // a click names objects the same way
    // The key event names its scene by index 20, so an empty list also shows that the index
    // matched the scene registered under it.
    EXPECT_TRUE(r.report.unfiredEvents.empty());
    ASSERT_EQ(r.report.warnings.size(), 1u);
    EXPECT_EQ(r.report.warnings[0], "probes[3]: no object \"Canvas/Panel/Nothing\" in the scene");
    nlohmann::ordered_json j = r.report.ToJson();
    const auto& probes = j["probes"];
    // Five were asked for and four taken. The ASSERT protects the indexing below.
    ASSERT_EQ(probes.size(), 4u) << probes.dump();  // the probe in "Second" never came

    // In the order taken: frame 1 first.
    EXPECT_EQ(probes[0]["object"], "Canvas/Panel/Nothing");
    // A probe of a missing object still leaves a result, with null for its rectangle, and the run
    // succeeds with a warning.
    EXPECT_FALSE(probes[0]["found"]);
    EXPECT_TRUE(probes[0]["screenRect"].is_null());

    const auto& label = probes[1];  // a path that starts at a name that is not a root
    EXPECT_EQ(label["frame"], 2);
    EXPECT_EQ(label["scene"], "Probed");
    EXPECT_TRUE(label["found"]);
    EXPECT_TRUE(label["active"]);
    EXPECT_EQ(label["text"], "<b>一</b>二");  // raw, tags included
    // Compared with a tolerance because the product is made of floats and read back as a double.
    EXPECT_NEAR(label["alpha"].get<double>(), 0.4, 1e-6);  // its colour's 0.8 times the group's 0.5
    // Null and not false: the label has no control, which differs from a control that is disabled,
    // as "Off" is.
    EXPECT_TRUE(label["interactable"].is_null());
    EXPECT_EQ(label["localScale"], nlohmann::ordered_json::array({2, 2, 1}));

    const auto& off = probes[2];
    EXPECT_FALSE(off["interactable"]);
    EXPECT_TRUE(off["text"].is_null());
    // The rectangle AddButton was given, which holds because the panel fills the canvas from the
    // same corner.
    EXPECT_EQ(off["screenRect"], nlohmann::ordered_json::array({10, 20, 200, 100}));

    const auto& dot = probes[3];  // inactive objects are found and say so
    EXPECT_TRUE(dot["found"]);
    EXPECT_FALSE(dot["active"]);

    ASSERT_EQ(j["toasts"].size(), 1u);
    // Frame 3 is when the Toaster starts the toast. It is listed once, though it is meant to last
    // longer than the 6 frames of the run.
    EXPECT_EQ(j["toasts"][0], (nlohmann::ordered_json{{"frame", 3}, {"scene", "Probed"}, {"text", "解锁了新的剧情"}, {"seconds", 5}}));
}
