#pragma once
// Eased movement of objects and eased values over a duration. Tweens advance
// after the sequences of a frame, by that frame's time, and drop themselves
// when the object they belong to is removed.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace qv {

class GameObject;

enum class Ease { LINEAR, OUT_QUAD, IN_OUT_QUAD, OUT_CUBIC, OUT_BACK, IN_BACK };

/// The easing used when a caller names none: quick start, soft landing.
inline constexpr Ease DEFAULT_EASE = Ease::OUT_QUAD;

/// Eased progress for linear progress t in [0, 1].
float ApplyEase(Ease ease, float t);

using TweenId = std::uint64_t;

class Tweens {
public:
    /// Moves the object's world position to the target over the duration (seconds).
    TweenId MoveTo(GameObject& object, Vec3 target, float duration, Ease ease = DEFAULT_EASE);
    /// Moves the object's local y (an interface element's anchored height) to the value.
    TweenId LocalYTo(GameObject& object, float y, float duration, Ease ease = DEFAULT_EASE);
    /// Runs setter(from..to) over the duration; ends early if the owner object is removed.
    TweenId Value(GameObject& owner, float from, float to, float duration,
                  std::function<void(float)> setter, Ease ease = DEFAULT_EASE);
    /// Stops every tween of the object where it stands.
    void Cancel(GameObject& object);
    void Cancel(TweenId id);
    bool Running(TweenId id) const;
    std::size_t Count() const { return tweens_.size(); }

    /// Advances every tween by the frame time; the engine calls it once per frame.
    void Step(float deltaTime);
    void Clear() { tweens_.clear(); }

private:
    struct Entry {
        TweenId id;
        Ref<GameObject> owner;
        double elapsed = 0.0;  // a sum of frame times; float would drift below the duration
        float duration = 0.0f;
        Ease ease = DEFAULT_EASE;
        std::function<void(float)> apply;  // eased progress 0..1
    };
    std::vector<Entry> tweens_;
    TweenId nextId_ = 1;
};

}  // namespace qv
