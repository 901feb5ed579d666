/*
 * Keeps a table of scene builders by build index and owns the single live scene. LoadScene checks
 * its target and stores only the index in pending_; nothing changes until ApplyPendingLoad hands
 * that index to Load. LoadNow goes to Load directly, or falls back to pending_ while the engine is
 * inside a frame. Load tears the old scene down before the new one is built, so two scenes'
 * objects do not coexist.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// The placeholder keeps active_ non-null from the start, so active() can dereference it before any
// load; -1 can't clash with a registered index.
SceneManager::SceneManager() : active_(std::make_unique<Scene>("Empty", -1)) {}

void SceneManager::Register(std::string name, SceneBuilder builder) {
    Register(sceneCount(), std::move(name), std::move(builder));
}

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
    if (name.empty()) {
        Log::Error("a scene needs a name; the scene for build index " + std::to_string(buildIndex) + " is ignored");
        return;
    }
    if (BuildIndexOf(name)) {
        Log::Error("scene \"" + name + "\" is registered twice; the second one is ignored");
        return;
    }
    if (buildIndex < 0) {
        Log::Error("scene \"" + name + "\": build index " + std::to_string(buildIndex) + " is negative; ignored");
        return;
    }
    if (NameOf(buildIndex)) {
        Log::Error("scene \"" + name + "\": build index " + std::to_string(buildIndex) + " already holds \"" +
                   *NameOf(buildIndex) + "\"; ignored");
        return;
    }
    const auto index = static_cast<std::size_t>(buildIndex);
    // Growing may leave gaps: with two entries, registering index 5 resizes to 6, and slots 2 to 4
    // keep empty names, which marks them free.
    if (entries_.size() <= index) entries_.resize(index + 1);
    entries_[index] = {std::move(name), std::move(builder)};
}

std::optional<int> SceneManager::BuildIndexOf(std::string_view name) const {
    // Free slots have empty names too, so without this check an empty query would match the first
    // gap.
    if (name.empty()) return std::nullopt;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<std::string> SceneManager::NameOf(int index) const {
    if (index < 0 || index >= sceneCount()) return std::nullopt;
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    if (entry.name.empty()) return std::nullopt;
    return entry.name;
}

bool SceneManager::LoadScene(std::string_view name) {
    auto index = BuildIndexOf(name);
    if (!index) {
        Log::Error("cannot load scene \"" + std::string(name) + "\": no scene of that name");
        return false;
    }
    // One slot holds the request, so a later request in the same frame replaces an earlier one.
    pending_ = *index;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Log::Error("cannot load scene with build index " + std::to_string(buildIndex) + ": there are " +
                   std::to_string(sceneCount()) + " scenes");
        return false;
    }
    if (!NameOf(buildIndex)) {
        Log::Warning("cannot load scene with build index " + std::to_string(buildIndex) + ": no scene is there");
        return false;
    }
    pending_ = buildIndex;
    return true;
}

bool SceneManager::ApplyPendingLoad() {
    if (!pending_) return false;
    int index = *pending_;
    // Cleared before loading, so a request made by a listener or builder during Load survives for
    // the next call.
    pending_.reset();
    Load(index);
    return true;
}

bool SceneManager::LoadNow(std::string_view name) {
    auto index = BuildIndexOf(name);
    if (!index) {
        Log::Error("cannot load scene \"" + std::string(name) + "\": no scene of that name");
        return false;
    }
    if (Engine::HasCurrent() && Engine::Current().inFrame()) {
        // Destroying the scene under a running hook or sequence is unsafe: load at frame end.
        Log::Warning("scene \"" + std::string(name) + "\" requested during a frame; it loads at the end of the frame");
        pending_ = *index;
        return true;
    }
    // Drops any older request, which would otherwise replace this scene at the next
    // ApplyPendingLoad.
    pending_.reset();
    Load(*index);
    return true;
}

void SceneManager::UnloadActive() {
    for (auto& l : unloadingListeners_) l(*active_);
    active_->DestroyAll();
    active_ = std::make_unique<Scene>("Empty", -1);
}

void SceneManager::Load(int index) {
    const Entry& entry = entries_[static_cast<std::size_t>(index)];
    // Listeners run first, while the old scene's objects still exist.
    for (auto& l : unloadingListeners_) l(*active_);
    active_->DestroyAll();
    active_ = std::make_unique<Scene>(entry.name, index);
    // The clock is set before the builder runs, so objects are built in a scene that already
    // carries the engine's current frame count and times.
    if (Engine::HasCurrent()) {
        const TimeState& t = Engine::Current().time();
        active_->SetClock(t.frameCount, t.time, t.unscaledTime);
    }
    active_->BeginConstruction();
    if (entry.builder) entry.builder(*active_);
    active_->EndConstruction();
    for (auto& l : listeners_) l(*active_);
}

bool Scenes::LoadScene(std::string_view name) { return Engine::Current().scenes().LoadScene(name); }
bool Scenes::LoadScene(int buildIndex) { return Engine::Current().scenes().LoadScene(buildIndex); }
Scene& Scenes::Active() { return Engine::Current().scenes().active(); }

}  // namespace engine
