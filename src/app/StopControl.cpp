/*
 * Recognises the player's request to stop a replay from a stream of input events. Each event goes
 * through Asks in order; the set of fingers pressed on the control carries over between calls, so
 * a release counts only after its own press.
 */
#include "app/StopControl.h"

#include "app/ScenarioObjects.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace tovarin::app {
namespace {

constexpr int kMouseFinger = -1;

// Edges count as inside, and a control that is not shown contains no point.
bool Inside(const std::optional<std::array<float, 4>>& r, engine::Vector2 p) {
    return r && p.x >= (*r)[0] && p.y >= (*r)[1] && p.x <= (*r)[0] + (*r)[2] && p.y <= (*r)[1] + (*r)[3];
}

}  // namespace

bool StopControl::Asks(const engine::InputEvent& e, const Area& area, engine::Vector2 scale) {
    if (const auto* k = std::get_if<engine::KeyEvent>(&e)) return k->key == engine::KeyCode::Escape && k->down;
    auto press = [&](int finger, bool down, engine::Vector2 at) {
        const bool over = Inside(area ? area() : std::nullopt, {at.x * scale.x, at.y * scale.y});
        if (down) {
            // A press elsewhere drops an older entry for the same finger, whose release may never
            // have arrived.
            if (over) presses_.insert(finger);
            else presses_.erase(finger);
            return false;
        }
        // The erase must come first: a release off the control still has to forget its press.
        return presses_.erase(finger) > 0 && over;
    };
    if (const auto* t = std::get_if<engine::TouchEvent>(&e)) {
        if (t->phase == engine::TouchPhase::Began) return press(t->fingerId, true, t->position);
        if (t->phase == engine::TouchPhase::Ended) return press(t->fingerId, false, t->position);
        if (t->phase == engine::TouchPhase::Canceled) presses_.erase(t->fingerId);
    } else if (const auto* b = std::get_if<engine::MouseButtonEvent>(&e); b && b->button == 0) {
        return press(kMouseFinger, b->down, b->position);
    }
    return false;
}

std::optional<std::array<float, 4>> ShownStopControl() {
    if (!engine::Engine::HasCurrent()) return std::nullopt;
    const engine::GameObject* stop = engine::Engine::Current().activeScene().Find("ReplayStop");
    return stop ? ScreenRectOf(*stop) : std::nullopt;
}

}  // namespace tovarin::app
