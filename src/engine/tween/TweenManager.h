#pragma once
// The tween runner: an engine service that moves values over time.
//
//     engine.AddService<TweenManager>(engine);                 // once, at start-up
//     Tweens::LocalMoveX(transform, 3.0f, 0.5f).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// Every tween interpolates from a start value to an end value over `duration` seconds of game
// time (Time::deltaTime, or unscaled time with SetUnscaled), eased by an Ease curve. The
// manager advances all tweens once per frame in the Tweens stage (after coroutines, before
// LateUpdate), including tweens created earlier in the same frame.
//
// Timing rules:
//   - The start value is read when the tween starts moving, at the end of its delay (unless
//     From gives one), so a delayed tween continues from wherever an earlier one left off.
//   - The time past the end of the delay in a frame already counts as tween time, and a
//     frame that passes the end lands exactly on the end value: the same tween gives the same
//     values at the same times at any frame rate. A tween ends on the frame whose clock is
//     within a microsecond of its end, so 30 frames of 1/60 s finish a 0.5 s tween.
//   - Duration 0 (or less) completes on the tween's first step after its delay, whatever its
//     loops.
//   - Rotations interpolate Euler angles component by component: 0 -> 720 turns twice,
//     350 -> 10 turns back by 340 degrees.
//   - Colours stay within [0, 1] per channel and opacities within [0, 1]; overshooting eases
//     are cut at the edges there. Positions, scales and plain values are not clamped.
//
// Completion: OnComplete callbacks of the tweens that finish in one frame run after that
// frame's tweens have all moved, in the order the tweens were created. A tween created
// inside a callback (or a getter/setter) takes its first step in the next frame.
//
// Targets: a tween of a Transform, or of a value owned by an engine Object, stops silently
// (no OnComplete) once that object is destroyed, and every tween of a scene is killed when
// the scene unloads (see TweenTarget). Tweens keep running on inactive objects.
//
// Storage: tween records live in a pool reused through a free list; stepping allocates
// nothing, and starting a tween in steady state allocates nothing unless its callbacks'
// captures are too large for std::function's inline buffer.
//
// Default ease: OutQuad, chosen because most tweens are interface motion, which reads as
// natural when it decelerates into place; Linear would make every slide look mechanical.
// Change it with SetDefaultEase (it applies to tweens created afterwards).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

namespace detail {
/// A growable array whose elements never move, so a reference survives later growth (user
/// callbacks may start tweens while the manager holds a reference to a record).
template <class T>
class StableArray {
public:
    [[nodiscard]] std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return chunks_[i >> kShift][i & kMask]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kShift][i & kMask]; }
    T& emplace_back() {
        if ((size_ >> kShift) == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(std::size_t{1} << kShift));
        return (*this)[size_++];
    }

private:
    static constexpr std::size_t kShift = 8;
    static constexpr std::size_t kMask = (std::size_t{1} << kShift) - 1;
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};
}  // namespace detail

class TweenManager final : public EngineService {
public:
    /// A manager not attached to an engine: Advance it by hand (benchmarks, tools). Tweens of
    /// plain ids then belong to no scene.
    TweenManager();
    /// The usual service: advanced in the engine's Tweens stage.
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Transforms (the target is the Transform).

    /// World position.
    Tween Move(Transform& transform, Vector3 to, float duration);
    /// Local position, all three axes.
    Tween LocalMove(Transform& transform, Vector3 to, float duration);
    /// One axis of the local position; the other axes stay free for other tweens.
    Tween LocalMoveX(Transform& transform, float to, float duration);
    Tween LocalMoveY(Transform& transform, float to, float duration);
    Tween LocalMoveZ(Transform& transform, float to, float duration);
    /// Local Euler angles, in degrees, to an absolute target.
    Tween LocalRotate(Transform& transform, Vector3 toDegrees, float duration);
    /// Turns by `byDegrees` from the angles the transform has when the tween starts.
    Tween LocalRotateBy(Transform& transform, Vector3 byDegrees, float duration);
    /// Local scale.
    Tween LocalScale(Transform& transform, Vector3 to, float duration);
    /// Local scale, the same on all three axes.
    Tween LocalScale(Transform& transform, float uniformTo, float duration);

