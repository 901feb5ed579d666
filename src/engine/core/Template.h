#pragma once
// A template (prefab) is a named recipe that builds an object hierarchy. Instantiating it
// creates the root object, runs the recipe on it, and only then wakes the new components, so
// every Awake sees the whole hierarchy.

#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
};

}  // namespace engine
