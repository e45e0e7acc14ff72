#pragma once
// Eased movement of objects and eased values over a duration. Tweens advance
// after the sequences of a frame, by that frame's time, and drop themselves
// when the object they belong to is removed. A tween's completion runs in the
// frame after the one that reached the end, with that frame's sequences: the
// end is drawn once before anything reacts to it, as with a sequence that
// moves, waits for the next frame and then finishes.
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
    /// Runs the operation once the tween has landed, in the next frame's sequence step. A
    /// tween cancelled, or whose owner is removed before then, never completes.
    void OnComplete(TweenId id, std::function<void()> done);
    /// Takes the tween's first step now, by the given frame time, as a sequence's first step
    /// runs when it starts; the frame under way then leaves it alone. Set the completion first.
    void StepAtOnce(TweenId id, float deltaTime);
    /// Stops every tween of the object where it stands.
    void Cancel(GameObject& object);
    void Cancel(TweenId id);
    bool Running(TweenId id) const;
    std::size_t Count() const { return tweens_.size(); }
    /// A tween has landed and its completion waits for the next frame.
    bool CompletionsDue() const { return !landed_.empty(); }

    /// The engine calls it as each frame begins, before anything of the frame runs.
    void BeginFrame() {
        ++frame_;
        stepped_ = false;
    }
    /// Advances every tween by the frame time; the engine calls it once per frame.
    void Step(float deltaTime);
    /// Runs the completions of the tweens that landed in an earlier frame; the engine calls it
    /// once per frame, just before the sequences.
    void RunCompletions();
    void Clear() {
        tweens_.clear();
        landed_.clear();
        completing_.clear();
    }

private:
    struct Entry {
        TweenId id;
        Ref<GameObject> owner;
        double elapsed = 0.0;  // a sum of frame times; float would drift below the duration
        float duration = 0.0f;
        Ease ease = DEFAULT_EASE;
        std::function<void(float)> apply;  // eased progress 0..1
        std::function<void()> done;
        std::uint64_t skipFrame = 0;  // stepped at once during this frame, before its Step
    };
    struct Landed {
        TweenId id;
        Ref<GameObject> owner;
        std::function<void()> done;
        std::uint64_t frame;  // when it landed; completes in a later frame
    };
    /// Adds the frame time and applies the progress; true when the tween has landed.
    bool Advance(Entry& entry, float deltaTime);
    std::vector<Entry> tweens_;
    std::vector<Landed> landed_;      // reached their end; completions due next frame
    std::vector<Landed> completing_;  // the completions of the pass under way
    TweenId nextId_ = 1;
    std::uint64_t frame_ = 0;  // the frame under way, or the last one run
    bool stepped_ = true;      // this frame's Step has run (true between frames)
};

}  // namespace qv
