#pragma once
// Finding scene objects by the names scenarios give them, and reading what an interface probe
// reports about one.
//
// A name or path is looked up as Scene::Find does (an object's name anywhere, or a path from
// a root object); when that finds nothing, a path may also start at any object's name:
// "Plotbutton [1]/RedDot" is the child "RedDot" of the object named "Plotbutton [1]".

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace tovarin::app {

/// The object named by `nameOrPath`; with `includeInactive`, inactive ones count too (an
/// active match is preferred). Null when none matches.
engine::GameObject* FindScenarioObject(const engine::Scene& scene, std::string_view nameOrPath, bool includeInactive);

/// The screen rectangle ([x, y, width, height], origin lower left) of an object on a canvas.
std::optional<std::array<float, 4>> ScreenRectOf(const engine::GameObject& g);

/// What an interface probe saw of one object. Optional values are null in the report.
struct ObjectProbeEntry {
    std::int64_t frame = 0;   ///< the frame at whose end it was taken
    std::string scene;        ///< the scene then shown
    std::string object;       ///< the name or path asked for
    bool found = false;       ///< an object (active or not) answers to the name
    bool active = false;      ///< active in the hierarchy
    std::optional<std::string> text;   ///< raw text (tags included) of a label or input field
    std::optional<float> alpha;        ///< graphic alpha × the canvas-group alphas above it
    std::optional<bool> interactable;  ///< for controls
    engine::Vector3 localPosition, localScale;
    std::optional<std::array<float, 4>> screenRect;  ///< [x, y, width, height], origin lower left
};

/// Reads the object `nameOrPath` in `scene` as it stands now.
ObjectProbeEntry ProbeObject(engine::Scene& scene, std::string_view nameOrPath);

}  // namespace tovarin::app
