#include "app/Game.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/CommandLine.h"
#include "app/RealBackend.h"
#include "app/ReplayPlayer.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayWatcher.h"
#include "app/WatchBackend.h"
#include "app/TouchMarker.h"
#include "engine/ui/Text.h"
#include "app/ScenarioRunner.h"
#include "engine/audiodevice/SdlAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/storage/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/CommandLine.h"
#include "engine/storage/DataFolderLock.h"
#include "scenes/GameController.h"
#include "scenes/SceneList.h"
#include "state/StaticThings.h"

namespace tovarin::app {

namespace {

/// Where the packaged content is looked for when --content is not given: beside the program
/// in a build tree, then the installed data folder.
std::vector<std::filesystem::path> ContentCandidates() {
    std::vector<std::filesystem::path> c;
    if (auto exe = engine::ExecutableFolder(); exe.ok()) {
        c.push_back(*exe / "content");
        c.push_back(*exe / ".." / "share" / "tovarin" / "content");
    }
#ifdef TOVARIN_INSTALL_DATADIR
    c.emplace_back(std::filesystem::path(TOVARIN_INSTALL_DATADIR) / "content");
#endif
    return c;
}

// A packaged table the start-up load could not use: show why and stop starting (exit code 3).
bool StoppedOnContentError() {
    if (StaticThings::contentError.empty()) return false;
    std::fprintf(stderr, "tovarin: the game cannot start: %s\n", StaticThings::contentError.c_str());
    return true;
}

/// --replay: the recorded play on its recorded screen, headless or in a window paced to real time.
int PlayReplay(const Options& o, const engine::RuntimeOptions& ro, const std::shared_ptr<engine::Font>& font,
               std::optional<Screenshot>& shot) {
    auto replay = LoadReplayFile(*o.replay);
    if (!replay) {
        if (o.report || o.headless) return WriteScenarioReport(RefusedReplayReport(replay.error()), 2, o.report.value_or(""));
        std::fprintf(stderr, "tovarin: %s\n", replay.error().c_str());
        return 2;
    }
    ScenarioSetup setup;
    setup.dataFolder = ro.dataFolder;
    setup.content = ro.content;
    if (!o.headless) {
        auto real = OpenRealBackend(o, replay->screenWidth, replay->screenHeight);
        if (!real) return 2;
        real->SetFont(font);
        if (shot) shot->Attach(*real);
        auto holder = std::make_shared<std::unique_ptr<engine::SdlBackend>>(std::move(real));
        setup.makeBackend = [holder](int, int) -> std::unique_ptr<engine::Backend> { return std::move(*holder); };
        // A screenshot is taken on game time: no need to wait for it, nor to hear it. Watched, the
        // music plays; the play still reads the recorded clock.
        setup.realTime = !shot;
        if (!shot) setup.makeAudioDevice = [] { return std::make_unique<engine::SdlAudioDevice>(); };
    }
    ReplayPlayer player(std::move(*replay), std::move(setup), *o.replay);
    const ScenarioReport& report = player.Run();
    int code = player.ExitCode();
    if (o.report || o.headless) code = WriteScenarioReport(report, code, o.report.value_or(""));
    else if (!report.message.empty()) std::fprintf(stderr, "tovarin: %s\n", report.message.c_str());
    if (shot) return shot->written() ? 0 : (code != 0 ? code : shot->Report());
    return code;
}

}  // namespace

int RunGame(const std::vector<std::string>& args, const std::string& /*executablePath*/) {
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "tovarin: %s\n\n%s", parsed.error.c_str(), UsageText().c_str());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::puts("tovarin 0.1.0");
        return 0;
    }
    engine::RuntimeOptions ro;
    ro.targetFrameRate = o.frameRate;
    // Headless runs keep the silent audio device on the virtual clock; a windowed run plays sound.
    if (!o.headless) ro.audioDevice = std::make_unique<engine::SdlAudioDevice>();
    if (o.dataDir) {
        ro.dataFolder = *o.dataDir;
    } else {
        auto paths = engine::DataPaths::Resolve(engine::CommandLine(std::vector<std::string>{}));
        if (!paths.ok()) {
            std::fprintf(stderr, "tovarin: %s\n", paths.error().c_str());
            return 2;
        }
        ro.dataFolder = paths->Folder();
    }
    // One instance per data folder: a second one would write its whole copy of the stored state
    // over the first one's. Held until the run ends.
    auto folderLock = engine::DataFolderLock::Acquire(ro.dataFolder);
    if (!folderLock) {
        std::fprintf(stderr, "tovarin: %s\n", folderLock.error().c_str());
        return 4;
    }
    if (o.contentDir) {
        ro.content.root = *o.contentDir;
    } else {
        auto candidates = ContentCandidates();
        auto root = engine::ChooseContentRoot(candidates);
        if (!root.ok()) {
            std::fprintf(stderr, "tovarin: no packaged content found (%s); name it with --content DIR\n",
                         root.error().c_str());
            return 2;
        }
        ro.content.root = *root;
    }
    for (const auto& dir : o.contentOverlays) {
        if (!std::filesystem::is_directory(dir)) {
            std::fprintf(stderr, "tovarin: --content-overlay %s is not a folder\n", dir.c_str());
            return 2;
        }
        ro.content.overlays.emplace_back(dir);
    }
    if (o.contentDir && !std::filesystem::is_directory(*o.contentDir)) {
        std::fprintf(stderr, "tovarin: --content %s is not a folder\n", o.contentDir->c_str());
        return 2;
    }

    // Text is laid out with the real font's measures headless as well, so a scenario lays out
    // the same in both.
    std::shared_ptr<engine::Font> font = LoadUiFont();
    struct ForgetFont {
        ~ForgetFont() { engine::SetDefaultFontMetrics(nullptr); }
    } forgetFont;
    std::optional<Screenshot> shot;
    if (o.screenshot) shot.emplace(*o.screenshot, o.afterMs);

    if (o.scenario) {
        ScenarioSetup setup;
        setup.dataFolder = ro.dataFolder;
        setup.content = ro.content;
        setup.defaultWidth = o.screenWidth;
        setup.defaultHeight = o.screenHeight;
        setup.frameRate = o.frameRate;
        if (!o.headless) {
            // The window's size is the scenario's screen, so it is opened before the run.
            auto scenario = LoadScenarioFile(*o.scenario);
            if (!scenario) {
                std::fprintf(stderr, "tovarin: %s\n", scenario.error().c_str());
                return 2;
            }
            auto [w, h] = scenario->screen.value_or(std::pair{o.screenWidth, o.screenHeight});
            auto real = OpenRealBackend(o, w, h);
            if (!real) return 2;
            real->SetFont(font);
            if (shot) shot->Attach(*real);
            auto holder = std::make_shared<std::unique_ptr<engine::SdlBackend>>(std::move(real));
            setup.makeBackend = [holder](int, int) -> std::unique_ptr<engine::Backend> { return std::move(*holder); };
        }
        int code = RunScenarioFile(*o.scenario, o.report.value_or(""), std::move(setup));
        if (shot) return shot->written() ? 0 : (code != 0 ? code : shot->Report());
        return code;
    }

    if (o.replay) return PlayReplay(o, ro, font, shot);

    WatchBackend* watch = nullptr;
    if (o.headless) {
        ro.backend = WrapForWatching(std::make_unique<engine::HeadlessBackend>(o.screenWidth, o.screenHeight), watch);
    } else {
        auto real = OpenRealBackend(o, o.screenWidth, o.screenHeight);
        if (!real) return 2;
        real->SetFont(font);
        if (shot) shot->Attach(*real);
        ro.backend = WrapForWatching(std::move(real), watch);
    }
    engine::Runtime runtime(std::move(ro));
    engine::Engine& eng = runtime.engine();
    scenes::RegisterAll(eng.scenes());
    scenes::RegisterTemplates(runtime.content());
    if (o.touchTest) eng.AddService<TouchMarker>();
    eng.AddService<ReplayRecorder>(runtime.dataFolder());
    eng.AddService<ReplayWatcher>(*watch);

    // Every run opens on the first scene of the build, the title screen.
    std::string first = o.scene.value_or(eng.scenes().NameOf(0).value_or("Empty"));
    if (!eng.scenes().LoadNow(first)) {
        std::string names;
        for (int i = 0; i < eng.scenes().sceneCount(); ++i)
            if (auto n = eng.scenes().NameOf(i)) names += " " + *n;
        std::fprintf(stderr, "tovarin: no scene named \"%s\"; scenes:%s\n", first.c_str(), names.c_str());
        return 2;
    }
    // Every scene load may run the start-up load again, so the check follows every frame.
    bool contentFailed = StoppedOnContentError();
    for (std::int64_t frame = 0; !contentFailed && !eng.quitRequested() && (!o.frames || frame < *o.frames); ++frame) {
        eng.Frame();
        contentFailed = StoppedOnContentError();
    }
    if (contentFailed) {
        runtime.Shutdown();
        return 3;
    }
    engine::Log::Info("ran " + std::to_string(eng.time().frameCount) + " frames; last scene \"" +
                      eng.activeScene().name() + "\"");
    runtime.Shutdown();
    return shot ? shot->Report() : 0;
}

}  // namespace tovarin::app
