#pragma once
// A headless runtime for the title-screen components: a temporary data folder with its
// preference store, an empty content root, and process-start statics on entry and exit.
// Tests build their own scene with Show(builder).

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/runtime/Runtime.h"

namespace shelltest {

class ShellWorld {
public:
    explicit ShellWorld(int width = 1280, int height = 720);
    ~ShellWorld();
    ShellWorld(const ShellWorld&) = delete;
    ShellWorld& operator=(const ShellWorld&) = delete;

    /// Builds a scene named "Test" with `build` and runs its first frame.
    void Show(const std::function<void(engine::Scene&)>& build);
    engine::Scene& scene() { return runtime_->engine().activeScene(); }
    engine::Runtime& runtime() { return *runtime_; }
    void Frame(int count = 1) { runtime_->engine().RunFrames(count); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Runtime> runtime_;
    int scenes_ = 0;
};

}  // namespace shelltest
