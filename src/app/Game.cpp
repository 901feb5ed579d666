#include "app/Game.h"

#include <cstdio>
#include <memory>

#include "app/CommandLine.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "scenes/SceneList.h"

namespace tovarin::app {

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
    if (!o.headless) {
        std::fprintf(stderr,
                     "tovarin: this build has no window backend yet; run with --headless "
                     "(see README.md)\n");
        return 2;
    }

    auto backend = std::make_unique<engine::HeadlessBackend>(o.screenWidth, o.screenHeight);
    engine::Engine eng(std::move(backend));
    if (o.frameRate > 0) eng.SetTargetFrameRate(o.frameRate);
    scenes::RegisterAll(eng.scenes());

    std::string first = o.scene.value_or(eng.scenes().NameOf(0).value_or("Empty"));
    if (!eng.scenes().LoadNow(first)) {
        std::string names;
        for (int i = 0; i < eng.scenes().sceneCount(); ++i) names += " " + *eng.scenes().NameOf(i);
        std::fprintf(stderr, "tovarin: no scene named \"%s\"; scenes:%s\n", first.c_str(), names.c_str());
        return 2;
    }
    if (o.frames) {
        eng.RunFrames(*o.frames);
    } else {
        while (!eng.quitRequested()) eng.Frame();
    }
    engine::Log::Info("ran " + std::to_string(eng.time().frameCount) + " frames; last scene \"" +
                      eng.activeScene().name() + "\"");
    eng.Shutdown();
    return 0;
}

}  // namespace tovarin::app