    // Colours and opacities of anything. `owner` is the target (see TweenTarget).

    /// A Color field, for example a component's `color` member.
    Tween Tint(TweenTarget owner, Color* field, Color to, float duration);
    /// A colour behind a getter/setter pair.
    Tween Tint(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
    /// The alpha of a Color field; r, g and b are left to others.
    Tween Fade(TweenTarget owner, Color* field, float toAlpha, float duration);
    /// The alpha of a colour behind a getter/setter pair.
    Tween Fade(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, float toAlpha,
               float duration);
    /// An opacity held as a float in [0, 1].
    Tween Fade(TweenTarget owner, float* opacity, float to, float duration);
    Tween Fade(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to, float duration);

    // Plain values.

    Tween Value(TweenTarget owner, float* field, float to, float duration);
    Tween Value(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to,
                float duration);

    // Control by target: the id given at creation (the Transform for transform tweens; see
    // TweenTarget). A GameObject also reaches the tweens of its Transform and of its
    // components (not of its children). Targets are only compared, never dereferenced, so
    // the pointer of a destroyed object is harmless. Each returns how many tweens it affected.

    /// Stops every tween of the target; complete = true first sets each one's end value and
    /// then calls their OnComplete callbacks in creation order.
    int Kill(const void* target, bool complete = false);
    int Kill(const Object& target, bool complete = false) { return Kill(static_cast<const void*>(&target), complete); }
    /// Freezes every tween of the target until Play.
    int Pause(const void* target);
    int Pause(const Object& target) { return Pause(static_cast<const void*>(&target)); }
    /// Resumes every paused tween of the target.
    int Play(const void* target);
    int Play(const Object& target) { return Play(static_cast<const void*>(&target)); }
    int KillAll(bool complete = false);
    /// Whether any tween of the target is active.
    [[nodiscard]] bool IsTweening(const void* target) const;
    [[nodiscard]] bool IsTweening(const Object& target) const { return IsTweening(static_cast<const void*>(&target)); }
    /// Tweens that are active (running, paused or waiting out their delay).
    [[nodiscard]] int activeCount() const;

    /// The ease given to tweens created from now on (initially OutQuad).
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    [[nodiscard]] Ease defaultEase() const { return defaultEase_; }
    /// Grows the pool so that `count` tweens can run without allocating.
    void Reserve(std::size_t count);

    /// Moves every tween by one frame of game time `gameDelta` (unscaled ones by
    /// `unscaledDelta`), then runs the OnComplete callbacks due. The Tweens stage calls this.
    void Advance(float gameDelta, float unscaledDelta);

    void OnStage(FrameStage stage) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnQuit() override;

private:
    friend class Tween;

    enum class Property : std::uint8_t {
        Position, LocalPosition, LocalAxis, LocalEuler, LocalScale,
        ColorField, ColorAccess, AlphaField, AlphaAccess, FloatField, FloatAccess,
    };
    enum class Status : std::uint8_t { Free, Running, Finished, Killed };
    enum class ValueKind : std::uint8_t { Float, Vector, Color };

    struct Value4 {
        float v[4] = {0, 0, 0, 0};
    };

    // What the per-frame pass touches; user functions live apart in Access.
    struct Record {
        std::uint32_t generation = 0;
        Status status = Status::Free;
        Property property = Property::LocalPosition;
        Ease ease = Ease::Linear;
        LoopType loopType = LoopType::Restart;
        std::uint8_t axis = 0;
        bool paused = false;
        bool unscaled = false;
        bool started = false;
        bool relative = false;
        bool startGiven = false;
        bool clamp01 = false;
        bool uniform = false;
        int loops = 1;
        float duration = 0;
        float delay = 0;
        double clock = 0;  // seconds since creation, pauses excluded
        double inverseDuration = 0;
        Value4 start;
        Value4 end;  // the offset until the start, for relative tweens
        void* field = nullptr;
        const void* target = nullptr;
        const void* object = nullptr;  // the GameObject owning the target, if any
        std::shared_ptr<detail::Life> life;
        const Scene* scene = nullptr;
    };
    struct Access {
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<Color()> getColor;
        std::function<void(Color)> setColor;
        std::function<void()> onComplete;
        // World moves under a parent: the parent's world matrix and its inverse, reused while the
        // parent does not move (inverting it is most of the cost of a world move).
        Matrix4x4 parentWorld;
        Matrix4x4 parentInverse;
        bool parentCached = false;
    };

    Tween Create(Property property, const TweenTarget& owner, void* field, Value4 to, float duration);
    Tween CreateTransform(Property property, Transform& transform, Value4 to, float duration, std::uint8_t axis = 0);
    [[nodiscard]] Record* Find(std::uint32_t slot, std::uint32_t generation);
    [[nodiscard]] const Record* Find(std::uint32_t slot, std::uint32_t generation) const;
    [[nodiscard]] static ValueKind KindOf(const Record& r);
    [[nodiscard]] bool TargetAlive(const Record& r) const { return !r.life || r.life->alive; }
    Value4 Read(std::uint32_t slot);
    void Write(std::uint32_t slot, const Value4& value);
    /// Writes targets reached without user code; false for world positions and getter/setter
    /// targets.
    static bool WriteDirect(const Record& r, const Value4& value);
    void WriteWorldPosition(std::uint32_t slot, Vector3 world);
    void Begin(std::uint32_t slot);
    void Step(std::uint32_t slot, double gameDelta, double unscaledDelta);
    Value4 FinalValue(const Record& r) const;
    /// Sets the end value and marks the tween finished; returns its callback.
    std::function<void()> JumpToEnd(std::uint32_t slot);
    void KillSlots(std::span<const std::uint32_t> slots, bool complete);
    [[nodiscard]] bool Matches(const Record& r, const void* target) const {
        return target && r.status == Status::Running && TargetAlive(r) && (r.target == target || r.object == target);
    }
    int PauseMatching(const void* target, bool paused);
    void ApplyStartNow(std::uint32_t slot, const Value4& start);
    /// Ends a tween; its slot is released by the next Compact.
    void Retire(Record& r, Status status) {
        r.status = status;
        needsCompact_ = true;
    }
    void Release(std::uint32_t slot);
    void Compact();

    // Handle operations.
    void SetEase(const Tween& t, Ease ease);
    void SetDelay(const Tween& t, float seconds);
    void SetLoops(const Tween& t, int count, LoopType type);
    void SetRelative(const Tween& t, bool relative);
    void SetUnscaled(const Tween& t, bool unscaled);
    void SetOnComplete(const Tween& t, std::function<void()> callback);
    void From(const Tween& t);
    void FromValue(const Tween& t, ValueKind kind, Value4 value);
    void KillOne(const Tween& t, bool complete);
    void SetPaused(const Tween& t, bool paused);
    [[nodiscard]] bool IsPlaying(const Tween& t) const;
    [[nodiscard]] bool IsActive(const Tween& t) const;

    Engine* engine_ = nullptr;
    std::shared_ptr<bool> alive_;
    detail::StableArray<Record> records_;
    detail::StableArray<Access> access_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;  // active slots in creation order
    std::vector<std::function<void()>> due_;
    std::vector<std::function<void()>> running_;
    Ease defaultEase_ = Ease::OutQuad;
    bool advancing_ = false;  // inside Advance, callbacks included: no nested Advance
    bool stepping_ = false;   // inside the pass over the tweens: slots must not be released
    int userCalls_ = 0;       // getters/setters running outside the pass: same
    bool needsCompact_ = false;
};

}  // namespace engine
