#pragma once
// Plays animation clips on its object. Enabling the animator starts its
// first state from the beginning; Play switches to a named state; triggers
// move to the state the trigger names.
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/render/AnimationClip.h"

namespace qv {

class Animator : public Component {
public:
    /// The states by name; the first is played when the animator is enabled.
    std::vector<std::pair<std::string, ClipRef>> states;
    /// Trigger name to the state it starts.
    std::map<std::string, std::string> triggers;

    /// Starts the named state from its beginning; unknown names are ignored with a log line.
    void Play(const std::string& state);
    /// Starts the state the trigger leads to.
    void SetTrigger(const std::string& trigger);
    /// The state playing now; empty when none.
    const std::string& CurrentState() const { return current_; }
    /// Seconds into the current state.
    float Elapsed() const { return elapsed_; }
    /// True while a non-looping state has not reached its end.
    bool Playing() const;
    /// A looping clip keeps its object moving for as long as it is enabled.
    double SecondsUntilDue() const override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    const AnimationClip* Clip(const std::string& state) const;
    std::string current_;
    float elapsed_ = 0.0f;
};

}  // namespace qv
