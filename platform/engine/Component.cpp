/*
 * Answers state queries from the component's own flags and its object, and hands sequences and
 * delayed calls to the engine, which stores them with this component as owner.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"

namespace qv {

double Component::SecondsUntilDue() const {
    return NEVER_DUE;
}

Engine& Component::GetEngine() const {
    return object_->GetEngine();
}

bool Component::Alive() const {
    return !removed_ && object_ != nullptr && object_->Alive();
}

bool Component::IsActiveAndEnabled() const {
    return Alive() && enabled_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    // A removed component keeps its last flag and gets no more steps from here.
    if (enabled_ == enabled || !Alive()) return;
    enabled_ = enabled;
    // Before Awake, or under an inactive object, just the flag changes; RunCreation or
    // ActivityChanged reads it later and runs OnEnable then.
    if (!awakened_ || !object_->ActiveInHierarchy()) return;
    if (enabled && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

void Component::StartSequence(Sequence sequence) {
    if (!Alive()) return;
    GetEngine().AdoptSequence(*this, std::move(sequence));
}

void Component::StopAllSequences() {
    GetEngine().StopSequences(*this);
}

void Component::Invoke(std::function<void()> operation, double delaySeconds) {
    if (!Alive()) return;
    GetEngine().ScheduleCall(*this, std::move(operation), delaySeconds);
}

}  // namespace qv
