#pragma once
// The list of scenes the game can load, by name and by build index, and the one scene that
// is loaded. Build indices are given at registration or follow the highest one so far; an
// index left free holds no scene (loading it warns and loads nothing), and sceneCount() is
// the highest index + 1. A load requested during a frame happens
// at the end of that frame and replaces every object of the current scene.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    SceneManager();

    /// Adds a scene at the index after the highest one registered so far.
    void Register(std::string name, SceneBuilder builder);
    /// Adds a scene at `buildIndex` (0 or more); an index or name already taken is logged and
    /// the scene ignored.
    void Register(int buildIndex, std::string name, SceneBuilder builder);
    [[nodiscard]] int sceneCount() const { return static_cast<int>(entries_.size()); }
    [[nodiscard]] std::optional<int> BuildIndexOf(std::string_view name) const;
    /// The scene at `buildIndex`; none for an index outside 0..sceneCount()-1 or left free.
    [[nodiscard]] std::optional<std::string> NameOf(int buildIndex) const;

    /// Requests a load at the end of the frame; an unknown scene is logged and ignored.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    [[nodiscard]] bool hasPendingLoad() const { return pending_.has_value(); }
    /// Carries out a requested load; returns whether one happened.
    bool ApplyPendingLoad();
    /// Loads at once (start-up, tests); false for an unknown scene. Called during a frame it
    /// warns and loads at the end of the frame instead, as LoadScene does.
    bool LoadNow(std::string_view name);

    [[nodiscard]] Scene& active() { return *active_; }
    /// Called after each load with the new scene.
    void AddSceneLoadedListener(std::function<void(Scene&)> listener) { listeners_.push_back(std::move(listener)); }
    /// Called before the current scene's objects are destroyed by a load.
    void AddSceneUnloadingListener(std::function<void(Scene&)> listener) {
        unloadingListeners_.push_back(std::move(listener));
    }
    /// Destroys the current scene's objects and leaves an empty scene (shutdown).
    void UnloadActive();

private:
    struct Entry {
        std::string name;  ///< empty for a free index
        SceneBuilder builder;
    };
    void Load(int index);

    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    std::optional<int> pending_;
    std::vector<std::function<void(Scene&)>> listeners_;
    std::vector<std::function<void(Scene&)>> unloadingListeners_;
};

/// Static access to the running engine's scenes, for game code.
struct Scenes {
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    static Scene& Active();
};

}  // namespace engine
