#include "MenuWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITestDriver.h"
#include "scenes/SceneList.h"
#include "support/UiProbe.h"
#include "app/GameStatics.h"
#include "state/StaticThings.h"

namespace menutest {
namespace fs = std::filesystem;

MenuWorld::MenuWorld(const std::string& scene, int width, int height, std::optional<Profile> profile) {
    tovarin::ResetGameStatics();
    static int n = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() /
              ("tovarin-menu-" + std::to_string(::getpid()) + "-" + (info ? info->name() : "run") + "-" + std::to_string(n++));
    fs::remove_all(folder_);
    fs::create_directories(folder_);

    auto backend = std::make_unique<engine::HeadlessBackend>(width, height);
    backend_ = backend.get();
    engine::RuntimeOptions ro;
    ro.backend = std::move(backend);
    ro.dataFolder = folder_;
    ro.content.root = fs::path(TOVARIN_TEST_FIXTURES) / "select" / "content";
    ro.content.overlays = {fs::path(TOVARIN_TEST_FIXTURES) / "menu"};
    ro.targetFrameRate = 60;
    runtime_ = std::make_unique<engine::Runtime>(std::move(ro));
    tovarin::scenes::RegisterAll(engine().scenes());
    tovarin::scenes::RegisterTemplates(runtime_->content());
    if (profile) engine::PlayerPrefs::SetString("Profile", engine::ToJson(*profile));
    EXPECT_TRUE(engine().scenes().LoadNow(scene)) << scene;
    EXPECT_TRUE(StaticThings::contentError.empty()) << StaticThings::contentError;
    Frame();
}

MenuWorld::~MenuWorld() {
    runtime_->Shutdown();
    runtime_.reset();
    tovarin::ResetGameStatics();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

engine::Scene& MenuWorld::scene() { return runtime_->engine().activeScene(); }

void MenuWorld::Frame(int count) { engine().RunFrames(count); }

void MenuWorld::RunFor(double seconds) {
    const double until = engine::Time::time() + seconds;
    while (engine::Time::time() < until - 1e-9) Frame();
}

void MenuWorld::Click(const std::string& path) {
    const engine::UIClickReport r = engine::ClickUIObject(engine(), path);
    EXPECT_TRUE(r.clicked) << path << ": " << r.message;
}

void MenuWorld::Drag(engine::Vector2 from, engine::Vector2 by, int frames) {
    backend_->Inject(engine::TouchEvent{0, engine::TouchPhase::Began, from});
    Frame();
    for (int i = 1; i <= frames; ++i) {
        backend_->Inject(engine::TouchEvent{0, engine::TouchPhase::Moved, from + by * (static_cast<float>(i) / static_cast<float>(frames))});
        Frame();
    }
    backend_->Inject(engine::TouchEvent{0, engine::TouchPhase::Ended, from + by});
    Frame();
}

engine::GameObject* MenuWorld::Find(const std::string& path) const { return runtime_->engine().activeScene().FindIncludingInactive(path); }

std::string MenuWorld::TextOf(const std::string& path) const {
    engine::GameObject* g = Find(path);
    auto* text = g ? g->GetComponent<engine::Text>() : nullptr;
    if (!text) {
        ADD_FAILURE() << "no label " << path;
        return {};
    }
    return text->text();
}

engine::Rect MenuWorld::ScreenRect(const std::string& path) const { return testsupport::ScreenRectOf(Find(path), path); }

std::vector<std::string> MenuWorld::Toasts() const {
    std::vector<std::string> texts;
    for (engine::Transform* root : runtime_->engine().activeScene().RootTransforms()) {
        if (root->gameObject().name != "Tips" || root->gameObject().IsDestroyRequested()) continue;
        if (auto* text = root->gameObject().GetComponentInChildren<engine::Text>(true)) texts.push_back(text->text());
    }
    return texts;
}

}  // namespace menutest
