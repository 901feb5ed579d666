#pragma once
// A headless engine on the real scenes of the game, for tests of a screen: a private folder
// per probe (its data folder and an optional content overlay of its own), a virtual screen,
// every scene of the build registered (or the ones the test gives), and ways to act as a
// player would and to read what the screen shows.
//
//     testsupport::SceneProbe p("tovarin-menu");
//     p.Start({.content = testsupport::Fixture("select/content"), .overlays = {testsupport::Fixture("menu")}});
//     p.Open("Main");
//     p.Click("ToChapter");
//     EXPECT_EQ(p.TextOf("PlayerInfo/Username"), "Username");
//
// Files the screen reads at start-up are written before Start (WriteData, WriteContent). Every
// game static is reset when the probe is made and when it goes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/runtime/Runtime.h"
#include "engine/storage/JsonRecord.h"
#include "engine/storage/PreferenceStore.h"

namespace engine {
class GameObject;
class HeadlessBackend;
class Scene;
class SceneManager;
}  // namespace engine

namespace testsupport {

/// A path under tests/fixtures.
std::filesystem::path Fixture(const std::string& relative);

struct ProbeSetup {
    int width = 1280, height = 720;
    /// The packaged content root.
    std::filesystem::path content;
    /// Content searched before the root, in order (after the probe's own overlay, when written).
    std::vector<std::filesystem::path> overlays;
    /// Registers the scenes of the build; none: every scene of the game.
    std::function<void(engine::SceneManager&)> scenes;
    /// A data folder to use instead of the probe's own (a later run on an earlier run's data);
    /// the probe leaves it in place when it goes.
    std::filesystem::path data;
};

class SceneProbe {
public:
    /// A fresh private folder named after `prefix`, the test and a counter.
    explicit SceneProbe(const std::string& prefix);
    ~SceneProbe();
    SceneProbe(const SceneProbe&) = delete;
    SceneProbe& operator=(const SceneProbe&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    /// The data folder: the probe's own, or the one Start was given.
    std::filesystem::path dataFolder() const { return data_.empty() ? folder_ / "data" : data_; }
    /// The probe's own content overlay, searched first once anything is written there.
    std::filesystem::path contentFolder() const { return folder_ / "content"; }
    /// Writes a file of the data folder (folders made as needed); before Start.
    void WriteData(const std::string& relative, const std::string& bytes);
    /// Writes a file of the probe's content overlay; before Start.
    void WriteContent(const std::string& relative, const std::string& bytes);

    /// Makes the engine on a headless screen, registers the scenes and the shared templates.
    void Start(ProbeSetup setup);
    /// Loads `scene` (name) now, checks that the content loaded, and runs its first frame.
    void Open(const std::string& scene);

    engine::Engine& engine() { return runtime_->engine(); }
    engine::Runtime& runtime() { return *runtime_; }
    engine::Scene& scene() const;
    engine::HeadlessBackend& backend() { return *backend_; }

    void Frame(int count = 1);
    /// Runs frames until `seconds` of game time have passed.
    void RunFor(double seconds);
    /// Injects a touch change of finger `id` (delivered in the next frame).
    void Touch(int id, engine::TouchPhase phase, engine::Vector2 at);
    /// Finger 0 down and up at `at` (a tap), a frame each.
    void Tap(engine::Vector2 at);
    /// Finger 0 down at `from`, moved by `by` evenly over `frames` frames, lifted.
    void Drag(engine::Vector2 from, engine::Vector2 by, int frames = 6);
    /// Presses and releases the UI object at `path` as a finger would; fails the test when
    /// nothing was clicked.
    void Click(const std::string& path);

    engine::GameObject* Find(const std::string& path) const;
    /// The text of the label at `path`; fails the test when there is none.
    std::string TextOf(const std::string& path) const;
    /// The screen rect (pixels, origin lower left) of the UI object at `path`; fails the test
    /// when there is none.
    engine::Rect ScreenRect(const std::string& path) const;
    /// The texts of the toasts on screen.
    std::vector<std::string> Toasts() const;

    /// Stores `record` under the preference `key`, as the game writes it.
    template <class T>
    void Store(const std::string& key, const T& record) {
        engine::PlayerPrefs::SetString(key, engine::ToJson(record));
    }
    /// The record under the preference `key` now; none when absent, and a test failure when
    /// it does not parse.
    template <class T>
    std::optional<T> Stored(const std::string& key) const {
        if (!engine::PlayerPrefs::HasKey(key)) return std::nullopt;
        auto parsed = engine::ParseRecord<T>(engine::PlayerPrefs::GetString(key), key);
        if (!parsed) {
            ADD_FAILURE() << parsed.error();
            return std::nullopt;
        }
        return *parsed;
    }

private:
    std::filesystem::path folder_, data_;
    bool ownContent_ = false;
    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace testsupport
