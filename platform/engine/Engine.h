#pragma once
// The engine: owns the scene objects, runs the frame loop, and holds the
// clocks, the random source, the logs, the input of the frame and the
// services the backends provide. Every backend runs the same frame:
//   1. read input
//   2. start steps of components that have not started
//   3. per-frame steps, in creation order
//   4. timed removals that fall due, then delayed calls, then the completions of
//      tweens that reached their end last frame, then sequences that are due
//   5. tweens
//   6. draw; then sequences waiting for the end of the frame
//   7. free removed objects; a requested scene load
// Timed removals come before the sequences of the same moment so that a
// sequence that waited as long as a removal delay sees the object gone.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

namespace qv {

class Engine;

/// Builds a scene's objects; runs inside the engine's build scope.
using SceneRecipe = std::function<void(Engine&)>;

/// The draw step, provided by the renderer of the backend.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void Draw(Engine& engine) = 0;
};

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Time time;
    Random random;
    /// The sets dealt to the player, apart from the effects' draws above: a game then
    /// replays from its seed and moves alone, whatever the frames drew meanwhile.
    Random dealing;
    /// The deal seed the next game starts from (the run's seed for its first game).
    std::uint64_t nextGameSeed = 1;
    Log log;
    Tweens tweens;
    /// Screen size in pixels; the backend keeps it current.
    int screenWidth = 540;
    int screenHeight = 960;
    /// Source of real seconds since start; without one, real time follows the frame times.
    std::function<double()> realClock;

    // --- frame --------------------------------------------------------------
    /// Runs one whole frame of the given length in seconds.
    void Frame(float deltaTime);
    void SetInputSource(InputSource* source) { inputSource_ = source; }
    /// Input of the current frame.
    const InputState& Input() const { return input_; }
    void SetRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    /// Game seconds until the next frame could show something new by itself: 0 while anything
    /// moves every frame (a tween, a sequence waiting for the next frame or a condition, a
    /// component that animates such as a particle burst or a playing clip, a start step or a
    /// scene load still to run), else the time to the earliest timed wait, delayed call or
    /// timed removal; `NEVER_DUE` when only input can change the picture. A backend may sleep
    /// (and skip drawing) that long, waking early for input; it then hands the whole slept
    /// time to the next Frame so the due item is reached. Real-time waits are converted
    /// with the real clock.
    double SecondsUntilNextDue() const;
    /// Set by a quit request; the backend ends its loop.
    bool quitRequested = false;

    // --- objects ------------------------------------------------------------
    /// Makes an empty active object; a root unless a parent is given.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Removes the object and its subtree at once: weak handles read absent from now on.
    void Remove(GameObject& object);
    /// Removes the object once the given game seconds have passed.
    void Remove(GameObject& object, double delaySeconds);
    /// Removes one component at once.
    void Remove(Component& component);
    /// Marks a root object to survive scene loads (a child is moved to the root first).
    void KeepAcrossLoads(GameObject& object);
    /// First active object with the name, in creation order.
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    template <class T>
    T* FindObjectOfType() const;
    template <class T>
    std::vector<T*> FindObjectsOfType() const;
    /// Live objects, including inactive ones, in creation order.
    std::vector<GameObject*> Objects() const;
    /// Live root objects in creation order.
    std::vector<GameObject*> Roots() const;

    // --- templates, resources and scenes ---------------------------------------
    /// Builds a copy of the template at a world position and rotation, under an optional parent.
    GameObject& Instantiate(const Template& recipe, Vec3 position, float rotation = 0.0f,
                            GameObject* parent = nullptr);
    void RegisterResource(const std::string& name, Template recipe);
    /// An app resource template by name; null when absent.
    const Template* LoadResource(const std::string& name) const;
    void RegisterScene(const std::string& name, SceneRecipe recipe);
    /// Loads the scene at the end of this frame; objects kept across loads survive.
    void LoadScene(const std::string& name);
    /// Loads the scene right away (program start, tests). False for an unknown name.
    bool LoadSceneNow(const std::string& name);
    const std::string& ActiveSceneName() const { return activeScene_; }
    /// Within a build scope, creation steps wait until the outermost scope ends.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // --- services -------------------------------------------------------------
    template <class T>
    void Provide(std::shared_ptr<T> service) {
        services_[std::type_index(typeid(T))] = std::move(service);
    }
    template <class T>
    T* Service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    /// The camera tagged "MainCamera", else the first camera; null when none.
    Camera* MainCamera() const;

    // --- used by Component ----------------------------------------------------
    void AdoptSequence(Component& owner, Sequence sequence);
    void StopSequences(const Component& owner);
    void ScheduleCall(Component& owner, std::function<void()> operation, double delaySeconds);
    /// Sequences still running (for tests and the headless state).
    std::size_t SequenceCount() const;

private:
    friend class GameObject;
    friend class Component;

    struct RunningSequence {
        Sequence::Handle handle;
        Ref<Component> owner;
        WaitRequest request;
        std::uint64_t suspendFrame = 0;
        bool suspendedAtEndOfFrame = false;
        std::uint64_t endOfFrame = 0;  // the frame at whose end an end-of-frame wait resumes
        double due = 0.0;
        bool finished = false;
    };
    struct DelayedCall {
        Ref<Component> owner;
        double due;
        std::uint64_t frame;
        std::function<void()> operation;
    };
    struct TimedRemoval {
        Ref<GameObject> object;
        double due;
        std::uint64_t frame;
    };

    void RegisterComponent(Component& component);
    void RunCreation(Component& component);
    void ActivityChanged(GameObject& root, bool nowActive);
    void RemoveTree(GameObject& object);
    void RemoveComponentSteps(Component& component);
    void Suspend(RunningSequence& entry, bool atEndOfFrame);
    bool Due(const RunningSequence& entry) const;
    void RunStarts();
    void RunUpdates();
    void RunTimers();
    void RunSequences(bool endOfFrame);
    void Collect();

    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Ref<Component>> components_;
    std::vector<Ref<Component>> pendingCreation_;
    std::vector<RunningSequence> sequences_;
    std::vector<DelayedCall> calls_;
    std::vector<TimedRemoval> removals_;
    std::map<std::string, SceneRecipe> scenes_;
    std::map<std::string, Template> resources_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::string activeScene_;
    std::string pendingScene_;
    InputSource* inputSource_ = nullptr;
    FrameRenderer* renderer_ = nullptr;
    InputState input_;
    int buildDepth_ = 0;
    bool inEndOfFrame_ = false;
    bool garbage_ = false;
};

template <class T>
T* Engine::FindObjectOfType() const {
    for (const auto& object : objects_) {
        if (!object->Alive() || !object->ActiveInHierarchy()) continue;
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType() const {
    std::vector<T*> found;
    for (const auto& object : objects_) {
        if (!object->Alive() || !object->ActiveInHierarchy()) continue;
        for (const auto& component : object->Components()) {
            if (!component->Alive()) continue;
            if (T* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        }
    }
    return found;
}

}  // namespace qv
