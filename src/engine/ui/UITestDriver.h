#pragma once
// Operating the UI by object name from tests and the headless scenario runner, through the
// same input path a finger takes: the press and release are injected into the headless
// backend as touch events and the engine runs the frames that deliver them.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {

class Engine;
class GameObject;

struct UIClickReport {
    /// The object was found active in the scene, has a rect on a canvas and its centre is on
    /// the screen.
    bool found = false;
    /// A click handler ran: the object's own or one of its parents' (a label's button).
    bool clicked = false;
    Vector2 screenPoint;
    /// The topmost UI object at the point when pressed (another object when something covers
    /// the target).
    Handle<GameObject> topmost;
    /// The object whose click handlers ran.
    Handle<GameObject> clickedObject;
    /// Why nothing was clicked, for the scenario log; empty on success.
    std::string message;
};

/// Finds the active object `nameOrPath` in the active scene (as Scene::Find does), presses
/// finger `fingerId` at the centre of its rect and releases it in the next frame; runs those
/// two frames. Needs a HeadlessBackend and a UIEventSystem service; problems are reported in
/// the result and logged, never thrown.
UIClickReport ClickUIObject(Engine& engine, std::string_view nameOrPath, int fingerId = 0);

/// The screen point at the centre of the object's rect, or none when it has no rect on a
/// canvas or the point is not in front of the canvas camera.
std::optional<Vector2> UIScreenPointOf(const GameObject& object);

}  // namespace engine
