/*
 * Follows touch 0 across frames. Began stores the finger, position and tile; Ended takes the tile
 * back and calls SelectThis only if the release passes the UI, swipe and same-tile checks.
 */
#include "select/TileTap.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIEventSystem.h"
#include "select/ChosenTriangle.h"
#include "select/ReadChartList.h"

namespace {

// Without a current event system nothing counts as UI, so the tap goes on to the ray cast.
bool OverUI(engine::Vector2 point) {
    const engine::UIEventSystem* ui = engine::UIEventSystem::current();
    return ui && !ui->RaycastAll(point).empty();
}

}  // namespace

ChosenTriangle* TileTap::TileAt(engine::Vector2 screenPoint) {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    const std::optional<engine::RaycastHit> hit = engine::Physics::Raycast(camera->ScreenPointToRay(screenPoint));
    if (!hit || !hit->collider) return nullptr;
    // The search goes up the parents, so the collider may sit on a child of the tile's object.
    return hit->collider->gameObject().GetComponentInParent<ChosenTriangle>();
}

void TileTap::Update() {
    const engine::InputState& input = engine::Engine::Current().input();
    if (input.touchCount() == 0) return;
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began) {
        fingerId_ = touch.fingerId;
        began_ = touch.position;
        tile_ = OverUI(touch.position) ? nullptr : TileAt(touch.position);
        return;
    }
    // Index 0 can pass to another finger when the first lifts; that finger must not finish this
    // tap.
    if (touch.fingerId != fingerId_) return;
    if (touch.phase == engine::TouchPhase::Canceled) {
        tile_.Reset();
        return;
    }
    if (touch.phase != engine::TouchPhase::Ended) return;
    ChosenTriangle* began = tile_.Get();
    // Cleared before the checks, so each early return below also forgets the tile.
    tile_.Reset();
    fingerId_ = -1;
    if (!began || OverUI(touch.position)) return;
    if (ReadChartList::StepFor(touch.position.y - began_.y, engine::Screen::height()) != 0) return;
    if (TileAt(touch.position) == began) began->SelectThis();
}
