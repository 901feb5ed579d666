#pragma once
// Handle to one running tween, and the description of what a tween belongs to.
//
// A Tween is a small copyable handle (manager, slot, generation). It never owns the tween:
// once the tween has finished, been killed or lost its target, every setter on the handle
// does nothing and IsActive() is false, even if the manager has since reused the slot for a
// new tween. Setters return the handle so a tween is configured in one expression:
//
//     Tweens::LocalMoveX(transform, 3.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([] { ... });
//
// Configure a tween right after creating it. The Set* calls take effect in the next Tweens
// stage; SetDelay and From are refused once the tween has started moving (its start value is
// already taken).

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Ease.h"

namespace engine {

class Scene;
class TweenManager;

/// What a looping tween does at the end of each play.
enum class LoopType {
    Restart,  ///< jump back to the start value and play again
    Yoyo,     ///< play backwards in time to the start value, then forwards again, ...
};

/// The object a tween changes, used for Kill/Pause/Play by target and for liveness.
///
/// An engine Object (a Transform, any component, a GameObject) makes the tween weak: it stops
/// silently, without its OnComplete, once that object is destroyed, and it dies with the
/// object's scene. Any other pointer is only an id for Kill/Pause/Play; such a tween has no
/// liveness check (it must not outlive what its getter/setter touch) and belongs to the scene
/// that was active when it was created. nullptr makes a tween that only its handle or KillAll
/// can stop.
class TweenTarget {
public:
    TweenTarget(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): targets convert implicitly
    TweenTarget(const Object& owner);
    TweenTarget(const Object* owner);
    TweenTarget(const void* id) : id_(id) {}

    [[nodiscard]] const void* id() const { return id_; }
    /// The owner's life token, or null when the target is a plain id.
    [[nodiscard]] const std::shared_ptr<detail::Life>& life() const { return life_; }
    /// The owner's scene, or null when the target is a plain id.
    [[nodiscard]] const Scene* scene() const { return scene_; }
    /// The GameObject the owner is or belongs to, or null when the target is a plain id.
    [[nodiscard]] const Object* object() const { return object_; }

private:
    const void* id_ = nullptr;
    std::shared_ptr<detail::Life> life_;
    const Scene* scene_ = nullptr;
    const Object* object_ = nullptr;
};

class Tween {
public:
    /// A handle to no tween: every call does nothing, IsActive() is false.
    Tween() = default;

    /// The curve from start to end; the default is the manager's default ease at creation.
    Tween& SetEase(Ease ease);
    /// Seconds to wait before the tween starts moving (taking its start value then). Negative
    /// or NaN is logged and treated as 0. Refused once the tween has started.
    Tween& SetDelay(float seconds);
    /// Number of plays: 1 (and 0) play once, -1 repeats until killed. The delay is waited
    /// once, before the first play.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Treats the value given at creation as an offset from the start value (end = start +
    /// value). LocalRotateBy tweens are relative already.
    Tween& SetRelative(bool relative = true);
    /// Runs on unscaled time (ignores Time::timeScale; keeps moving while the game is paused).
    Tween& SetUnscaled(bool unscaled = true);
    /// Called once when the tween completes: after its last play, or when killed with
    /// complete = true. Not called when it is killed otherwise or its target is destroyed.
    Tween& OnComplete(std::function<void()> callback);

    /// Plays the other way: the value given at creation becomes the start (offset from the
    /// current value if relative) and the current value the end. The target jumps to the new
    /// start at once, so nothing shows the old value during a delay.
    Tween& From();
    /// Starts from `value` instead of the value the target has when the tween starts; the
    /// target jumps to it at once. The type must match the tween (float for single values,
    /// axes, opacities and uniform scale; Vector3 for positions, rotations and scales; Color
    /// for tints); a mismatch is logged and ignored.
    Tween& From(float value);
    Tween& From(Vector3 value);
    Tween& From(Color value);

    /// Stops the tween. complete = false leaves the value where it is and calls nothing;
    /// complete = true sets the value the tween would end on and calls OnComplete.
    void Kill(bool complete = false);
    /// Freezes the tween's clock (delay included) until Play.
    void Pause();
    /// Resumes a paused tween.
    void Play();
    /// True while the tween exists and is not paused (also during its delay).
    [[nodiscard]] bool IsPlaying() const;
    /// True until the tween has completed, been killed or lost its target.
    [[nodiscard]] bool IsActive() const;

private:
    friend class TweenManager;
    Tween(TweenManager* manager, std::shared_ptr<const bool> managerAlive, std::uint32_t slot, std::uint32_t generation)
        : manager_(manager), managerAlive_(std::move(managerAlive)), slot_(slot), generation_(generation) {}
    /// The manager while it still exists.
    [[nodiscard]] TweenManager* manager() const { return managerAlive_ && *managerAlive_ ? manager_ : nullptr; }

    TweenManager* manager_ = nullptr;
    std::shared_ptr<const bool> managerAlive_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
