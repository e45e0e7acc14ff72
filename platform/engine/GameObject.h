#pragma once
// A scene object: name, tag, active flag, transform and components. Kept
// small on purpose; scheduling, tweens and drawing live elsewhere.
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace qv {

class Component;
class Engine;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    /// Objects are made through Engine::CreateObject, which owns them.
    GameObject(Engine& engine, std::string objectName);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag;

    Engine& GetEngine() const { return *engine_; }
    /// False once the object has been removed (it is freed at the end of the frame).
    bool Alive() const { return !removed_; }

    bool ActiveSelf() const { return active_; }
    /// Active itself and every parent active.
    bool ActiveInHierarchy() const;
    /// Show or hide; hiding disables the components of the whole subtree.
    void SetActive(bool active);

    /// Position relative to the parent, world units.
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 position) { localPosition_ = position; }
    /// Rotation relative to the parent, degrees counter-clockwise about the view axis.
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) { localRotation_ = degrees; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 scale) { localScale_ = scale; }

    /// World position, world units.
    Vec3 Position() const;
    void SetPosition(Vec3 world);
    /// World rotation, degrees.
    float Rotation() const;
    void SetRotation(float degrees);
    /// Product of the scales up the hierarchy.
    Vec3 LossyScale() const;
    /// A point given in this object's space, in world space.
    Vec3 TransformPoint(Vec3 local) const;
    /// A world point, in this object's space.
    Vec3 InverseTransformPoint(Vec3 world) const;

    GameObject* Parent() const { return parent_; }
    /// Re-parents under the given object (null: a root); by default the world placement stays.
    void SetParent(GameObject* parent, bool keepWorld = true);
    /// Children in their order; the last one is drawn on top among equals.
    const std::vector<GameObject*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* Child(std::size_t index) const;
    /// Moves the object to the end of its parent's children.
    void SetAsLastSibling();
    /// A direct or deeper child with the name, depth first; null when none.
    GameObject* FindChild(const std::string& childName) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    /// The first component of the type (or derived from it), null when none.
    template <class T>
    T* GetComponent() const;
    /// Like GetComponent, searching this object and then its subtree, depth first.
    template <class T>
    T* GetComponentInChildren() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    void Attach(std::shared_ptr<Component> component);

    Engine* engine_;
    bool active_ = true;
    bool removed_ = false;
    bool keepAcrossLoads_ = false;
    Vec3 localPosition_;
    float localRotation_ = 0.0f;
    Vec3 localScale_{1.0f, 1.0f, 1.0f};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace qv

#include "platform/engine/Component.h"

namespace qv {

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& component : components_) {
        if (component->Alive()) {
            if (T* match = dynamic_cast<T*>(component.get())) return match;
        }
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (T* own = GetComponent<T>()) return own;
    for (GameObject* child : children_) {
        if (T* found = child->GetComponentInChildren<T>()) return found;
    }
    return nullptr;
}

}  // namespace qv
