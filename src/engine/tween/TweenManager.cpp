/*
 * Runs tweens kept in numbered slots: records_ holds their state, access_ their callbacks and
 * cached parent matrix at the same index, order_ the slots in creation order and free_ those to
 * reuse. Advance steps the listed slots: Step waits out the delay, Begin fixes start and end, then
 * eased mixes are written until JumpToEnd writes the last value. An ended tween is first just
 * marked; Compact frees its slot later, holding off during a pass (stepping_) or a guarded call
 * into user code (userCalls_). Completion callbacks run after the pass, once slots are freed.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Frame deltas are floats summed in double; a tween whose clock is this close to a boundary
// (its end, or the end of a loop) counts as being on it, so N frames of 1/N s make exactly 1 s.
constexpr double kTolerance = 1e-6;

// Maps -1, NaN and infinity alike to 0 with a warning, so the clock arithmetic in Step works on
// finite, non-negative times.
float SanitizeSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::Warning(std::string("tween ") + what + " of " + std::to_string(seconds) +
                 " seconds is not a finite, non-negative time; using 0");
    return 0;
}

// Back and Elastic eases carry the mix past its ends: a channel going from 0 to 1 with OutBack
// would peak at about 1.1 without this.
Color Clamped(Color c) {
    return {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)};
}

}  // namespace

// An Object that is neither a Component nor a GameObject still gets its life token, but scene and
// object stay null; Create then files the tween under the active scene.
TweenTarget::TweenTarget(const Object& owner) : id_(&owner), life_(owner.LifeToken()) {
    if (const auto* c = dynamic_cast<const Component*>(&owner)) {
        scene_ = &c->scene();
        object_ = &c->gameObject();
    } else if (const auto* g = dynamic_cast<const GameObject*>(&owner)) {
        scene_ = &g->scene();
        object_ = g;
    }
}

// A null owner leaves every member at its default, the same as passing nullptr.
TweenTarget::TweenTarget(const Object* owner) {
    if (owner) *this = TweenTarget(*owner);
}

TweenManager::TweenManager() : alive_(std::make_shared<bool>(true)) {}

TweenManager::TweenManager(Engine& engine) : TweenManager() { engine_ = &engine; }

// Handles share this flag and may outlive the manager. Once it is false, Tween::manager() gives
// null instead of a dangling pointer.
TweenManager::~TweenManager() { *alive_ = false; }

// ---- creation ----

Tween TweenManager::Create(Property property, const TweenTarget& owner, void* field, Value4 to, float duration) {
    // Takes the most recently freed slot, or grows records_ and access_ together so that one index
    // keeps serving both.
    std::uint32_t slot = 0;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        access_.emplace_back();
    }
    Record& r = records_[slot];
    // The generation must survive the reset below. Release raised it when the slot was freed, and
    // that difference is what makes handles to the slot's former tween fail in Find.
    const std::uint32_t generation = r.generation;
    r = Record{};
    r.generation = generation;
    r.status = Status::Running;
    r.property = property;
    r.ease = defaultEase_;
    r.duration = SanitizeSeconds(duration, "duration");
    // Zero stands in for the inverse of a zero duration; Step completes such a tween before it
    // would use this.
    r.inverseDuration = r.duration > 0 ? 1.0 / r.duration : 0.0;
    r.end = to;
    r.field = field;
    r.target = owner.id();
    r.object = owner.object();
    r.life = owner.life();
    r.scene = owner.scene();
    // A plain id has no scene of its own, so the tween joins the active one and is killed when
    // that scene unloads.
    if (!r.scene && engine_) r.scene = &engine_->activeScene();
    order_.push_back(slot);
    return Tween(this, alive_, slot, generation);
}

Tween TweenManager::CreateTransform(Property property, Transform& transform, Value4 to, float duration,
                                    std::uint8_t axis) {
    Tween t = Create(property, TweenTarget(transform), &transform, to, duration);
    // Set after Create, which resets the whole record. Read and WriteDirect look at the axis for
    // LocalAxis tweens alone.
    records_[t.slot_].axis = axis;
    return t;
}

Tween TweenManager::Move(Transform& transform, Vector3 to, float duration) {
    return CreateTransform(Property::Position, transform, {{to.x, to.y, to.z, 0}}, duration);
}
Tween TweenManager::LocalMove(Transform& transform, Vector3 to, float duration) {
    return CreateTransform(Property::LocalPosition, transform, {{to.x, to.y, to.z, 0}}, duration);
}
// The goal sits in lane 0 whichever axis moves; the last argument (0, 1 or 2) picks the component
// of the local position.
Tween TweenManager::LocalMoveX(Transform& transform, float to, float duration) {
    return CreateTransform(Property::LocalAxis, transform, {{to, 0, 0, 0}}, duration, 0);
}
Tween TweenManager::LocalMoveY(Transform& transform, float to, float duration) {
    return CreateTransform(Property::LocalAxis, transform, {{to, 0, 0, 0}}, duration, 1);
}
Tween TweenManager::LocalMoveZ(Transform& transform, float to, float duration) {
    return CreateTransform(Property::LocalAxis, transform, {{to, 0, 0, 0}}, duration, 2);
}
Tween TweenManager::LocalRotate(Transform& transform, Vector3 toDegrees, float duration) {
    return CreateTransform(Property::LocalEuler, transform, {{toDegrees.x, toDegrees.y, toDegrees.z, 0}}, duration);
}
Tween TweenManager::LocalRotateBy(Transform& transform, Vector3 byDegrees, float duration) {
    Tween t = CreateTransform(Property::LocalEuler, transform, {{byDegrees.x, byDegrees.y, byDegrees.z, 0}}, duration);
    // The angles stay an offset until Begin adds the start. From y = 350, a turn by 90 gets the
    // end 440, not 80, so the mix keeps turning forwards instead of swinging back.
    records_[t.slot_].relative = true;
    return t;
}
Tween TweenManager::LocalScale(Transform& transform, Vector3 to, float duration) {
    return CreateTransform(Property::LocalScale, transform, {{to.x, to.y, to.z, 0}}, duration);
}
Tween TweenManager::LocalScale(Transform& transform, float uniformTo, float duration) {
    Tween t = CreateTransform(Property::LocalScale, transform, {{uniformTo, uniformTo, uniformTo, 0}}, duration);
    records_[t.slot_].uniform = true;
    return t;
}

Tween TweenManager::Tint(TweenTarget owner, Color* field, Color to, float duration) {
    if (!field) {
        Log::Error("Tweens::Tint needs a colour to change; the Color pointer is null, no tween started");
        return {};
    }
    return Create(Property::ColorField, owner, field, {{to.r, to.g, to.b, to.a}}, duration);
}

Tween TweenManager::Tint(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                         float duration) {
    if (!get || !set) {
        Log::Error("Tweens::Tint needs both a getter and a setter; one is empty, no tween started");
        return {};
    }
    Tween t = Create(Property::ColorAccess, owner, nullptr, {{to.r, to.g, to.b, to.a}}, duration);
    // The functions can be attached after Create because Create reads nothing from the target; the
    // getter is first needed in Begin or From.
    access_[t.slot_].getColor = std::move(get);
    access_[t.slot_].setColor = std::move(set);
    return t;
}

Tween TweenManager::Fade(TweenTarget owner, Color* field, float toAlpha, float duration) {
    if (!field) {
        Log::Error("Tweens::Fade needs a colour to change; the Color pointer is null, no tween started");
        return {};
    }
    // The tween carries just the alpha, so changes that other code makes to r, g and b meanwhile
    // are kept.
    return Create(Property::AlphaField, owner, field, {{toAlpha, 0, 0, 0}}, duration);
}

Tween TweenManager::Fade(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set,
                         float toAlpha, float duration) {
    if (!get || !set) {
        Log::Error("Tweens::Fade needs both a getter and a setter; one is empty, no tween started");
        return {};
    }
    Tween t = Create(Property::AlphaAccess, owner, nullptr, {{toAlpha, 0, 0, 0}}, duration);
    access_[t.slot_].getColor = std::move(get);
    access_[t.slot_].setColor = std::move(set);
    return t;
}

Tween TweenManager::Fade(TweenTarget owner, float* opacity, float to, float duration) {
    if (!opacity) {
        Log::Error("Tweens::Fade needs an opacity to change; the float pointer is null, no tween started");
        return {};
    }
    Tween t = Create(Property::FloatField, owner, opacity, {{to, 0, 0, 0}}, duration);
    // Keeps an overshooting ease from pushing the opacity outside [0, 1]. Value tweens leave this
    // off and may overshoot.
    records_[t.slot_].clamp01 = true;
    return t;
}

Tween TweenManager::Fade(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to,
                         float duration) {
    Tween t = Value(owner, std::move(get), std::move(set), to, duration);
    // Value returns an empty handle when a function is missing. Its slot_ is 0, which could be
    // another tween's record, hence the check.
    if (t.manager_) records_[t.slot_].clamp01 = true;
    return t;
}

Tween TweenManager::Value(TweenTarget owner, float* field, float to, float duration) {
    if (!field) {
        Log::Error("Tweens::Value needs a value to change; the float pointer is null, no tween started");
        return {};
    }
    return Create(Property::FloatField, owner, field, {{to, 0, 0, 0}}, duration);
}

Tween TweenManager::Value(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to,
                          float duration) {
    if (!get || !set) {
        Log::Error("Tweens::Value needs both a getter and a setter; one is empty, no tween started");
        return {};
    }
    Tween t = Create(Property::FloatAccess, owner, nullptr, {{to, 0, 0, 0}}, duration);
    access_[t.slot_].getFloat = std::move(get);
    access_[t.slot_].setFloat = std::move(set);
    return t;
}

// ---- reading and writing the target ----

TweenManager::ValueKind TweenManager::KindOf(const Record& r) {
    // FromValue compares this with the type of the value it is given. Alpha tweens count as floats
    // because they use lane 0 alone, even though they change a Color.
    switch (r.property) {
        case Property::Position:
        case Property::LocalPosition:
        case Property::LocalEuler:
        case Property::LocalScale: return ValueKind::Vector;
        case Property::ColorField:
        case Property::ColorAccess: return ValueKind::Color;
        case Property::LocalAxis:
        case Property::AlphaField:
        case Property::AlphaAccess:
        case Property::FloatField:
        case Property::FloatAccess: return ValueKind::Float;
    }
    return ValueKind::Float;
}

// Brings every property into the same four lanes. Unused lanes are 0 in start and end alike, so
// Step can mix all four without knowing the property.
TweenManager::Value4 TweenManager::Read(std::uint32_t slot) {
    Record& r = records_[slot];
    auto vec = [](Vector3 v) { return Value4{{v.x, v.y, v.z, 0}}; };
    auto one = [](float f) { return Value4{{f, 0, 0, 0}}; };
    // The field is a Transform just for the transform properties. For the others it is a Color, a
    // float or null, and this pointer must not be used.
    auto* transform = static_cast<Transform*>(r.field);
    switch (r.property) {
        case Property::Position: return vec(transform->position());
        case Property::LocalPosition: return vec(transform->localPosition());
        case Property::LocalAxis: return one(transform->localPosition()[r.axis]);
        case Property::LocalEuler: return vec(transform->localEulerAngles());
        case Property::LocalScale: return vec(transform->localScale());
        case Property::ColorField: {
            Color c = *static_cast<Color*>(r.field);
            return {{c.r, c.g, c.b, c.a}};
        }
        case Property::ColorAccess: {
            Color c = access_[slot].getColor();
            return {{c.r, c.g, c.b, c.a}};
        }
        case Property::AlphaField: return one(static_cast<Color*>(r.field)->a);
        case Property::AlphaAccess: return one(access_[slot].getColor().a);
        case Property::FloatField: return one(*static_cast<float*>(r.field));
        case Property::FloatAccess: return one(access_[slot].getFloat());
    }
    return {};
}

// Writes the properties that need nothing but the record. Returns false, with nothing written, for
// world positions and setter-backed values, which need access_ and go through Write.
inline bool TweenManager::WriteDirect(const Record& r, const Value4& value) {
    const float* v = value.v;
    auto* transform = static_cast<Transform*>(r.field);
    switch (r.property) {
        case Property::LocalPosition: transform->SetLocalPosition({v[0], v[1], v[2]}); return true;
        case Property::LocalAxis: {
            // Reads the position afresh and replaces one component, so an X tween and a Y tween
            // can run on the same transform without undoing each other.
            Vector3 p = transform->localPosition();
            p[r.axis] = v[0];
            transform->SetLocalPosition(p);
            return true;
        }
        case Property::LocalEuler: transform->SetLocalEulerAngles({v[0], v[1], v[2]}); return true;
        case Property::LocalScale: transform->SetLocalScale({v[0], v[1], v[2]}); return true;
        case Property::ColorField: *static_cast<Color*>(r.field) = Clamped({v[0], v[1], v[2], v[3]}); return true;
        case Property::AlphaField: static_cast<Color*>(r.field)->a = Mathf::Clamp01(v[0]); return true;
        case Property::FloatField:
            *static_cast<float*>(r.field) = r.clamp01 ? Mathf::Clamp01(v[0]) : v[0];
            return true;
        case Property::Position:
        case Property::ColorAccess:
        case Property::AlphaAccess:
        case Property::FloatAccess: return false;
    }
    return false;
}

void TweenManager::WriteWorldPosition(std::uint32_t slot, Vector3 world) {
    auto* transform = static_cast<Transform*>(records_[slot].field);
    const Transform* parent = transform->parent();
    if (!parent) {
        transform->SetLocalPosition(world);
        return;
    }
    // The same arithmetic as Transform::SetPosition, with the inverse kept between frames.
    const Matrix4x4& parentWorld = parent->localToWorldMatrix();
    Access& a = access_[slot];
    // While the parent stands still this costs one comparison per write. If it moves, or the
    // transform gets a parent with another matrix, the bytes differ and the inverse is computed
    // again.
    if (!a.parentCached || std::memcmp(&a.parentWorld, &parentWorld, sizeof(Matrix4x4)) != 0) {
        a.parentWorld = parentWorld;
        a.parentInverse = parentWorld.Inverse();
        a.parentCached = true;
    }
    transform->SetLocalPosition(a.parentInverse.MultiplyPoint3x4(world));
}

void TweenManager::Write(std::uint32_t slot, const Value4& value) {
    Record& r = records_[slot];
    // Trying the direct route first lets JumpToEnd and ApplyStartNow call Write for any property.
    if (WriteDirect(r, value)) return;
    const float* v = value.v;
    Access& a = access_[slot];
    switch (r.property) {
        case Property::Position: WriteWorldPosition(slot, {v[0], v[1], v[2]}); return;
        case Property::ColorAccess: a.setColor(Clamped({v[0], v[1], v[2], v[3]})); return;
        case Property::AlphaAccess: {
            // The setter takes a whole Color, so the current one is fetched at each write to hand
            // r, g and b back unchanged.
            Color c = a.getColor();
            c.a = Mathf::Clamp01(v[0]);
            a.setColor(c);
            return;
        }
        case Property::FloatAccess: a.setFloat(r.clamp01 ? Mathf::Clamp01(v[0]) : v[0]); return;
        default: return;
    }
}

// ---- stepping ----

void TweenManager::Begin(std::uint32_t slot) {
    Record& r = records_[slot];
    // Set before the getter runs. If that getter kills this tween with complete = true, JumpToEnd
    // sees it as started and does not enter Begin again.
    r.started = true;
    // The start is read as late as this so a delayed tween picks up the value where earlier
    // changes left it. After From it is already given.
    if (!r.startGiven) r.start = Read(slot);
    // Turns the offset into an absolute end once: start 2 and value 3 give end 5. Clearing the
    // flag keeps it from being added twice.
    if (r.relative) {
        for (int i = 0; i < 4; ++i) r.end.v[i] += r.start.v[i];
        r.relative = false;
    }
}

TweenManager::Value4 TweenManager::FinalValue(const Record& r) const {
    // A Yoyo of 2 plays goes out and back and rests on the start; 3 plays rest on the end. Endless
    // and zero-length tweens, when completed, take the end.
    const bool backAtStart = r.loopType == LoopType::Yoyo && r.loops > 0 && r.loops % 2 == 0 && r.duration > 0;
    return backAtStart ? r.start : r.end;
}

void TweenManager::Step(std::uint32_t slot, double gameDelta, double unscaledDelta) {
    Record& r = records_[slot];
    if (r.status != Status::Running || r.paused) return;
    // Nobody reports a destroyed target to the tween, so liveness is tested here, before anything
    // touches the field.
    if (!TargetAlive(r)) {
        Retire(r, Status::Killed);
        return;
    }
    // One clock counts delay and play time together. A paused tween has returned above, which
    // freezes both.
    r.clock += r.unscaled ? unscaledDelta : gameDelta;
    if (!r.started) {
        // With a delay of 0.5, a clock of 0.4999995 already counts as there.
        if (r.clock + kTolerance < r.delay) return;
        Begin(slot);
        if (r.status != Status::Running) return;  // a getter stopped it
        // The getter called by Begin may also have destroyed the target, so it is tested again
        // before the write.
        if (!TargetAlive(r)) {
            Retire(r, Status::Killed);
            return;
        }
    }
    // Time beyond the delay is kept: delay 0.1 and clock 0.11 start the tween 0.01 s in, not at 0.
    // The max covers a clock that is within the tolerance but still short of the delay.
    const double t = std::max(0.0, r.clock - r.delay);
    const double duration = r.duration;
    // Three plays of 0.5 s end at t = 1.5. A zero duration ends here even with endless loops, as
    // there is no length to find a position in.
    if (duration <= 0 || (r.loops > 0 && t + kTolerance >= duration * r.loops)) {
        // The callback is queued, not called, so user completion code does not run in the middle
        // of the pass.
        if (auto callback = JumpToEnd(slot)) due_.push_back(std::move(callback));
        return;
    }
    float fraction = 0;
    // A t within the tolerance of the first boundary takes the other branch, where it is moved
    // onto the boundary like any later one.
    if (t + kTolerance < duration) {
        fraction = static_cast<float>(t * r.inverseDuration);  // the first play: no loop arithmetic
    } else {
        // With duration 0.5 and t = 0.8, cycles is 1.6: whole 1, within 0.6. Restart uses the
        // fraction 0.6; Yoyo is on an odd play, running backwards, and uses 0.4.
        double cycles = t * r.inverseDuration;
        if (cycles >= 1e15) cycles = std::fmod(cycles, 2.0);  // keeps the parity, avoids integer overflow
        // An integer conversion instead of floor: that is a library call on baseline x86-64.
        auto whole = static_cast<std::int64_t>(cycles);
        double within = cycles - static_cast<double>(whole);
        if ((1.0 - within) * duration <= kTolerance) {  // on the boundary: the next play begins
            ++whole;
            within = 0;
        }
        fraction = static_cast<float>(within);
        if (r.loopType == LoopType::Yoyo && (whole & 1) != 0) fraction = 1.0f - fraction;
    }
    // The fraction was mirrored before easing, so the way back of a Yoyo retraces the same curve
    // in reverse. The result may lie outside [0, 1] for Back and Elastic.
    const float e = Evaluate(r.ease, fraction);
    Value4 value;
    for (int i = 0; i < 4; ++i) value.v[i] = r.start.v[i] + (r.end.v[i] - r.start.v[i]) * e;
    if (!WriteDirect(r, value)) Write(slot, value);  // getters/setters out of line
}

// Completes a tween and hands its callback back instead of calling it, so Advance and KillSlots
// can run it once their own bookkeeping is done. The result is empty if no callback was set or the
// tween had already ended.
std::function<void()> TweenManager::JumpToEnd(std::uint32_t slot) {
    Record& r = records_[slot];
    if (r.status != Status::Running) return {};
    // A tween completed during its delay has no start yet. Begin supplies it, for the sum of a
    // relative end and for a Yoyo that rests on its start.
    if (!r.started) Begin(slot);
    if (r.status != Status::Running) return {};
    if (!TargetAlive(r)) {
        Retire(r, Status::Killed);
        return {};
    }
    // Finished before the write, so a setter that kills this tween again does nothing.
    Retire(r, Status::Finished);
    Write(slot, FinalValue(r));
    std::function<void()> callback;
    // Swapped out of the slot because Release clears access_, and Compact may free the slot before
    // the callback runs.
    callback.swap(access_[slot].onComplete);
    return callback;
}

void TweenManager::Advance(float gameDelta, float unscaledDelta) {
    // The flag stays set while the completion callbacks run too: a nested call would swap and
    // clear running_ under the loop that walks it.
    if (advancing_) {
        Log::Error("TweenManager::Advance was called from inside a tween callback; ignored");
        return;
    }
    // A NaN, infinite or negative delta counts as 0, so tweens stand still for that frame instead
    // of getting a broken clock.
    auto sane = [](float d) { return std::isfinite(d) && d > 0 ? static_cast<double>(d) : 0.0; };
    const double game = sane(gameDelta), unscaled = sane(unscaledDelta);
    advancing_ = true;
    // Holds Compact back, so positions in order_ do not shift under the loop when a getter or
    // setter kills tweens.
    stepping_ = true;
    // Tweens created by getters/setters during the pass are appended and wait for the next frame.
    for (std::size_t i = 0, n = order_.size(); i < n; ++i) Step(order_[i], game, unscaled);
    stepping_ = false;
    Compact();
    // Callbacks run from a list of their own, after Compact, so they may start or kill tweens.
    // Swapping hands the emptied buffer back to due_, which keeps its capacity between frames.
    running_.swap(due_);
    for (std::size_t i = 0; i < running_.size(); ++i) running_[i]();
    running_.clear();
    advancing_ = false;
}

void TweenManager::Release(std::uint32_t slot) {
    Record& r = records_[slot];
    r.status = Status::Free;
    // Makes existing handles to this tween fail in Find, also after the slot has been given to a
    // new one.
    ++r.generation;
    r.life.reset();
    r.field = nullptr;
    r.target = nullptr;
    r.object = nullptr;
    Access& a = access_[slot];
    // Create resets the record but not access_, so an onComplete left here would fire for the
    // slot's next tween. Clearing also lets go of whatever the functions captured.
    a.getFloat = nullptr;
    a.setFloat = nullptr;
    a.getColor = nullptr;
    a.setColor = nullptr;
    a.onComplete = nullptr;
    a.parentCached = false;
    free_.push_back(slot);
}

void TweenManager::Compact() {
    // The request stays noted in needsCompact_ while a guard is up, and a later call made without
    // one carries it out.
    if (!needsCompact_ || stepping_ || userCalls_ > 0) return;
    needsCompact_ = false;
    std::size_t kept = 0;
    // Closes the gaps without reordering: 4, 7, 2 with 7 ended becomes 4, 2. Of two tweens on the
    // same value, the newer one therefore still writes last.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        const std::uint32_t slot = order_[i];
        if (records_[slot].status == Status::Running)
            order_[kept++] = slot;
        else
            Release(slot);
    }
    order_.resize(kept);
}

void TweenManager::Reserve(std::size_t count) {
    // Adds free slots until there are count in total, used ones included; a smaller count adds
    // none.
    while (records_.size() < count) {
        const auto slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        access_.emplace_back();
        free_.push_back(slot);
    }
    // Pop order hands out the lowest slots first, keeping new tweens close together.
    std::sort(free_.begin(), free_.end(), std::greater<>());
    // Gives the lists room for count tweens up front. Both due_ and running_ need it because they
    // trade buffers in Advance.
    order_.reserve(count);
    free_.reserve(count);
    due_.reserve(count);
    running_.reserve(count);
}

// ---- control by target ----

void TweenManager::KillSlots(std::span<const std::uint32_t> slots, bool complete) {
    if (!complete) {
        for (std::uint32_t slot : slots) Retire(records_[slot], Status::Killed);
    } else {
        std::vector<std::function<void()>> callbacks;
        // Setters called by JumpToEnd may kill other tweens on this list. Holding Compact back
        // keeps those slots from being freed and reused before the loop reaches them; JumpToEnd
        // then returns nothing for them.
        ++userCalls_;
        for (std::uint32_t slot : slots)
            if (auto callback = JumpToEnd(slot)) callbacks.push_back(std::move(callback));
        --userCalls_;
        // Frees the slots before the callbacks, so tweens started there can reuse them.
        Compact();
        for (auto& callback : callbacks) callback();
    }
    Compact();
}

int TweenManager::Kill(const void* target, bool complete) {
    // Matches are collected first because completing them runs setters, which may start tweens and
    // so grow order_ during the walk.
    std::vector<std::uint32_t> slots;
    for (std::uint32_t slot : order_)
        if (Matches(records_[slot], target)) slots.push_back(slot);
    KillSlots(slots, complete);
    return static_cast<int>(slots.size());
}

int TweenManager::PauseMatching(const void* target, bool paused) {
    int count = 0;
    for (std::uint32_t slot : order_) {
        Record& r = records_[slot];
        if (Matches(r, target)) {
            // Counts every match, including tweens that were already in the requested state.
            r.paused = paused;
            ++count;
        }
    }
    return count;
}

int TweenManager::Pause(const void* target) { return PauseMatching(target, true); }
int TweenManager::Play(const void* target) { return PauseMatching(target, false); }

bool TweenManager::IsTweening(const void* target) const {
    for (std::uint32_t slot : order_)
        if (Matches(records_[slot], target)) return true;
    return false;
}

int TweenManager::KillAll(bool complete) {
    std::vector<std::uint32_t> slots;
    for (std::uint32_t slot : order_) {
        const Record& r = records_[slot];
        // Tweens whose target is gone are left out of both the list and the returned count.
        if (r.status == Status::Running && TargetAlive(r)) slots.push_back(slot);
    }
    KillSlots(slots, complete);
    return static_cast<int>(slots.size());
}

int TweenManager::activeCount() const {
    // The size of order_ would be too high: it can still hold ended tweens waiting for Compact and
    // running ones whose target is gone.
    int count = 0;
    for (std::uint32_t slot : order_) {
        const Record& r = records_[slot];
        if (r.status == Status::Running && TargetAlive(r)) ++count;
    }
    return count;
}

// ---- engine hooks ----

void TweenManager::OnStage(FrameStage stage) {
    // A manager built without an engine ignores stages and moves when Advance is called directly.
    if (stage != FrameStage::Tweens || !engine_) return;
    const TimeState& time = engine_->time();
    Advance(time.deltaTime, time.unscaledDeltaTime);
}

void TweenManager::OnSceneUnloading(Scene& scene) {
    for (std::uint32_t slot : order_) {
        Record& r = records_[slot];
        // Retiring just marks the record, so order_ can be walked while tweens end. No final value
        // is written and no callback runs.
        if (r.status == Status::Running && r.scene == &scene) Retire(r, Status::Killed);
    }
    Compact();
}

void TweenManager::OnSceneLoaded(Scene& scene) {
    // Tweens started while the previous scene was being torn down belong to no live scene.
    for (std::uint32_t slot : order_) {
        Record& r = records_[slot];
        // Tweens already started for the new scene stay, as do those without a scene, which a
        // manager without an engine can have.
        if (r.status == Status::Running && r.scene && r.scene != &scene) Retire(r, Status::Killed);
    }
    Compact();
}

// Passing false keeps setters and completion callbacks from running during shutdown.
void TweenManager::OnQuit() { KillAll(false); }

// ---- handle operations ----

TweenManager::Record* TweenManager::Find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= records_.size()) return nullptr;
    Record& r = records_[slot];
    // The two tests cover different moments: the status catches a tween that ended but still waits
    // for Compact with its generation unchanged, the generation a slot that was freed and reused.
    if (r.generation != generation || r.status != Status::Running) return nullptr;
    return &r;
}

const TweenManager::Record* TweenManager::Find(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= records_.size()) return nullptr;
    const Record& r = records_[slot];
    if (r.generation != generation || r.status != Status::Running) return nullptr;
    return &r;
}

void TweenManager::SetEase(const Tween& t, Ease ease) {
    // Also accepted in mid-flight. The next step evaluates the new curve at the time reached, so
    // the value can jump.
    if (Record* r = Find(t.slot_, t.generation_)) r->ease = ease;
}

void TweenManager::SetDelay(const Tween& t, float seconds) {
    Record* r = Find(t.slot_, t.generation_);
    if (!r) return;
    // Step subtracts the delay from the clock to get the play time, so changing it now would shift
    // the tween's position.
    if (r->started) {
        Log::Warning("Tween::SetDelay(" + std::to_string(seconds) + ") ignored: the tween has already started");
        return;
    }
    r->delay = SanitizeSeconds(seconds, "delay");
}

void TweenManager::SetLoops(const Tween& t, int count, LoopType type) {
    Record* r = Find(t.slot_, t.generation_);
    if (!r) return;
    if (count < -1) {
        Log::Warning("Tween::SetLoops(" + std::to_string(count) +
                     ") is not a number of plays (-1 for endless); playing once");
        count = 1;
    }
    // 0 becomes 1 without a warning, while -5 was logged above. -1 is kept and fails the loops > 0
    // test in Step, which makes the tween endless.
    r->loops = count == 0 ? 1 : count;
    r->loopType = type;
}

void TweenManager::SetRelative(const Tween& t, bool relative) {
    Record* r = Find(t.slot_, t.generation_);
    if (!r) return;
    // Begin has already turned the offset into an absolute end by then, so the flag would come too
    // late.
    if (r->started) {
        Log::Warning("Tween::SetRelative ignored: the tween has already started");
        return;
    }
    r->relative = relative;
}

void TweenManager::SetUnscaled(const Tween& t, bool unscaled) {
    if (Record* r = Find(t.slot_, t.generation_)) r->unscaled = unscaled;
}

void TweenManager::SetOnComplete(const Tween& t, std::function<void()> callback) {
    // A second call replaces the first callback. For a tween that has already ended, the callback
    // is dropped without being called.
    if (Find(t.slot_, t.generation_)) access_[t.slot_].onComplete = std::move(callback);
}

void TweenManager::ApplyStartNow(std::uint32_t slot, const Value4& start) {
    Record& r = records_[slot];
    r.start = start;
    // Tells Begin to keep this start instead of reading the target again after the delay.
    r.startGiven = true;
    ++userCalls_;
    Write(slot, start);
    --userCalls_;
}

void TweenManager::From(const Tween& t) {
    Record* r = Find(t.slot_, t.generation_);
    if (!r) return;
    if (r->started) {
        Log::Warning("Tween::From ignored: the tween has already started");
        return;
    }
    if (!TargetAlive(*r)) {
        Retire(*r, Status::Killed);
        return;
    }
    // Without the guard, a getter that kills this tween would free the slot, and a new tween could
    // take it while r still points there.
    ++userCalls_;
    const Value4 current = Read(t.slot_);
    --userCalls_;
    if (r->status != Status::Running) return;
    // Swaps the ends: with the target at 10 and a value of 3, the tween runs from 3 to 10. If
    // relative, the start is 10 + 3 = 13 and the end 10.
    Value4 start = r->end;
    if (r->relative)
        for (int i = 0; i < 4; ++i) start.v[i] += current.v[i];
    // Both ends are absolute now, so Begin must not add the start again.
    r->relative = false;
    r->end = current;
    ApplyStartNow(t.slot_, start);
}

void TweenManager::FromValue(const Tween& t, ValueKind kind, Value4 value) {
    Record* r = Find(t.slot_, t.generation_);
    if (!r) return;
    if (r->started) {
        Log::Warning("Tween::From(value) ignored: the tween has already started");
        return;
    }
    const ValueKind expected = KindOf(*r);
    // A scale tween also takes one factor: 2 becomes (2, 2, 2).
    if (r->property == Property::LocalScale && kind == ValueKind::Float) {
        value = {{value.v[0], value.v[0], value.v[0], 0}};
    } else if (kind != expected) {
        // Indexed by ValueKind, so the texts must stay in the order of that enum.
        static constexpr const char* kNames[] = {"a float", "a Vector3", "a Color"};
        Log::Warning(std::string("Tween::From ignored: this tween needs ") + kNames[static_cast<int>(expected)] +
                     " start value, not " + kNames[static_cast<int>(kind)]);
        return;
    }
    if (!TargetAlive(*r)) {
        Retire(*r, Status::Killed);
        return;
    }
    // The relative flag is left alone: From(5) on a relative tween with value 3 ends on 8, as
    // Begin adds the given start.
    ApplyStartNow(t.slot_, value);
}

void TweenManager::KillOne(const Tween& t, bool complete) {
    const Record* r = Find(t.slot_, t.generation_);
    if (!r) return;
    // A copy, because the span points at it while callbacks run, and one of them may assign to the
    // caller's handle.
    const std::uint32_t slot = t.slot_;
    KillSlots(std::span<const std::uint32_t>(&slot, 1), complete);  // no list for one tween
}

void TweenManager::SetPaused(const Tween& t, bool paused) {
    if (Record* r = Find(t.slot_, t.generation_)) r->paused = paused;
}

bool TweenManager::IsPlaying(const Tween& t) const {
    const Record* r = Find(t.slot_, t.generation_);
    return r && TargetAlive(*r) && !r->paused;
}

bool TweenManager::IsActive(const Tween& t) const {
    const Record* r = Find(t.slot_, t.generation_);
    // A record stays Running after its target is destroyed until a step notices, so liveness is
    // asked here as well.
    return r && TargetAlive(*r);
}

}  // namespace engine
