#pragma once
// A headless engine on the real scenes of the game, opened on "Main" or "Chapter", with the
// selection fixture's songs in a catalogue of three chapters and a string table whose
// "coming soon" line is set (tests/fixtures/menu over tests/fixtures/select/content). Each
// world has a private data folder; every game static is reset when it is made and when it goes.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vector.h"
#include "engine/render/Rect.h"
#include "engine/runtime/Runtime.h"
#include "state/Profile.h"

namespace engine {
class GameObject;
class HeadlessBackend;
class Scene;
}  // namespace engine

namespace menutest {

class MenuWorld {
public:
    MenuWorld(const std::string& scene, int width = 1280, int height = 720, std::optional<Profile> profile = std::nullopt);
    ~MenuWorld();

    engine::Engine& engine() { return runtime_->engine(); }
    engine::Scene& scene();
    engine::HeadlessBackend& backend() { return *backend_; }

    void Frame(int count = 1);
    /// Runs frames until `seconds` of game time have passed.
    void RunFor(double seconds);
    /// Presses and releases the UI object at `path` as a finger would; fails the test when
    /// nothing was clicked.
    void Click(const std::string& path);
    /// Finger 0 down at `from`, moved by `by` evenly over `frames` frames, lifted.
    void Drag(engine::Vector2 from, engine::Vector2 by, int frames = 6);

    engine::GameObject* Find(const std::string& path) const;
    std::string TextOf(const std::string& path) const;
    /// The screen rect (pixels) of the UI object at `path`; fails the test when there is none.
    engine::Rect ScreenRect(const std::string& path) const;
    /// The texts of the toasts on screen.
    std::vector<std::string> Toasts() const;

private:
    std::filesystem::path folder_;
    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace menutest
