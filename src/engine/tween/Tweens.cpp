/*
 * Resolves the running engine's tween service afresh on each static call and hands the arguments
 * on, keeping no state of its own. Every forwarder has the same shape: it asks Manager for the
 * service under its own qualified name, then either makes the matching call or falls back to an
 * empty handle, 0, false or nothing. Targets, durations and callbacks pass through unchecked, so
 * their rules are those of TweenManager. A call made before the service is added is dropped, not
 * queued.
 */
#include "engine/tween/Tweens.h"

#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

// The result is not cached, so a call follows whichever engine is current at that moment. Callers
// must test for null. `caller` must not be null, since the error paths build a std::string from
// it.
TweenManager* Tweens::Manager(const char* caller) {
    if (!Engine::HasCurrent()) {
        Log::Error(std::string(caller) + ": no engine is running, so there is no TweenManager; nothing was done");
        return nullptr;
    }
    TweenManager* manager = Engine::Current().GetService<TweenManager>();
    // Logs but does not return early: the null pointer falls through to the return below, so
    // callers handle both failures with one test.
    if (!manager)
        Log::Error(std::string(caller) +
                   ": the current engine has no TweenManager service (add one with "
                   "engine.AddService<TweenManager>(engine)); nothing was done");
    return manager;
}

Tween Tweens::Move(Transform& transform, Vector3 to, float duration) {
    auto* m = Manager("Tweens::Move");
    return m ? m->Move(transform, to, duration) : Tween{};
}
Tween Tweens::LocalMove(Transform& transform, Vector3 to, float duration) {
    auto* m = Manager("Tweens::LocalMove");
    return m ? m->LocalMove(transform, to, duration) : Tween{};
}
Tween Tweens::LocalMoveX(Transform& transform, float to, float duration) {
    auto* m = Manager("Tweens::LocalMoveX");
    return m ? m->LocalMoveX(transform, to, duration) : Tween{};
}
Tween Tweens::LocalMoveY(Transform& transform, float to, float duration) {
    auto* m = Manager("Tweens::LocalMoveY");
    return m ? m->LocalMoveY(transform, to, duration) : Tween{};
}
Tween Tweens::LocalMoveZ(Transform& transform, float to, float duration) {
    auto* m = Manager("Tweens::LocalMoveZ");
    return m ? m->LocalMoveZ(transform, to, duration) : Tween{};
}
Tween Tweens::LocalRotate(Transform& transform, Vector3 toDegrees, float duration) {
    auto* m = Manager("Tweens::LocalRotate");
    return m ? m->LocalRotate(transform, toDegrees, duration) : Tween{};
}
Tween Tweens::LocalRotateBy(Transform& transform, Vector3 byDegrees, float duration) {
    auto* m = Manager("Tweens::LocalRotateBy");
    return m ? m->LocalRotateBy(transform, byDegrees, duration) : Tween{};
}
Tween Tweens::LocalScale(Transform& transform, Vector3 to, float duration) {
    auto* m = Manager("Tweens::LocalScale");
    return m ? m->LocalScale(transform, to, duration) : Tween{};
}
// The type of the second argument picks the overload: LocalScale(t, 2.0f, 0.5f) lands here and
// scales all three axes to 2.
Tween Tweens::LocalScale(Transform& transform, float uniformTo, float duration) {
    auto* m = Manager("Tweens::LocalScale");
    return m ? m->LocalScale(transform, uniformTo, duration) : Tween{};
}
// `field` is a raw pointer written on later frames, so it must stay valid while the tween runs. An
// owner that dies together with the field, such as the component holding it, ends the tween in
// time.
Tween Tweens::Tint(TweenTarget owner, Color* field, Color to, float duration) {
    auto* m = Manager("Tweens::Tint");
    return m ? m->Tint(std::move(owner), field, to, duration) : Tween{};
}
Tween Tweens::Tint(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                   float duration) {
    auto* m = Manager("Tweens::Tint");
    // The by-value parameters are moved on, so captures are not copied a second time.
    return m ? m->Tint(std::move(owner), std::move(get), std::move(set), to, duration) : Tween{};
}
Tween Tweens::Fade(TweenTarget owner, Color* field, float toAlpha, float duration) {
    auto* m = Manager("Tweens::Fade");
    return m ? m->Fade(std::move(owner), field, toAlpha, duration) : Tween{};
}
Tween Tweens::Fade(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, float toAlpha,
                   float duration) {
    auto* m = Manager("Tweens::Fade");
    return m ? m->Fade(std::move(owner), std::move(get), std::move(set), toAlpha, duration) : Tween{};
}
Tween Tweens::Fade(TweenTarget owner, float* opacity, float to, float duration) {
    auto* m = Manager("Tweens::Fade");
    return m ? m->Fade(std::move(owner), opacity, to, duration) : Tween{};
}
Tween Tweens::Fade(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to,
                   float duration) {
    auto* m = Manager("Tweens::Fade");
    return m ? m->Fade(std::move(owner), std::move(get), std::move(set), to, duration) : Tween{};
}
// Differs from Fade on a float* in that nothing is clamped: with an overshooting ease, a run from
// 0 to 1 may briefly exceed 1.
Tween Tweens::Value(TweenTarget owner, float* field, float to, float duration) {
    auto* m = Manager("Tweens::Value");
    return m ? m->Value(std::move(owner), field, to, duration) : Tween{};
}
Tween Tweens::Value(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration) {
    auto* m = Manager("Tweens::Value");
    return m ? m->Value(std::move(owner), std::move(get), std::move(set), to, duration) : Tween{};
}

// A result of 0 means either that no tween was affected or that there was no service; only the log
// tells them apart.
int Tweens::Kill(const void* target, bool complete) {
    auto* m = Manager("Tweens::Kill");
    return m ? m->Kill(target, complete) : 0;
}
int Tweens::Pause(const void* target) {
    auto* m = Manager("Tweens::Pause");
    return m ? m->Pause(target) : 0;
}
int Tweens::Play(const void* target) {
    auto* m = Manager("Tweens::Play");
    return m ? m->Play(target) : 0;
}
int Tweens::KillAll(bool complete) {
    auto* m = Manager("Tweens::KillAll");
    return m ? m->KillAll(complete) : 0;
}
bool Tweens::IsTweening(const void* target) {
    auto* m = Manager("Tweens::IsTweening");
    // Without a service this is false, but Manager logs on every call, so polling it each frame
    // repeats the error.
    return m && m->IsTweening(target);
}
void Tweens::SetDefaultEase(Ease ease) {
    // Without a service the ease is not remembered, so a manager added later still starts with its
    // own default.
    if (auto* m = Manager("Tweens::SetDefaultEase")) m->SetDefaultEase(ease);
}

}  // namespace engine
