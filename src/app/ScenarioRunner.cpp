/*
 * Plays a scripted scenario in an engine runtime, frame by frame, and gathers what happened into a
 * report. Start builds the runtime, hooks up the listeners that fill the report and loads the
 * first scene. Step runs one frame: EmitEvents, the backend's event source, fires the due events
 * as input, and AfterFrame then settles clicks, takes probes and tests whether the run is over.
 * Stop ends the run once and has Complete write the final figures. Events, probes and the end
 * condition share the scene name, first frame and visit counts that the scene listener keeps.
 */
#include "app/ScenarioRunner.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "app/GameStatics.h"
#include "app/PlayAccess.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayWatcher.h"
#include "app/ScenarioBackend.h"
#include "app/ScenarioObjects.h"
#include "app/WatchBackend.h"
#include "app/SharedStateFields.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/JsonRecord.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UITestDriver.h"
#include "scenes/SceneList.h"
#include "state/PackagedTables.h"
#include "state/StaticThings.h"
#include "state/StoredRecords.h"
#include "state/Toast.h"

namespace tovarin::app {
namespace {

/// Clicks press fingers above the ids a scenario's touches may use.
constexpr int kClickFingerBase = 10000;

// The error code overload keeps a missing or unreadable file from throwing. Such a file simply has
// no time, which Complete can compare like any other value.
std::optional<std::filesystem::file_time_type> WriteTimeOf(const std::filesystem::path& path) {
    std::error_code ec;
    auto t = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return t;
}

/// The player's stored settings (their first-run values for a fresh or unreadable file) put
/// into the shared state as the start-up load does, for a first scene that runs no start-up
/// load of its own (the play screen): what a scenario leaves out is then what the game would
/// have, not the statics' zeros.
void ApplyStoredSettings(const std::filesystem::path& dataFolder) {
    auto songs = tovarin::LoadSongCatalogue();
    if (!songs) return;  // the start-up load of the first scene tells why
    const int songCount = static_cast<int>(songs->SongInfos.size());
    auto plots = tovarin::LoadPlotCatalogue("zh_hans", songCount);
    if (!plots) return;
    Settings settings = tovarin::FirstRunSettings(static_cast<int>(songs->Chapters.size()));
    // Read as the start-up load reads it: every readable value kept, the others at first-run values.
    if (auto text = tovarin::ReadStoredDocument(dataFolder / "Settings.json"))
        if (auto stored = engine::SalvageRecord<Settings>(*text, "Settings.json")) {
            engine::CopyFields(stored->value, settings, stored->wholeFields);
            settings = std::move(stored->value);
        }
    tovarin::ApplySettings(settings, *songs, *plots);
}

}  // namespace

ScenarioRunner::ScenarioRunner(Scenario scenario, ScenarioSetup setup)
    : scenario_(std::move(scenario)), setup_(std::move(setup)) {
    // One flag for each event and probe, at the same index as in the scenario, so that each is
    // used at most once and Complete can list the events left over.
    fired_.assign(scenario_.events.size(), false);
    probed_.assign(scenario_.probes.size(), false);
}

ScenarioRunner::~ScenarioRunner() {
    // The judgment callback writes into this object's report, so the subscription goes first and
    // nothing is recorded while the runtime shuts down. There is no runtime if Start was never
    // called.
    judgments_.reset();
    if (runtime_) runtime_->Shutdown();
}

std::int64_t ScenarioRunner::frame() const { return runtime_->engine().time().frameCount; }

bool ScenarioRunner::Start() {
    // A repeated call builds nothing and only tells whether the run can go on. Run relies on this,
    // as do callers that use Step directly.
    if (started_) return !stopped_;
    started_ = true;
    tovarin::ResetGameStatics();

    auto [width, height] = scenario_.screen.value_or(std::pair{setup_.defaultWidth, setup_.defaultHeight});
    int step = scenario_.frameRate.value_or(setup_.frameRate);
    std::unique_ptr<engine::Backend> inner = setup_.makeBackend ? setup_.makeBackend(width, height)
                                                                : std::make_unique<engine::HeadlessBackend>(width, height);
    auto backend = std::make_unique<ScenarioBackend>(std::move(inner), step);
    // Ownership moves on into the runtime options below, so this raw pointer is kept for later
    // calls such as SetScreenSize. It must not be used once the runtime is gone.
    backend_ = backend.get();
    if (setup_.frameStepNs) backend_->SetStepSource(setup_.frameStepNs);
    backend_->SetRealTimePacing(setup_.realTime);

    engine::RuntimeOptions ro;
    // This call also sets watch_, which the ReplayWatcher service below dereferences, so it has to
    // come before the services are added.
    ro.backend = WrapForWatching(std::move(backend), watch_);
    ro.dataFolder = setup_.dataFolder;
    ro.content = setup_.content;
    ro.targetFrameRate = step;
    if (setup_.makeAudioDevice) ro.audioDevice = setup_.makeAudioDevice();
    runtime_ = std::make_unique<engine::Runtime>(std::move(ro));
    engine::Engine& eng = runtime_->engine();
    scenes::RegisterAll(eng.scenes());
    scenes::RegisterTemplates(runtime_->content());
    if (setup_.extraScenes) setup_.extraScenes(eng.scenes());
    eng.AddService<ReplayRecorder>(runtime_->dataFolder());
    eng.AddService<ReplayWatcher>(*watch_);

    lastMarkPath_ = runtime_->dataFolder() / "LastMark.json";
    // Taken before the first scene loads, so that Complete can tell a result written during this
    // run from one left in the data folder by an earlier run.
    lastMarkBefore_ = WriteTimeOf(lastMarkPath_);

    // Registered before LoadNow so that the first scene counts as a visit too. The new scene's
    // first frame is the one after the load: a load at frame 120 gives 121. Visits are counted
    // under both the name and "#" plus the build index, because a scenario may refer to a scene
    // either way.
    eng.scenes().AddSceneLoadedListener([this](engine::Scene& s) {
        sceneName_ = s.name();
        sceneBuildIndex_ = s.buildIndex();
        sceneFirstFrame_ = runtime_->engine().time().frameCount + 1;
        ++visits_[s.name()];
        ++visits_["#" + std::to_string(s.buildIndex())];
    });
    eng.AddService<ToastLog>().onShown = [this](const engine::Scene& scene, const std::string& text, float seconds) {
        report_.toasts.push_back({frame(), scene.name(), text, seconds});
    };
    judgments_ = std::make_unique<JudgmentSubscription>([this](const ReportedJudgment& j) { report_.judgments.push_back(j); });
    backend_->SetEventSource([this](std::vector<engine::InputEvent>& out) { EmitEvents(out); });

    // Both forms of scene reference end as a registered name. If nothing matches, name stays empty
    // and the message lists the scenes that do exist.
    std::optional<std::string> name;
    if (const auto* n = std::get_if<std::string>(&scenario_.scene)) {
        if (eng.scenes().BuildIndexOf(*n)) name = *n;
    } else {
        name = eng.scenes().NameOf(std::get<int>(scenario_.scene));
    }
    if (!name) {
        std::string names;
        for (int i = 0; i < eng.scenes().sceneCount(); ++i)
            if (auto n = eng.scenes().NameOf(i)) names += (names.empty() ? "" : ", ") + std::to_string(i) + " \"" + *n + "\"";
        Fail(scenario_.source + ": scene: no scene " + DescribeScene(scenario_.scene) + " (scenes: " + names + ")");
        return false;
    }
    // Goes in before the load, so the first scene's objects are created with these settings in
    // place, and before the scenario's own state, which therefore wins where both set a value.
    ApplyStoredSettings(runtime_->dataFolder());
    eng.scenes().LoadNow(*name);
    if (!StaticThings::contentError.empty()) {
        Fail("the game cannot start: " + StaticThings::contentError);
        return false;
    }
    // The state goes in after the scene's objects are created (their start-up load has run)
    // and before their first frame.
    for (const auto& [key, value] : scenario_.state)
        if (const SharedStateField* f = FindSharedStateField(key)) SetSharedStateValue(*f, value);
    // Needs the scenario's state in place, because it searches for the chart that the state chose.
    FillChartDetails();
    return true;
}

// Completes a scenario that names a chart but not its display name or level, by taking them from
// the catalogue song with the same file path. Values the scenario does name are left alone, and
// without a chart, or with both values given, the catalogue is not even loaded.
void ScenarioRunner::FillChartDetails() {
    const auto named = [&](std::string_view key) {
        return std::any_of(scenario_.state.begin(), scenario_.state.end(), [&](const auto& kv) { return kv.first == key; });
    };
    if (!named("choosedChart") || (named("chartDisplayName") && named("songLevel"))) return;
    auto songs = tovarin::LoadSongCatalogue();
    if (!songs) return;
    for (const auto& song : songs->SongInfos) {
        if (song.FilePath != StaticThings::choosedChart) continue;
        if (!named("chartDisplayName")) StaticThings::chartDisplayName = song.Name;
        // A negative difficulty would become a huge index in this conversion, so the signed value
        // is tested as well as the upper bound. A song with two difficulties accepts 0 and 1;
        // anything else leaves songLevel as it was.
        const auto d = static_cast<std::size_t>(StaticThings::difficulty);
        if (!named("songLevel") && StaticThings::difficulty >= 0 && d < song.Diff.size()) StaticThings::songLevel = song.Diff[d].Fixed;
        break;
    }
}

// A scene never loaded counts as 0 visits. A reference by build index 3 is looked up as "#3", the
// second key that the scene listener counts under.
int ScenarioRunner::VisitsOf(const SceneRef& ref) const {
    const auto* n = std::get_if<std::string>(&ref);
    auto it = visits_.find(n ? *n : "#" + std::to_string(std::get<int>(ref)));
    return it == visits_.end() ? 0 : it->second;
}

bool ScenarioRunner::SceneMatches(const SceneRef& ref) const {
    if (const auto* n = std::get_if<std::string>(&ref)) return *n == sceneName_;
    return std::get<int>(ref) == sceneBuildIndex_;
}

// A visit number is a minimum: an event for visit 2 that has not fired yet is still due on visit
// 3. An event without a frame must have a time.
bool ScenarioRunner::IsDue(const ScenarioEvent& e, std::optional<float> upcomingRunTime) const {
    if (e.inScene && (!SceneMatches(*e.inScene) || VisitsOf(*e.inScene) < e.visit)) return false;
    if (e.frame) {
        // Frames within a scene count from 1. If its first frame is 121, frame 121 gives 121 - 121
        // + 1 = 1 and frame 125 gives 5.
        std::int64_t count = e.inScene ? frame() - sceneFirstFrame_ + 1 : frame();
        return count >= *e.frame;
    }
    // Without a running play clock a timed event is not due. The float is widened before
    // comparing, so a clock of 0.7f, about 0.69999999, has not yet reached a time of 0.7 and the
    // event waits for a later frame.
    return upcomingRunTime && static_cast<double>(*upcomingRunTime) >= *e.at;
}

// Follows the same rules as IsDue but is asked after the frame has run, when the active scene may
// already be the next one. With a load at the end of frame 120 the first frame is 121, so a probe
// for the new scene is refused at 120 and considered from 121.
bool ScenarioRunner::ProbeIsDue(const ScenarioProbe& p, std::optional<float> runTime) const {
    // A load at the end of the frame has already replaced the scene: the frame that just ran
    // belongs to the scene before it.
    if (p.inScene && (frame() < sceneFirstFrame_ || !SceneMatches(*p.inScene) || VisitsOf(*p.inScene) < p.visit)) return false;
    if (p.frame) return (p.inScene ? frame() - sceneFirstFrame_ + 1 : frame()) >= *p.frame;
    return runTime && static_cast<double>(*runTime) >= *p.at;
}

void ScenarioRunner::EmitEvents(std::vector<engine::InputEvent>& out) {
    // Releases held over from the previous frame go first, and they go out even when the run has
    // stopped, so that a pressed key or finger is let go.
    out.insert(out.end(), nextFrame_.begin(), nextFrame_.end());
    nextFrame_.clear();
    if (stopped_) return;
    engine::Scene& scene = runtime_->engine().activeScene();
    std::optional<float> upcoming = UpcomingRunTime(scene);
    // Events due in the same frame fire in scenario order, all judged against the one clock value
    // read above. The stop flag is tested on each pass because firing an event can end the run.
    for (std::size_t i = 0; i < scenario_.events.size() && !stopped_; ++i) {
        if (fired_[i] || !IsDue(scenario_.events[i], upcoming)) continue;
        // Marked before firing, so an event that fails or only leaves a warning is not also listed
        // as unfired.
        fired_[i] = true;
        Fire(scenario_.events[i], out);
    }
    if (setup_.input && !stopped_) setup_.input(frame(), out);
    // A resize changes the virtual screen as the frame's input is read, as a window's does.
    for (const engine::InputEvent& e : out)
        if (const auto* r = std::get_if<engine::ResizeEvent>(&e)) backend_->SetScreenSize(r->width, r->height);
}

void ScenarioRunner::Fire(const ScenarioEvent& e, std::vector<engine::InputEvent>& out) {
    engine::Scene& scene = runtime_->engine().activeScene();
    switch (e.kind) {
        case ScenarioEvent::Kind::Touch: {
            Finger& finger = fingers_[e.touchId];
            // A touch that gives neither a screen point nor a lane stays where its finger last
            // was, which lets a release leave out its place.
            engine::Vector2 point = finger.position;
            if (e.place.kind == TouchPlace::Kind::Screen) {
                point = e.place.screen;
            } else if (e.place.kind == TouchPlace::Kind::Lane) {
                std::string why;
                auto p = LaneScreenPoint(scene, e.place, why);
                if (!p) return Fail(e.Describe() + ": " + why);
                point = *p;
            }
            bool wasDown = finger.down;
            if (e.phase != engine::TouchPhase::Began && !wasDown) {
                report_.warnings.push_back(e.Describe() + ": finger " + std::to_string(e.touchId) +
                                           " is not on the screen; the event changes nothing");
            }
            finger.position = point;
            // A finger is down after Began, or after Moved if it was down already; any other phase
            // lifts it. Moving a finger that is up therefore does not press it.
            finger.down = e.phase == engine::TouchPhase::Began || (e.phase == engine::TouchPhase::Moved && wasDown);
            out.emplace_back(engine::TouchEvent{e.touchId, e.phase, point});
            return;
        }
        case ScenarioEvent::Kind::Click: {
            // The press point comes from the target's rect, so pending layout changes have to be
            // applied before it is read.
            engine::Canvas::ForceUpdateCanvases(scene);
            engine::GameObject* target = FindScenarioObject(scene, e.click, false);
            if (!target) return Fail(e.Describe() + ": click \"" + e.click + "\": no active object by that name or path");
            auto point = engine::UIScreenPointOf(*target);
            if (!point)
                return Fail(e.Describe() + ": click \"" + e.click + "\": the object has no rect on a canvas");
            auto& backend = runtime_->engine().backend();
            // The valid range excludes the far edge: on a screen 1920 wide, x = 1919.5 is accepted
            // and x = 1920 is refused.
            if (point->x < 0 || point->y < 0 || point->x >= static_cast<float>(backend.screenWidth()) ||
                point->y >= static_cast<float>(backend.screenHeight()))
                return Fail(e.Describe() + ": click \"" + e.click + "\": its centre is off the screen");
            PendingClick click;
            click.eventIndex = e.index;
            // The id is derived from the event's index, so event 3 presses finger 10003.
            // CheckClicks uses it to pair a click record with this event.
            click.fingerId = kClickFingerBase + e.index;
            click.point = *point;
            click.target = e.click;
            // The control that takes a click may be an ancestor of the named object, such as the
            // button around a label, so the whole parent chain counts as a hit. The pointers are
            // later only compared, not followed, because the click itself may destroy these
            // objects.
            for (const engine::GameObject* g = target; g; g = g->ParentObject()) click.chain.push_back(g);
            // The press goes out now and the release with the next frame's input, so the outcome
            // is known one frame later: a press in frame 50 is checked after frame 51.
            click.checkAfterFrame = frame() + 1;
            out.emplace_back(engine::TouchEvent{click.fingerId, engine::TouchPhase::Began, *point});
            nextFrame_.emplace_back(engine::TouchEvent{click.fingerId, engine::TouchPhase::Ended, *point});
            clicks_.push_back(std::move(click));
            return;
        }
        case ScenarioEvent::Kind::Key:
            out.emplace_back(engine::KeyEvent{e.key, true});
            // The release waits for the next frame, so the game sees the key held for one frame
            // instead of a press and release together.
            nextFrame_.emplace_back(engine::KeyEvent{e.key, false});
            return;
        case ScenarioEvent::Kind::Text:
            out.emplace_back(engine::TextEvent{e.text});
            return;
        case ScenarioEvent::Kind::Focus:
            out.emplace_back(engine::FocusEvent{e.flag});
            return;
        case ScenarioEvent::Kind::Suspend:
            out.emplace_back(engine::PauseEvent{e.flag});
            return;
        case ScenarioEvent::Kind::Resize:
            out.emplace_back(engine::ResizeEvent{e.width, e.height});
            return;
        case ScenarioEvent::Kind::Set:
            return SetControl(scene, e);
    }
}

// Sets a slider, scroll bar or toggle directly, without simulated touches. A missing object,
// another kind of object or an unsuitable value fails the scenario, while a control that is not
// interactable only adds a warning.
void ScenarioRunner::SetControl(engine::Scene& scene, const ScenarioEvent& e) {
    const std::string what = e.Describe() + ": set \"" + e.setObject + "\"";
    engine::GameObject* target = scene.Find(e.setObject);
    if (!target) return Fail(what + ": no active object by that name or path");
    auto* slider = target->GetComponent<engine::Slider>();
    auto* bar = target->GetComponent<engine::Scrollbar>();
    auto* toggle = target->GetComponent<engine::Toggle>();
    // Slider comes first, then scroll bar, then toggle. When none is present the toggle pointer is
    // null, the cast keeps it null, and the next test reports it.
    engine::Selectable* control = slider ? static_cast<engine::Selectable*>(slider)
                                  : bar  ? static_cast<engine::Selectable*>(bar)
                                         : static_cast<engine::Selectable*>(toggle);
    if (!control) return Fail(what + ": the object is not a slider, scroll bar or toggle");
    // Compares whether the control wants a number with whether it got one. A slider given true
    // fails because true != false, and a toggle given 0.5 fails because false != true.
    if ((slider || bar) != e.setValue.is_number())
        return Fail(what + (slider || bar ? ": a slider or scroll bar takes a number" : ": a toggle takes true or false"));
    // A player cannot move a control that does not take input.
    if (!control->IsInteractable()) {
        report_.warnings.push_back(what + ": the control is not interactable; the event changes nothing");
        return;
    }
    if (slider) slider->SetValue(e.setValue.get<float>());
    else if (bar) bar->SetValue(e.setValue.get<float>());
    else toggle->SetIsOn(e.setValue.get<bool>());
}

// Settles the clicks whose release has been played. Each is matched by finger id against the UI's
// click records; one that missed its target adds a warning but does not end the run.
void ScenarioRunner::CheckClicks() {
    auto* events = runtime_->engine().GetService<engine::UIEventSystem>();
    std::erase_if(clicks_, [&](const PendingClick& c) {
        // Returning false keeps the click for a later frame. Past this point the lambda returns
        // true, so a click is judged once and then dropped.
        if (frame() < c.checkAfterFrame) return false;
        bool clicked = false;
        std::string other;
        if (events) {
            for (const engine::UIClickRecord& r : events->lastClicks()) {
                if (r.pointerId != c.fingerId) continue;
                // Only the address decides whether the click hit. The name of another control is
                // kept just for the warning, and one matching record is enough for success.
                if (std::find(c.chain.begin(), c.chain.end(), r.targetAddress) != c.chain.end()) clicked = true;
                else other = r.targetName;
            }
        }
        // A watch's stop control is taken by the backend around the game, not by the UI.
        if (!clicked && other.empty() && watch_ && watch_->TookClick(c.fingerId)) clicked = true;
        if (!clicked) {
            std::string why = other.empty() ? "no control took the click (covered, or not interactable)"
                                            : "the click went to \"" + other + "\" instead";
            report_.warnings.push_back("events[" + std::to_string(c.eventIndex) + "]: click \"" + c.target + "\": " + why);
        }
        return true;
    });
}

void ScenarioRunner::AfterFrame() {
    engine::Engine& eng = runtime_->engine();
    // Comes before the end tests below, because Complete discards clicks that are still waiting
    // and their warnings would be lost.
    CheckClicks();
    if (stopped_) return;
    engine::Scene& scene = eng.activeScene();
    std::optional<float> runTime = CurrentRunTime(scene);
    for (std::size_t i = 0; i < scenario_.probes.size(); ++i) {
        const ScenarioProbe& probe = scenario_.probes[i];
        if (probed_[i] || !ProbeIsDue(probe, runTime)) continue;
        probed_[i] = true;
        // Both lists share one numbering. With two triangle probes and one object probe already
        // stored, the next gets 3, and this must be read before it is added to its list.
        int order = static_cast<int>(report_.probes.size() + report_.objectProbes.size());
        if (probe.object) {
            ReportedObjectProbe o{probe.at, ProbeObject(scene, *probe.object), order};
            o.entry.frame = frame();
            if (!o.entry.found)
                report_.warnings.push_back("probes[" + std::to_string(i) + "]: no object \"" + *probe.object +
                                           "\" in the scene");
            report_.objectProbes.push_back(std::move(o));
            continue;
        }
        ProbeEntry p = ProbeTriangle(scene, probe.triangle);
        // Triangle probes must give a time and no frame. ProbeIsDue then returns true only when
        // the play clock has a value, which is what makes reading both optionals here valid.
        p.at = *probe.at;
        p.runTime = *runTime;
        p.order = order;
        if (!p.found)
            report_.warnings.push_back("probes[" + std::to_string(i) + "]: triangle " + std::to_string(p.triangle) +
                                       " is not in the scene");
        report_.probes.push_back(p);
    }
    // The order of the end tests decides the reported reason: a quit request wins over the
    // scenario's goal, and both win over the frame limit. A goal reached on the last allowed frame
    // is thus reported as "until".
    if (eng.quitRequested()) return Stop("quit");
    if (const auto& u = scenario_.until) {
        bool done = false;
        switch (u->kind) {
            // A load at the end of this frame has already replaced the scene: the frame that
            // just ran belongs to the scene before it.
            case ScenarioUntil::Kind::Scene:
                done = frame() >= sceneFirstFrame_ && SceneMatches(u->scene) && VisitsOf(u->scene) >= u->visit;
                break;
            case ScenarioUntil::Kind::At: done = runTime && static_cast<double>(*runTime) >= u->at; break;
            case ScenarioUntil::Kind::Frames: done = frame() >= u->frames; break;
        }
        if (done) return Stop("until");
    }
    if (frame() >= scenario_.maxFrames) {
        std::string goal = "";
        if (const auto& u = scenario_.until) {
            goal = u->kind == ScenarioUntil::Kind::Scene ? " without reaching the scene " + DescribeScene(u->scene)
                   : u->kind == ScenarioUntil::Kind::At  ? " without the play clock reaching " + FormatMilliseconds(u->at) + " ms"
                                                         : "";
        }
        Stop("frameLimit", scenario_.source + ": stopped after the frame limit of " + std::to_string(scenario_.maxFrames) +
                               " frames" + goal + " (raise it with \"maxFrames\")");
    }
}

// Runs one frame and returns true while there are more to run. The first call starts the runner if
// needed, and after the end further calls do nothing.
bool ScenarioRunner::Step() {
    if (!started_ && !Start()) return false;
    if (stopped_) return false;
    runtime_->engine().Frame();
    // Placed before AfterFrame, which may end the run and close the report.
    if (setup_.waitForReplayStores)
        if (auto* recorder = runtime_->engine().GetService<ReplayRecorder>()) recorder->WaitForStores();
    AfterFrame();
    return !stopped_;
}

// The returned reference points into the runner, so the report must be used or copied before the
// runner is destroyed. If Start fails, no frame is run.
const ScenarioReport& ScenarioRunner::Run() {
    if (Start())
        while (Step()) {
        }
    return report_;
}

// The first reason wins; later calls change neither the reason nor the message. The flag is set
// before Complete runs, so the report is completed once.
void ScenarioRunner::Stop(std::string reason, std::string message) {
    if (stopped_) return;
    stopped_ = true;
    report_.stopped = std::move(reason);
    report_.message = std::move(message);
    Complete();
}

void ScenarioRunner::Complete() {
    if (!runtime_) return;
    engine::Engine& eng = runtime_->engine();
    report_.frames = eng.time().frameCount;
    report_.scene = eng.activeScene().name();
    report_.totalNotes = TotalNotes();
    report_.stats = PlayCountersJson();
    report_.state = SharedStateToJson();
    report_.lastMark = nullptr;
    auto written = WriteTimeOf(lastMarkPath_);
    // The file counts as written when its time differs from the one noted in Start. A file that
    // did not exist then has no earlier time, so its appearance counts too.
    if (written && written != lastMarkBefore_) {
        if (auto text = engine::ReadFile(lastMarkPath_)) {
            // With exceptions turned off, the parser returns a discarded value for malformed text,
            // so a damaged file costs a warning and lastMark stays null.
            auto parsed = nlohmann::ordered_json::parse(*text, nullptr, false);
            if (!parsed.is_discarded()) report_.lastMark = std::move(parsed);
            else report_.warnings.push_back("LastMark.json was written but is not JSON");
        }
    }
    for (std::size_t i = 0; i < fired_.size(); ++i)
        if (!fired_[i]) report_.unfiredEvents.push_back(static_cast<int>(i));
    // The last click's release may not have been checked yet.
    clicks_.clear();
}

// Gives 0 when the scenario reached its goal or the game quit, and 1 for the frame limit, an error
// or a run that has not ended.
int ScenarioRunner::ExitCode() const {
    if (!stopped_) return 1;
    return report_.stopped == "until" || report_.stopped == "quit" ? 0 : 1;
}

int RunScenarioFile(const std::string& scenarioPath, const std::string& reportPath, ScenarioSetup setup) {
    auto scenario = LoadScenarioFile(scenarioPath);
    // A scenario that cannot be loaded returns 2 before a runner is made, and no report is
    // written.
    if (!scenario) {
        std::fprintf(stderr, "tovarin: %s\n", scenario.error().c_str());
        return 2;
    }
    ScenarioRunner runner(std::move(*scenario), std::move(setup));
    return WriteScenarioReport(runner.Run(), runner.ExitCode(), reportPath);
}

// Warnings and the message go to stderr, so that stdout holds nothing but the JSON when no report
// path is given. A report that cannot be written replaces the given code with 1.
int WriteScenarioReport(const ScenarioReport& report, int code, const std::string& reportPath) {
    for (const auto& w : report.warnings) std::fprintf(stderr, "tovarin: warning: %s\n", w.c_str());
    if (!report.message.empty()) std::fprintf(stderr, "tovarin: %s\n", report.message.c_str());
    std::string text = report.ToJson().dump(2) + "\n";
    if (reportPath.empty()) {
        std::fputs(text.c_str(), stdout);
    } else if (auto status = engine::WriteFileAtomically(reportPath, text); !status.ok()) {
        std::fprintf(stderr, "tovarin: cannot write the report: %s\n", status.error().c_str());
        return 1;
    }
    return code;
}

}  // namespace tovarin::app
