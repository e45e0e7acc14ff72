#pragma once
// A template is a recipe that builds a fresh object tree; every copy is a new
// build of the recipe, then placed by the engine.
#include <functional>
#include <string>

namespace qv {

class Engine;
class GameObject;

struct Template {
    std::string name;
    /// Builds the tree and returns its root; runs inside the engine's build scope.
    std::function<GameObject&(Engine&)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace qv
