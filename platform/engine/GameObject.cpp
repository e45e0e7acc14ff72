/*
 * Computes world placement on demand from the local values each object stores, walking up the
 * parent links at every call, so a moved parent shows in its whole subtree without an update pass.
 * SetParent keeps the parent pointer and the children list in step, and can rewrite the local
 * values so the world ones stay. SetActive and SetParent compare the combined active state before
 * and after, and tell the engine only when it flipped.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace qv {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine) {}

GameObject::~GameObject() = default;

bool GameObject::ActiveInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->parent_) {
        if (!o->active_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active || removed_) return;
    // Under an inactive parent the flag changes but the combined state stays false, so the engine
    // is not told.
    const bool before = ActiveInHierarchy();
    active_ = active;
    const bool after = ActiveInHierarchy();
    if (before != after) engine_->ActivityChanged(*this, after);
}

Vec3 GameObject::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void GameObject::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

float GameObject::Rotation() const {
    return parent_ ? parent_->Rotation() + localRotation_ : localRotation_;
}

void GameObject::SetRotation(float degrees) {
    localRotation_ = parent_ ? degrees - parent_->Rotation() : degrees;
}

Vec3 GameObject::LossyScale() const {
    if (!parent_) return localScale_;
    const Vec3 p = parent_->LossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec3 GameObject::TransformPoint(Vec3 local) const {
    const Vec3 s = LossyScale();
    // Scale, then rotation, then origin: local (1, 0) at scale 2, turned 90 degrees about origin
    // (5, 5), goes through (2, 0) and (0, 2) to (5, 7).
    const Vec2 planar = Rotate({local.x * s.x, local.y * s.y}, Rotation());
    const Vec3 origin = Position();
    return {origin.x + planar.x, origin.y + planar.y, origin.z + local.z * s.z};
}

Vec3 GameObject::InverseTransformPoint(Vec3 world) const {
    const Vec3 origin = Position();
    const Vec3 s = LossyScale();
    const Vec2 planar = Rotate({world.x - origin.x, world.y - origin.y}, -Rotation());
    // An axis scaled to zero cannot be undone, so it gives 0 instead of dividing by zero.
    auto divide = [](float v, float by) { return by != 0.0f ? v / by : 0.0f; };
    return {divide(planar.x, s.x), divide(planar.y, s.y), divide(world.z - origin.z, s.z)};
}

void GameObject::SetParent(GameObject* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // Under its own descendant the hierarchy would become a loop that no walk up ever leaves.
    for (const GameObject* above = parent; above != nullptr; above = above->parent_) {
        if (above == this) {
            engine_->log.Error("cannot put '" + name + "' under its own child '" + parent->name +
                               "'");
            return;
        }
    }
    // Taken before the links change, since these values are worked out through the old parent.
    const Vec3 worldPosition = Position();
    const float worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();
    const bool wasActive = ActiveInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 p = parent_ ? parent_->LossyScale() : Vec3{1.0f, 1.0f, 1.0f};
        // World scale 2 under a parent of scale 4 becomes local 0.5; a zero parent scale leaves
        // the world value as the local one.
        auto divide = [](float v, float by) { return by != 0.0f ? v / by : v; };
        localScale_ = {divide(worldScale.x, p.x), divide(worldScale.y, p.y),
                       divide(worldScale.z, p.z)};
    }
    const bool isActive = ActiveInHierarchy();
    if (wasActive != isActive) engine_->ActivityChanged(*this, isActive);
}

GameObject* GameObject::Child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

void GameObject::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    siblings.push_back(this);
}

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (GameObject* child : children_) {
        // Each child's subtree is searched before its next sibling, so a grandchild under the
        // first child wins over a second child of the same name.
        if (child->name == childName) return child;
        if (GameObject* deeper = child->FindChild(childName)) return deeper;
    }
    return nullptr;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    component->object_ = this;
    // Taken before the move below empties the pointer. The owner is set and the component stored
    // before the engine gets it.
    Component& ref = *component;
    components_.push_back(std::move(component));
    engine_->RegisterComponent(ref);
}

}  // namespace qv
