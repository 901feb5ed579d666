/*
 * Drives real game scenes on a headless engine and reads back what they show. The constructor
 * prepares a private folder, the write methods fill it, and Start builds the runtime from it, so
 * files come first, then Start, then Open. After that, input methods inject touches and step
 * frames so that the scene sees each change, while the readers look objects up by path in the
 * active scene. Shared state is the game statics, reset at both ends of the probe's life.
 */
#include "support/SceneProbe.h"

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestDriver.h"
#include "scenes/SceneList.h"
#include "app/GameStatics.h"
#include "state/StaticThings.h"
#include "support/UiProbe.h"

namespace testsupport {
namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

fs::path Fixture(const std::string& relative) { return fs::path(TOVARIN_TEST_FIXTURES) / relative; }

SceneProbe::SceneProbe(const std::string& prefix) {
    tovarin::ResetGameStatics();
    folder_ = FreshTestFolder(prefix);
    // No other data folder has been given yet, so this is the probe's own, made even if Start
    // later names another.
    fs::create_directories(dataFolder());
}

SceneProbe::~SceneProbe() {
    // The runtime is null when a test ends without calling Start. Shutdown and destruction come
    // before the statics are reset and the folder is removed.
    if (runtime_) runtime_->Shutdown();
    runtime_.reset();
    tovarin::ResetGameStatics();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void SceneProbe::WriteData(const std::string& relative, const std::string& bytes) { WriteFile(dataFolder() / relative, bytes); }

void SceneProbe::WriteContent(const std::string& relative, const std::string& bytes) {
    WriteFile(contentFolder() / relative, bytes);
    // Start reads this flag once to decide whether to add the overlay, so the first write has to
    // come before it.
    ownContent_ = true;
}

void SceneProbe::Start(ProbeSetup setup) {
    // Must precede the dataFolder call below, which returns this path when it is not empty.
    data_ = setup.data;
    auto backend = std::make_unique<engine::HeadlessBackend>(setup.width, setup.height);
    backend_ = backend.get();
    engine::RuntimeOptions ro;
    ro.backend = std::move(backend);
    ro.dataFolder = dataFolder();
    ro.content.root = setup.content;
    // Overlays are searched in order, so adding the probe's own first lets a file written by the
    // test win over the same file in a fixture overlay.
    if (ownContent_) ro.content.overlays.push_back(contentFolder());
    for (const fs::path& overlay : setup.overlays) ro.content.overlays.push_back(overlay);
    ro.targetFrameRate = 60;
    runtime_ = std::make_unique<engine::Runtime>(std::move(ro));
    if (setup.scenes) setup.scenes(engine().scenes());
    else tovarin::scenes::RegisterAll(engine().scenes());
    // Registered even when the test supplies its own scene list.
    tovarin::scenes::RegisterTemplates(runtime_->content());
}

void SceneProbe::Open(const std::string& scene) {
    // A failed ASSERT leaves only Open, before the first frame is run; the calling test carries on
    // unless it checks for fatal failures.
    ASSERT_TRUE(engine().scenes().LoadNow(scene)) << scene;
    ASSERT_TRUE(StaticThings::contentError.empty()) << StaticThings::contentError;
    Frame();
}

engine::Scene& SceneProbe::scene() const { return runtime_->engine().activeScene(); }

void SceneProbe::Frame(int count) { engine().RunFrames(count); }

void SceneProbe::RunFor(double seconds) {
    // The loop's small tolerance keeps a sum of frame times that lands a rounding error short of
    // the end from costing one more frame.
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until - 1e-9) Frame();
}

void SceneProbe::Touch(int id, engine::TouchPhase phase, engine::Vector2 at) {
    backend_->Inject(engine::TouchEvent{id, phase, at});
}

void SceneProbe::Tap(engine::Vector2 at) {
    Touch(0, engine::TouchPhase::Began, at);
    // Without a frame here, the press and the lift would both be waiting for the same frame.
    Frame();
    Touch(0, engine::TouchPhase::Ended, at);
    Frame();
}

void SceneProbe::Drag(engine::Vector2 from, engine::Vector2 by, int frames) {
    Touch(0, engine::TouchPhase::Began, from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
        // Each position is computed from the start, so rounding does not build up: moving by 60
        // over 6 frames gives offsets 10, 20 and so on to 60. With no frames the loop, and its
        // division, is skipped.
        Touch(0, engine::TouchPhase::Moved, from + by * (static_cast<float>(i) / static_cast<float>(frames)));
        Frame();
    }
    // Lifts where the last move ended, so with at least one move the release adds no movement. The
    // whole drag takes frames + 2 frames.
    Touch(0, engine::TouchPhase::Ended, from + by);
    Frame();
}

void SceneProbe::Click(const std::string& path) {
    const engine::UIClickReport r = engine::ClickUIObject(engine(), path);
    EXPECT_TRUE(r.clicked) << path << ": " << r.message;
}

engine::GameObject* SceneProbe::Find(const std::string& path) const { return scene().FindIncludingInactive(path); }

std::string SceneProbe::TextOf(const std::string& path) const {
    engine::GameObject* g = Find(path);
    auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        // Records a failure without stopping the test, so the caller goes on with an empty string.
        ADD_FAILURE() << "no label " << path;
        return {};
    }
    return text->text();
}

engine::Rect SceneProbe::ScreenRect(const std::string& path) const { return ScreenRectOf(Find(path), path); }

std::vector<std::string> SceneProbe::Toasts() const {
    std::vector<std::string> texts;
    for (engine::Transform* root : scene().RootTransforms()) {
        // A toast already asked to be destroyed can still be among the scene's roots, so it is
        // skipped as gone.
        if (root->gameObject().name != "Tips" || root->gameObject().IsDestroyRequested()) continue;
        if (auto* text = root->gameObject().GetComponentInChildren<engine::Text>(true)) texts.push_back(text->text());
    }
    return texts;
}

}  // namespace testsupport
