#pragma once
// Static access to the tweens of the running engine, for game code:
//
//     Tweens::LocalMoveX(transform(), 3.0f, 0.5f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([this] { ... });
//     Tweens::Fade(this, &color, 0.0f, 0.25f);        // a component's own Color field
//     Tweens::Kill(transform(), /*complete=*/true);
//
// Each call forwards to the TweenManager service of Engine::Current() (see TweenManager.h for
// what the tweens do). Without a running engine or without that service, a call logs an error
// naming the call and does nothing; creation calls then return an empty Tween handle.

#include <functional>

#include "engine/tween/TweenManager.h"

namespace engine {

struct Tweens {
    /// The current engine's tween service, or nullptr after logging an error naming `caller`.
    static TweenManager* Manager(const char* caller = "Tweens");

    static Tween Move(Transform& transform, Vector3 to, float duration);
    static Tween LocalMove(Transform& transform, Vector3 to, float duration);
    static Tween LocalMoveX(Transform& transform, float to, float duration);
    static Tween LocalMoveY(Transform& transform, float to, float duration);
    static Tween LocalMoveZ(Transform& transform, float to, float duration);
    static Tween LocalRotate(Transform& transform, Vector3 toDegrees, float duration);
    static Tween LocalRotateBy(Transform& transform, Vector3 byDegrees, float duration);
    static Tween LocalScale(Transform& transform, Vector3 to, float duration);
    static Tween LocalScale(Transform& transform, float uniformTo, float duration);
    static Tween Tint(TweenTarget owner, Color* field, Color to, float duration);
    static Tween Tint(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, Color to,
                      float duration);
    static Tween Fade(TweenTarget owner, Color* field, float toAlpha, float duration);
    static Tween Fade(TweenTarget owner, std::function<Color()> get, std::function<void(Color)> set, float toAlpha,
                      float duration);
    static Tween Fade(TweenTarget owner, float* opacity, float to, float duration);
    static Tween Fade(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to,
                      float duration);
    static Tween Value(TweenTarget owner, float* field, float to, float duration);
    static Tween Value(TweenTarget owner, std::function<float()> get, std::function<void(float)> set, float to,
                       float duration);

    static int Kill(const void* target, bool complete = false);
    static int Kill(const Object& target, bool complete = false) { return Kill(static_cast<const void*>(&target), complete); }
    static int Pause(const void* target);
    static int Pause(const Object& target) { return Pause(static_cast<const void*>(&target)); }
    static int Play(const void* target);
    static int Play(const Object& target) { return Play(static_cast<const void*>(&target)); }
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static bool IsTweening(const Object& target) { return IsTweening(static_cast<const void*>(&target)); }
    static void SetDefaultEase(Ease ease);
};

}  // namespace engine
