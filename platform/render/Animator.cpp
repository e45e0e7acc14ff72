/*
 * Keeps one current state and its elapsed time: Play, reached directly, by a trigger or on
 * enabling, resets both and applies the first pose at once, and Update then adds frame time and
 * samples the clip.
 */
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace qv {

const AnimationClip* Animator::Clip(const std::string& state) const {
    for (const auto& [name, clip] : states) {
        if (name == state) return clip.get();
    }
    return nullptr;
}

void Animator::Play(const std::string& state) {
    const AnimationClip* clip = Clip(state);
    if (clip == nullptr) {
        GetEngine().log.Debug("animator on " + Object().name + " has no state " + state);
        return;
    }
    current_ = state;
    elapsed_ = 0.0f;
    if (clip->sample) clip->sample(Object(), 0.0f);
}

void Animator::SetTrigger(const std::string& trigger) {
    auto it = triggers.find(trigger);
    if (it != triggers.end()) Play(it->second);
}

bool Animator::Playing() const {
    const AnimationClip* clip = Clip(current_);
    return clip != nullptr && (clip->loop || elapsed_ < clip->length);
}

double Animator::SecondsUntilDue() const {
    const AnimationClip* clip = Clip(current_);
    // Due at once while poses remain to be applied; a finished clip already shows its last one.
    return clip != nullptr && clip->sample && Playing() ? 0.0 : NEVER_DUE;
}

void Animator::OnEnable() {
    if (!states.empty()) Play(states.front().first);
}

void Animator::Update() {
    const AnimationClip* clip = Clip(current_);
    if (clip == nullptr || !clip->sample) return;
    elapsed_ += GetEngine().time.deltaTime;
    float t = elapsed_;
    // 5 s into a 2 s loop gives t = 1. A loop of length 0 takes the other branch, as fmod by 0 is
    // NaN.
    if (clip->loop && clip->length > 0.0f) {
        t = std::fmod(elapsed_, clip->length);
    } else {
        t = std::min(elapsed_, clip->length);
    }
    clip->sample(Object(), t);
}

}  // namespace qv
