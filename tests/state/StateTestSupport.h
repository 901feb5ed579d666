#pragma once
// A headless runtime for the shared-state tests: a temporary data folder, the packaged content
// of tests/fixtures/state/content (with an optional overlay folder for broken tables), the
// shared templates, and a scene "Boot" that carries the GameController, so loading it runs the
// start-up load. Each runtime starts from process-start statics, like a new process.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameStatics.h"
#include "engine/core/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"
#include "scenes/GameController.h"
#include "scenes/SceneList.h"
#include "state/StaticThings.h"

namespace tovarin::testing {

namespace fs = std::filesystem;

inline fs::path FixtureContent() { return fs::path(TOVARIN_TEST_FIXTURES) / "state" / "content"; }

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "tovarin-state-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    [[nodiscard]] const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

inline void WriteText(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Names in `folder` that start with `prefix`.
inline std::vector<fs::path> FilesStartingWith(const fs::path& folder, std::string_view prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

/// One run of the game on a data folder: built with process-start statics, torn down (and the
/// preferences flushed) when destroyed.
class GameRun {
public:
    explicit GameRun(const fs::path& dataFolder, std::optional<fs::path> overlay = std::nullopt) {
        tovarin::ResetGameStatics();
        engine::RuntimeOptions o;
        o.backend = std::make_unique<engine::HeadlessBackend>();
        o.dataFolder = dataFolder;
        o.content.root = FixtureContent();
        if (overlay) o.content.overlays.push_back(*overlay);
        o.targetFrameRate = 60;
        runtime_ = std::make_unique<engine::Runtime>(std::move(o));
        scenes::RegisterTemplates(runtime_->content());
        runtime_->engine().scenes().Register("Boot", [](engine::Scene& scene) { scenes::AddGameController(scene); });
        runtime_->engine().scenes().Register("Other", [](engine::Scene& scene) {
            scene.CreateGameObject("Camera");
            scenes::AddGameController(scene);
        });
    }
    ~GameRun() { tovarin::ResetGameStatics(); }

    /// Loads "Boot" (the start-up load runs) and returns its StaticThings.
    StaticThings& Boot(std::string_view scene = "Boot") {
        EXPECT_TRUE(runtime_->engine().scenes().LoadNow(scene));
        return *Controller();
    }
    [[nodiscard]] StaticThings* Controller() {
        engine::GameObject* g = engine().activeScene().Find(scenes::kGameControllerName);
        return g != nullptr ? g->GetComponent<StaticThings>() : nullptr;
    }
    [[nodiscard]] engine::Engine& engine() { return runtime_->engine(); }
    [[nodiscard]] engine::PreferenceStore& prefs() { return runtime_->prefs(); }

private:
    std::unique_ptr<engine::Runtime> runtime_;
};

/// The stored preference entry `key` parsed as T; fails the test when it does not parse.
template <class T>
T StoredRecord(engine::PreferenceStore& prefs, std::string_view key) {
    auto parsed = engine::ParseRecord<T>(prefs.GetString(key), key);
    EXPECT_TRUE(parsed.ok()) << parsed.error();
    return parsed.ok() ? *parsed : T{};
}

}  // namespace tovarin::testing
