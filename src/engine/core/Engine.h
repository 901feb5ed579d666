#pragma once
// The engine: one backend, the input state, time, the scenes and the engine services, and the
// frame loop that drives them in a fixed order (see Frame()). One engine is current at a time;
// the static views (Time, Input, Scenes, Screen, Application) read it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {

class Engine;

/// Points of the frame at which services do their work.
enum class FrameStage {
    BeginFrame,  ///< after the clock moved, before input (audio clock, timers)
    Tweens,      ///< after the timed sequences
    Render,      ///< after LateUpdate, together with the backend's drawing
    EndFrame,    ///< after deferred destruction, before a scene load
};

/// A part of the engine with per-frame work (tweens, audio, physics, UI, storage).
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void OnStage(FrameStage /*stage*/) {}
    /// Before the objects of the scene are destroyed by a load or at shutdown.
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    /// Once, when the engine shuts down (flush stored state here).
    virtual void OnQuit() {}
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    [[nodiscard]] Backend& backend() { return *backend_; }
    [[nodiscard]] const Clock& clock() const { return backend_->clock(); }
    [[nodiscard]] InputState& input() { return input_; }
    [[nodiscard]] const TimeState& time() const { return time_; }
    [[nodiscard]] TimeState& mutableTime() { return time_; }
    [[nodiscard]] SceneManager& scenes() { return scenes_; }
    [[nodiscard]] Scene& activeScene() { return scenes_.active(); }

    /// Frames per second to pace to; 0 or less means the default of 60.
    void SetTargetFrameRate(int framesPerSecond);
    [[nodiscard]] int targetFrameRate() const { return targetFrameRate_; }
    [[nodiscard]] bool hasFocus() const { return hasFocus_; }
    /// The backend's events of the current frame, from the moment input was read (services that
    /// keep what reached the game read them at the end of the frame).
    [[nodiscard]] const std::vector<InputEvent>& frameEvents() const { return events_; }
    /// Seconds on the clock since the engine was created.
    [[nodiscard]] double realtimeSinceStartup() const {
        return static_cast<double>(clock().NowNanoseconds() - startNs_) * 1e-9;
    }

    /// Runs one frame in the engine's fixed order.
    void Frame();
    /// True while Frame() runs (hooks, coroutines and services are being called).
    [[nodiscard]] bool inFrame() const { return inFrame_; }
    void RunFrames(std::int64_t count);
    /// Runs frames until `done` holds (checked after each frame) or maxFrames ran; returns
    /// whether `done` held.
    bool RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);
    /// Runs until Quit is requested.
    void Run();
    void RequestQuit() { quitRequested_ = true; }
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }
    /// Unloads the scene and lets every service finish (flush stored state); idempotent.
    void Shutdown();

    /// Adds a service owned by the engine; services run their stages in the order added.
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        serviceIndex_[std::type_index(typeid(T))] = owned.get();
        services_.push_back(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetService() const {
        auto it = serviceIndex_.find(std::type_index(typeid(T)));
        return it == serviceIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /// Observes each frame step by name ("Input", "Start", "Update", ...); for tests of the order.
    std::function<void(const char* step)> frameStepObserver;

private:
    void RunStage(FrameStage stage);
    void HandleEvents();
    void Step(const char* name);

    std::unique_ptr<Backend> backend_;
    InputState input_;
    TimeState time_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<EngineService>> services_;
    std::unordered_map<std::type_index, EngineService*> serviceIndex_;
    std::vector<InputEvent> events_;
    int targetFrameRate_ = -1;
    // Deadlines are paceOriginNs_ + framesPaced_ / fps seconds, in integers, so pacing never
    // drifts however large the clock readings get.
    std::int64_t paceOriginNs_ = 0;
    std::int64_t framesPaced_ = 0;
    std::int64_t startNs_ = 0;
    std::int64_t lastFrameNs_ = 0;
    std::int64_t unscaledNs_ = 0;
    std::int64_t gameNs_ = 0;
    bool hasFocus_ = true;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    bool inFrame_ = false;
    Engine* previous_ = nullptr;
};

/// Static view of the screen of the running engine.
struct Screen {
    static int width() { return Engine::Current().backend().screenWidth(); }
    static int height() { return Engine::Current().backend().screenHeight(); }
    static float dpi() { return Engine::Current().backend().dpi(); }
};

/// Static view of the application's frame rate and lifetime.
struct Application {
    static int targetFrameRate() { return Engine::Current().targetFrameRate(); }
    static void SetTargetFrameRate(int fps) { Engine::Current().SetTargetFrameRate(fps); }
    static bool isFocused() { return Engine::Current().hasFocus(); }
    static bool isHeadless() { return Engine::Current().backend().isHeadless(); }
    static void Quit() { Engine::Current().RequestQuit(); }
};

}  // namespace engine
