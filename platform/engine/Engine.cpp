/*
 * Runs the life of objects and components: creation steps, the frame loop, timers, sequences,
 * removal and scene loads. Component steps may call back into the engine at nearly any point, so
 * the walks here use indices, fixed counts or copied lists, and test handles again before use.
 * Removal marks objects and components and runs their last steps at once, while the engine gives
 * up their memory later, in Collect. Timers and sequences carry the number of the frame that
 * created them, which holds them back until a later frame.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

namespace qv {

namespace {
// Game time is a sum of frame times; a wait of 0.1 s must end after six
// 1/60 s frames even when the sum lands a hair below 0.1.
constexpr double TIME_SLACK = 1e-6;
}  // namespace

Engine::Engine() = default;

Engine::~Engine() {
    // Destroying a suspended coroutine runs the destructors of its locals, so this happens while
    // the objects they may refer to still exist.
    auto destroySequences = [this] {
        for (RunningSequence& entry : sequences_) {
            if (entry.handle) entry.handle.destroy();
        }
        sequences_.clear();
    };
    destroySequences();
    // Removal steps run so components leave their static events before they are freed.
    for (GameObject* root : Roots())
        Remove(*root);
    // A removal step may have started a sequence on a component that was still alive then.
    destroySequences();
    // Drops the stored operations, and whatever they captured, before the objects go.
    calls_.clear();
    tweens.Clear();
    objects_.clear();
}

// --- frame --------------------------------------------------------------------

void Engine::Frame(float deltaTime) {
    ++time.frameCount;
    time.deltaTime = deltaTime;
    time.time += deltaTime;
    time.realtimeSinceStartup = realClock ? realClock() : time.realtimeSinceStartup + deltaTime;
    tweens.BeginFrame();

    input_ = inputSource_ ? inputSource_->Poll() : InputState{};
    RunStarts();
    RunUpdates();
    RunTimers();
    tweens.RunCompletions();
    RunSequences(false);
    tweens.Step(deltaTime);
    if (renderer_) renderer_->Draw(*this);
    RunSequences(true);
    Collect();
    if (!pendingScene_.empty()) {
        // The name is taken out before loading, so a LoadScene made by an Awake of the new scene
        // stays pending and is served at the end of the next frame.
        const std::string scene = std::exchange(pendingScene_, std::string());
        LoadSceneNow(scene);
    }
}

double Engine::SecondsUntilNextDue() const {
    // Each of these needs a whole frame to move on, whatever the clocks say.
    if (!pendingScene_.empty() || !pendingCreation_.empty() || tweens.Count() > 0 ||
        tweens.CompletionsDue()) {
        return 0.0;
    }
    double soonest = NEVER_DUE;
    const auto consider = [&soonest](double seconds) {
        // An overdue item counts as 0, not as a negative wait. With time at 3.5, a sequence due at
        // 5.0 and a call due at 4.0 give 1.5 and 0.5, so the answer is 0.5.
        soonest = std::min(soonest, std::max(0.0, seconds));
    };
    for (const RunningSequence& entry : sequences_) {
        // Finished or ownerless entries are just waiting to be freed and have no step left to run.
        if (entry.finished || !entry.owner) continue;
        switch (entry.request.kind) {
            case WaitRequest::Kind::GAME_SECONDS:
                consider(entry.due - time.time);
                break;
            case WaitRequest::Kind::REAL_SECONDS:
                // Reads the clock live: realtimeSinceStartup is as old as the last frame's start,
                // and using it would make the wait look longer than it is.
                consider(entry.due - (realClock ? realClock() : time.realtimeSinceStartup));
                break;
            case WaitRequest::Kind::NEXT_FRAME:
            case WaitRequest::Kind::END_OF_FRAME:
            case WaitRequest::Kind::CONDITION:
                // A condition is only learnt by testing it, once a frame.
                return 0.0;
        }
    }
    for (const DelayedCall& call : calls_) {
        if (call.owner) consider(call.due - time.time);
    }
    for (const TimedRemoval& removal : removals_) {
        if (removal.object) consider(removal.due - time.time);
    }
    for (const Ref<Component>& ref : components_) {
        const Component* c = ref.Get();
        if (c == nullptr || !c->awakened_ || !c->IsActiveAndEnabled()) continue;
        // Its Start has yet to run, and that takes a frame.
        if (!c->started_) return 0.0;
        consider(c->SecondsUntilDue());
        if (soonest <= 0.0) return 0.0;
    }
    return soonest;
}

void Engine::RunStarts() {
    // The count is fixed on entry, so a component added by a Start waits for the next frame's
    // pass. Indices stay valid if the vector grows meanwhile. Components started here also get
    // their first Update in this same frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i].Get();
        if (c == nullptr || c->started_ || !c->awakened_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
}

void Engine::RunUpdates() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i].Get();
        // A component created since RunStarts has started_ false and is passed over, which keeps
        // Start ahead of the first Update.
        if (c == nullptr || !c->started_ || !c->IsActiveAndEnabled()) continue;
        c->Update();
    }
}

void Engine::RunTimers() {
    const double now = time.time + TIME_SLACK;
    const std::uint64_t frame = time.frameCount;

    // Collected first, removed after, so one removal cannot disturb the walk.
    std::vector<Ref<GameObject>> dueObjects;
    std::erase_if(removals_, [&](TimedRemoval& r) {
        if (!r.object) return true;
        // The frame test makes even a zero delay wait: a removal requested during frame 7 stays in
        // the list in frame 7 and can fall due from frame 8 on.
        if (r.frame >= frame || r.due > now) return false;
        dueObjects.push_back(r.object);
        return true;
    });
    for (Ref<GameObject>& object : dueObjects) {
        // Checked again because an earlier removal in this list may have taken this object with
        // it, as a child or through a removal step.
        if (object) Remove(*object);
    }

    // Due calls are moved out before any runs, so an operation can schedule another call without
    // disturbing this walk. They run in the order they were scheduled, even if a later one was due
    // sooner.
    std::vector<DelayedCall> due;
    std::erase_if(calls_, [&](DelayedCall& call) {
        if (!call.owner) return true;
        if (call.frame >= frame || call.due > now) return false;
        due.push_back(std::move(call));
        return true;
    });
    for (DelayedCall& call : due) {
        // An operation that ran just before may have removed this owner.
        if (call.owner) call.operation();
    }
}

bool Engine::Due(const RunningSequence& entry) const {
    // Allows at most one step per frame in the ordinary pass: a sequence that suspended in frame 7
    // is not looked at again before frame 8, even for a wait of zero seconds.
    if (entry.suspendFrame >= time.frameCount) return false;
    switch (entry.request.kind) {
        case WaitRequest::Kind::NEXT_FRAME:
            return true;
        case WaitRequest::Kind::GAME_SECONDS:
            return time.time + TIME_SLACK >= entry.due;
        case WaitRequest::Kind::REAL_SECONDS:
            return time.realtimeSinceStartup + TIME_SLACK >= entry.due;
        case WaitRequest::Kind::CONDITION:
            // A condition wait without a function counts as met.
            return !entry.request.condition || entry.request.condition();
        case WaitRequest::Kind::END_OF_FRAME:
            // Such waits are resumed by the end-of-frame pass of RunSequences, which does not ask
            // this method.
            return false;
    }
    return false;
}

// Takes the wait that the coroutine left in its promise and turns it into a due time or target
// frame. Called after each step, including the first one, which ran before the engine adopted the
// sequence.
void Engine::Suspend(RunningSequence& entry, bool atEndOfFrame) {
    if (entry.handle.done()) {
        entry.finished = true;
        return;
    }
    entry.request = std::move(entry.handle.promise().request);
    entry.suspendFrame = time.frameCount;
    entry.suspendedAtEndOfFrame = atEndOfFrame;
    if (entry.request.kind == WaitRequest::Kind::GAME_SECONDS) {
        // A wait of 0.5 s begun at game time 2.0 is due at 2.5.
        entry.due = time.time + entry.request.seconds;
    } else if (entry.request.kind == WaitRequest::Kind::REAL_SECONDS) {
        // The clock now, not its reading at the frame start: a wait begun after a long load
        // (or before the first frame) must not count the time that had already passed.
        const double realNow = realClock ? realClock() : time.realtimeSinceStartup;
        entry.due = realNow + entry.request.seconds;
    }
    if (entry.request.kind == WaitRequest::Kind::END_OF_FRAME) {
        // Waiting for the end of the frame from inside that wait means the next frame's end.
        entry.endOfFrame =
            atEndOfFrame ? time.frameCount + 1 : std::max<std::uint64_t>(time.frameCount, 1);
    }
}

void Engine::AdoptSequence(Component& owner, Sequence sequence) {
    // A sequence that ended within its first step has nothing left to resume.
    if (sequence.Done()) return;
    RunningSequence entry;
    // From here the engine holds the handle and must destroy it, which RunSequences or the
    // destructor does.
    entry.handle = sequence.Release();
    entry.owner = Ref<Component>(owner);
    // inEndOfFrame_ tells whether the starting code is itself running in the end-of-frame pass,
    // which decides the target frame of an end-of-frame wait.
    Suspend(entry, inEndOfFrame_);
    sequences_.push_back(std::move(entry));
}

void Engine::RunSequences(bool endOfFrame) {
    inEndOfFrame_ = endOfFrame;
    // Indices, not iterators: a resumed step may start new sequences.
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        RunningSequence& entry = sequences_[i];
        if (entry.finished) continue;
        // The owner is gone, so the sequence ends where it stands, without another step.
        if (!entry.owner) {
            entry.finished = true;
            continue;
        }
        bool due = false;
        if (endOfFrame) {
            due = entry.request.kind == WaitRequest::Kind::END_OF_FRAME &&
                  entry.endOfFrame <= time.frameCount;
        } else {
            due = Due(entry);
        }
        if (!due) continue;
        Sequence::Handle handle = entry.handle;
        handle.resume();
        // The vector may have grown during the resume.
        RunningSequence& after = sequences_[i];
        // If the step stopped its own component's sequences, finished is already set; Suspend
        // leaves it set, and the sweep below frees the coroutine.
        Suspend(after, endOfFrame);
    }
    inEndOfFrame_ = false;
    // Freeing waits until the loop is over, so indices stay stable and no coroutine is destroyed
    // in the middle of its own step.
    for (RunningSequence& entry : sequences_) {
        if (entry.finished && entry.handle) {
            entry.handle.destroy();
            entry.handle = nullptr;
        }
    }
    std::erase_if(sequences_, [](const RunningSequence& e) { return !e.handle; });
}

// Marks the owner's sequences instead of destroying them. A sequence that calls this on itself
// therefore runs on to its next suspension point and is not resumed after that.
void Engine::StopSequences(const Component& owner) {
    for (RunningSequence& entry : sequences_) {
        if (entry.owner.Get() == &owner) entry.finished = true;
    }
    // Freed by the next sequence pass, never while one of them may be running.
    for (RunningSequence& entry : sequences_) {
        if (entry.finished) entry.owner = nullptr;
    }
}

std::size_t Engine::SequenceCount() const {
    return static_cast<std::size_t>(
        std::count_if(sequences_.begin(), sequences_.end(),
                      [](const RunningSequence& e) { return !e.finished && e.owner; }));
}

// The current frame is stored beside the due time so that RunTimers can hold the call back to a
// later frame.
void Engine::ScheduleCall(Component& owner, std::function<void()> operation, double delaySeconds) {
    calls_.push_back(
        {Ref<Component>(owner), time.time + delaySeconds, time.frameCount, std::move(operation)});
}

void Engine::Collect() {
    // Frames in which nothing was removed skip the sweeps over all objects.
    if (!garbage_) return;
    garbage_ = false;
    std::erase_if(components_, [](const Ref<Component>& c) { return !c; });
    std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return !o->Alive(); });
    // A component removed on its own goes too, or an object that lives long would keep
    // every component ever removed from it.
    for (const auto& object : objects_) {
        std::erase_if(object->components_,
                      [](const std::shared_ptr<Component>& c) { return c->removed_; });
    }
}

// --- objects --------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_shared<GameObject>(*this, std::move(name));
    // The reference outlives growth of objects_, since the vector holds pointers to the objects
    // and not the objects themselves.
    GameObject& ref = *object;
    objects_.push_back(std::move(object));
    if (parent) ref.SetParent(parent, false);
    return ref;
}

void Engine::RegisterComponent(Component& component) {
    // The order of this list is the order in which Start and Update run.
    components_.emplace_back(component);
    if (buildDepth_ > 0) {
        pendingCreation_.emplace_back(component);
    } else {
        RunCreation(component);
    }
}

void Engine::RunCreation(Component& c) {
    // An inactive object's component is left unmarked, so ActivityChanged can still run its
    // creation when the object becomes active.
    if (!c.Alive() || c.awakened_ || !c.object_->ActiveInHierarchy()) return;
    c.awakened_ = true;
    c.Awake();
    // Awake may have removed, disabled or deactivated the component, so all is tested again. It
    // may also have switched itself off and on; SetEnabled then already ran OnEnable, and
    // enableCalled_ prevents a second call.
    if (c.Alive() && c.enabled_ && c.object_->ActiveInHierarchy() && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.OnEnable();
    }
}

void Engine::EndBuild() {
    // Scopes nest: leaving an inner one takes the depth from 2 to 1 and leaves the creation steps
    // to the outer scope.
    if (--buildDepth_ > 0) return;
    // Taken out before the walk: an Awake that builds more (Instantiate) runs that build's
    // creation steps when its own scope ends, and never the rest of this list inside itself.
    std::vector<Ref<Component>> batch = std::move(pendingCreation_);
    pendingCreation_.clear();
    for (Ref<Component>& pending : batch) {
        // An earlier Awake in the batch may have removed this component. During this walk the
        // depth is 0, so a component added by an Awake is created at once.
        if (Component* c = pending.Get()) RunCreation(*c);
    }
}

void Engine::ActivityChanged(GameObject& root, bool nowActive) {
    // Snapshot first: an enabled or disabled step may change the tree.
    std::vector<Ref<Component>> affected;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // A child switched off by its own flag was inactive before and stays so, along with
        // everything below it. The root is exempt because its change is the one being reported.
        if (o != &root && !o->active_) continue;
        for (const auto& c : o->components_)
            affected.emplace_back(*c);
        for (GameObject* child : o->children_)
            stack.push_back(child);
    }
    for (Ref<Component>& ref : affected) {
        Component* c = ref.Get();
        if (c == nullptr) continue;
        if (nowActive) {
            if (!c->awakened_) {
                // Inside a build it waits with the others, though it was not pending before.
                if (buildDepth_ == 0) {
                    RunCreation(*c);
                } else {
                    // This may add a component that is already pending; RunCreation ignores the
                    // second entry because awakened_ is set by then.
                    pendingCreation_.emplace_back(*c);
                }
            } else if (c->enabled_ && !c->enableCalled_) {
                c->enableCalled_ = true;
                c->OnEnable();
            }
        } else if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
}

void Engine::Remove(GameObject& object) {
    if (!object.Alive()) return;
    // Unlinked from its parent first, so a surviving parent keeps no pointer to memory that
    // Collect gives up. Links inside the removed subtree can stay, since it goes as a whole.
    if (object.parent_) {
        std::erase(object.parent_->children_, &object);
        object.parent_ = nullptr;
    }
    RemoveTree(object);
}

void Engine::RemoveTree(GameObject& object) {
    // Marked before any step runs, so a step that calls Remove on this object again returns at
    // once.
    object.removed_ = true;
    garbage_ = true;
    for (const auto& c : object.components_)
        RemoveComponentSteps(*c);
    // Copied because a removal step may change the child list. The pointers stay usable, as
    // objects_ holds the children until Collect.
    const std::vector<GameObject*> children = object.children_;
    for (GameObject* child : children) {
        if (child->Alive()) RemoveTree(*child);
    }
}

// Shared by the removal of single components and of whole objects. The mark comes first, so a
// repeated removal from within a step does nothing; OnDisable comes before OnDestroy, and a
// component that never had its Awake gets no OnDestroy.
void Engine::RemoveComponentSteps(Component& c) {
    if (c.removed_) return;
    c.removed_ = true;
    garbage_ = true;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (c.awakened_) c.OnDestroy();
}

void Engine::Remove(Component& component) {
    if (!component.Alive()) return;
    RemoveComponentSteps(component);
}

void Engine::Remove(GameObject& object, double delaySeconds) {
    // Nothing happens to the object yet. If it is removed some other way first, its handle reads
    // absent and RunTimers drops the entry.
    removals_.push_back({Ref<GameObject>(object), time.time + delaySeconds, time.frameCount});
}

void Engine::KeepAcrossLoads(GameObject& object) {
    // LoadSceneNow looks at the keep mark on roots alone, so a marked child would still go with
    // its parent.
    if (object.parent_) object.SetParent(nullptr, true);
    object.keepAcrossLoads_ = true;
}

GameObject* Engine::Find(const std::string& name) const {
    for (const auto& o : objects_) {
        // Removed objects remain in objects_ until Collect, hence the test for being alive.
        if (o->Alive() && o->name == name && o->ActiveInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects_) {
        if (o->Alive() && o->tag == tag && o->ActiveInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Engine::Objects() const {
    std::vector<GameObject*> live;
    for (const auto& o : objects_) {
        if (o->Alive()) live.push_back(o.get());
    }
    return live;
}

// Returns a separate list, so callers can remove roots while walking it.
std::vector<GameObject*> Engine::Roots() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (o->Alive() && o->parent_ == nullptr) roots.push_back(o.get());
    }
    return roots;
}

Camera* Engine::MainCamera() const {
    Camera* first = nullptr;
    for (const auto& o : objects_) {
        if (!o->Alive() || !o->ActiveInHierarchy()) continue;
        if (Camera* camera = o->GetComponent<Camera>()) {
            // A tagged camera wins even when an untagged one was created earlier; the first one
            // found is kept as the fallback.
            if (o->tag == "MainCamera") return camera;
            if (first == nullptr) first = camera;
        }
    }
    return first;
}

// --- templates, resources and scenes ----------------------------------------------

GameObject& Engine::Instantiate(const Template& recipe, Vec3 position, float rotation,
                                GameObject* parent) {
    if (!recipe) {
        log.Error("template '" + recipe.name + "' has no recipe; an empty object stands in");
    }
    // The build scope delays Awake and OnEnable until the copy has its parent, position and
    // rotation. Inside an outer build they wait for that scope's end instead.
    BeginBuild();
    GameObject& root = recipe ? recipe.build(*this) : CreateObject("(missing template)");
    if (parent) root.SetParent(parent, false);
    root.SetPosition(position);
    root.SetRotation(rotation);
    EndBuild();
    return root;
}

void Engine::RegisterResource(const std::string& name, Template recipe) {
    resources_[name] = std::move(recipe);
}

const Template* Engine::LoadResource(const std::string& name) const {
    auto it = resources_.find(name);
    // Map entries do not move when others are added, so the pointer stays valid; registering the
    // same name again replaces the template behind it.
    return it == resources_.end() ? nullptr : &it->second;
}

void Engine::RegisterScene(const std::string& name, SceneRecipe recipe) {
    scenes_[name] = std::move(recipe);
}

void Engine::LoadScene(const std::string& name) {
    // Several requests in one frame leave the last name standing. An unknown name is reported when
    // the load is tried, not here.
    pendingScene_ = name;
}

bool Engine::LoadSceneNow(const std::string& name) {
    auto it = scenes_.find(name);
    // Checked before anything is removed, so an unknown name leaves the current scene as it was.
    if (it == scenes_.end()) {
        log.Error("unknown scene: " + name);
        return false;
    }
    for (GameObject* root : Roots()) {
        // Removal steps of the old scene run here, while ActiveSceneName still gives the old name.
        // When called from Frame, Collect has already run, so the old objects are given up in the
        // next frame's Collect.
        if (!root->keepAcrossLoads_) Remove(*root);
    }
    // Timed removals of objects that survived the load stay in force.
    std::erase_if(removals_, [](const TimedRemoval& r) { return !r.object; });
    activeScene_ = name;
    // The whole scene is built before its first Awake, so creation steps can find objects that the
    // recipe makes later. Their Start steps follow in the next RunStarts.
    BeginBuild();
    it->second(*this);
    EndBuild();
    return true;
}

}  // namespace qv
