#pragma once
// A headless runtime for the settings components: a private data folder, the shared-state
// fixture's catalogue, a fixed frame rate (1000 makes one frame one millisecond of the
// virtual clock) and process-start statics on entry and exit. Tests build their own scenes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"
#include "scenes/SceneList.h"
#include "app/GameStatics.h"
#include "support/UiProbe.h"

namespace settingstest {

class SettingsWorld {
public:
    explicit SettingsWorld(int frameRate = 60) : folder_(testsupport::FreshTestFolder("tovarin-settings")) {
        tovarin::ResetGameStatics();
        engine::RuntimeOptions o;
        o.backend = std::make_unique<engine::HeadlessBackend>(1280, 720);
        o.dataFolder = dataFolder();
        o.content.root = std::filesystem::path(TOVARIN_TEST_FIXTURES) / "state" / "content";
        o.targetFrameRate = frameRate;
        runtime_ = std::make_unique<engine::Runtime>(std::move(o));
        tovarin::scenes::RegisterTemplates(runtime_->content());
    }
    ~SettingsWorld() {
        runtime_->Shutdown();
        runtime_.reset();
        tovarin::ResetGameStatics();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    SettingsWorld(const SettingsWorld&) = delete;
    SettingsWorld& operator=(const SettingsWorld&) = delete;

    /// Loads a scene built by `build` (its objects wake) without running a frame.
    void Load(const std::function<void(engine::Scene&)>& build) {
        const std::string name = "Test" + std::to_string(scenes_++);
        runtime_->engine().scenes().Register(name, build);
        ASSERT_TRUE(runtime_->engine().scenes().LoadNow(name));
    }
    void Frame(std::int64_t count = 1) { runtime_->engine().RunFrames(count); }
    /// Runs frames until `seconds` of game time have passed since now.
    void RunFor(double seconds) {
        const double until = engine().time().time + seconds - 1e-9;
        while (engine().time().time < until) Frame();
    }

    engine::Engine& engine() { return runtime_->engine(); }
    engine::Scene& scene() { return runtime_->engine().activeScene(); }
    engine::Runtime& runtime() { return *runtime_; }
    [[nodiscard]] std::filesystem::path dataFolder() const { return folder_ / "data"; }

    template <class T>
    T& Get(const std::string& name) {
        engine::GameObject* g = scene().FindIncludingInactive(name);
        T* c = g ? g->GetComponent<T>() : nullptr;
        if (!c) ADD_FAILURE() << "no " << name;
        return *c;
    }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Runtime> runtime_;
    int scenes_ = 0;
};

}  // namespace settingstest
