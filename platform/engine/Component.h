#pragma once
// A behaviour on a scene object. The engine calls its steps in this order:
// creation (Awake), enabled (OnEnable), start (Start, before its first
// frame), per-frame (Update), disabled (OnDisable), removal (OnDestroy).
// All creation steps of a freshly built scene or template copy run before
// any of their start steps.
#include <functional>
#include <memory>

#include "platform/engine/Sequence.h"

namespace qv {

class Engine;
class GameObject;

/// "Nothing is due": the answer of a due-time query when only input can change anything.
inline constexpr double NEVER_DUE = 1e30;

class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& Object() const { return *object_; }
    Engine& GetEngine() const;
    /// False once the component or its object has been removed.
    bool Alive() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }
    /// A component of the type on the same object; null when none.
    template <class T>
    T* GetComponent() const;

    /// Takes over a sequence whose first step has already run; it ends with this component.
    void StartSequence(Sequence sequence);
    /// Ends every sequence this component runs.
    void StopAllSequences();
    /// Runs the operation once, the given game seconds from now (in a later frame).
    void Invoke(std::function<void()> operation, double delaySeconds);
    /// Invoke of one of this component's own operations.
    template <class C>
    void Invoke(void (C::*operation)(), double delaySeconds) {
        C* self = static_cast<C*>(this);
        Invoke([self, operation] { (self->*operation)(); }, delaySeconds);
    }

    /// Seconds until this component next changes something on screen by itself (not in
    /// answer to input): 0 while it animates every frame, `NEVER_DUE` while it only waits.
    /// A component whose Update moves or fades things on its own reports it here, so a
    /// backend can sleep until then (Engine::SecondsUntilNextDue).
    virtual double SecondsUntilDue() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;

    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool enableCalled_ = false;
    bool removed_ = false;
};

}  // namespace qv
