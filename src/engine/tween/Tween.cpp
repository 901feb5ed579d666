/*
 * Forwards calls on a tween handle to the manager that holds the tween's state, passing the handle
 * along so the manager can match its slot and generation. Every method first asks manager(), which
 * is null for an empty handle or once the manager has been destroyed; the call then does nothing
 * and the queries return false. Setters return the same handle in either case, so a chain carries
 * on even if the tween has already ended.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenManager.h"

namespace engine {

Tween& Tween::SetEase(Ease ease) {
    if (TweenManager* m = manager()) m->SetEase(*this, ease);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenManager* m = manager()) m->SetDelay(*this, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenManager* m = manager()) m->SetLoops(*this, count, type);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenManager* m = manager()) m->SetRelative(*this, relative);
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (TweenManager* m = manager()) m->SetUnscaled(*this, unscaled);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenManager* m = manager()) m->SetOnComplete(*this, std::move(callback));
    return *this;
}

Tween& Tween::From() {
    if (TweenManager* m = manager()) m->From(*this);
    return *this;
}

Tween& Tween::From(float value) {
    // A single float travels in the first of four lanes. The kind lets the manager refuse it for
    // vector and colour tweens; a scale tween instead spreads it over x, y and z.
    if (TweenManager* m = manager()) m->FromValue(*this, TweenManager::ValueKind::Float, {{value, 0, 0, 0}});
    return *this;
}

Tween& Tween::From(Vector3 value) {
    if (TweenManager* m = manager())
        m->FromValue(*this, TweenManager::ValueKind::Vector, {{value.x, value.y, value.z, 0}});
    return *this;
}

Tween& Tween::From(Color value) {
    if (TweenManager* m = manager())
        m->FromValue(*this, TweenManager::ValueKind::Color, {{value.r, value.g, value.b, value.a}});
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenManager* m = manager()) m->KillOne(*this, complete);
}

void Tween::Pause() {
    if (TweenManager* m = manager()) m->SetPaused(*this, true);
}

void Tween::Play() {
    if (TweenManager* m = manager()) m->SetPaused(*this, false);
}

bool Tween::IsPlaying() const {
    const TweenManager* m = manager();
    return m && m->IsPlaying(*this);
}

bool Tween::IsActive() const {
    const TweenManager* m = manager();
    return m && m->IsActive(*this);
}

}  // namespace engine
