/*
 * Sets up a headless runtime on a fresh temporary folder and takes it down again. Statics are
 * reset before the runtime exists and after it is gone, so values from one test don't reach the
 * next.
 */
#include "shell/ShellWorld.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/GameStatics.h"
#include "engine/core/HeadlessBackend.h"

namespace shelltest {

namespace fs = std::filesystem;

ShellWorld::ShellWorld(int width, int height) {
    tovarin::ResetGameStatics();
    std::string pattern = (fs::temp_directory_path() / "tovarin-shell-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name.
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    folder_ = pattern;
    engine::RuntimeOptions o;
    o.backend = std::make_unique<engine::HeadlessBackend>(width, height);
    o.dataFolder = folder_ / "data";
    o.content.root = folder_ / "content";
    o.targetFrameRate = 60;
    runtime_ = std::make_unique<engine::Runtime>(std::move(o));
}

ShellWorld::~ShellWorld() {
    runtime_->Shutdown();
    // Destroyed before the folder is removed, so files written while closing go too.
    runtime_.reset();
    tovarin::ResetGameStatics();
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void ShellWorld::Show(const std::function<void(engine::Scene&)>& build) {
    const std::string name = "Test" + std::to_string(scenes_++);
    runtime_->engine().scenes().Register(name, build);
    ASSERT_TRUE(runtime_->engine().scenes().LoadNow(name));
    Frame();
}

}  // namespace shelltest
