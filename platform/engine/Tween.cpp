/*
 * Runs eased changes over time: a tween is a setter fed with eased progress, held in tweens_ with
 * a reference to its owner. MoveTo and LocalYTo are built on Value, and Step advances the list
 * through Advance, which hands a finished tween's completion to landed_. RunCompletions calls
 * those completions in a later frame, by way of completing_ so that Cancel can still reach them.
 * The frame number decides both when a completion is due and whether Step passes over a tween that
 * StepAtOnce has already moved.
 */
#include "platform/engine/Tween.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace qv {

namespace {
// Same slack as the engine's timers: six 1/60 s frames make 0.1 s.
constexpr double TIME_SLACK = 1e-6;
}  // namespace

float ApplyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::LINEAR:
            return t;
        case Ease::OUT_QUAD:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::IN_OUT_QUAD:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::OUT_CUBIC: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        // Passes the end and comes back: t = 0.5 gives about 1.088, so setters see values beyond
        // the target.
        case Ease::OUT_BACK: {
            const float c1 = 1.70158f;
            const float u = t - 1.0f;
            return 1.0f + (c1 + 1.0f) * u * u * u + c1 * u * u;
        }
        case Ease::IN_BACK: {
            // Pulls back a little before it leaves: the panels' slide-out.
            const float c1 = 1.70158f;
            if (t >= 1.0f) return 1.0f;  // the float sum misses 1 by an ulp
            return (c1 + 1.0f) * t * t * t - c1 * t * t;
        }
    }
    return t;
}

TweenId Tweens::MoveTo(GameObject& object, Vec3 target, float duration, Ease ease) {
    // The start is read once, here. The bare pointer is used only after Step or StepAtOnce has
    // found the owner alive.
    const Vec3 from = object.Position();
    GameObject* raw = &object;
    return Value(
        object, 0.0f, 1.0f, duration,
        [raw, from, target](float p) { raw->SetPosition(from + (target - from) * p); }, ease);
}

TweenId Tweens::LocalYTo(GameObject& object, float y, float duration, Ease ease) {
    const Vec3 from = object.LocalPosition();
    GameObject* raw = &object;
    return Value(
        object, from.y, y, duration,
        [raw, from](float v) {
            raw->SetLocalPosition({from.x, v, from.z});
        },
        ease);
}

TweenId Tweens::Value(GameObject& owner, float from, float to, float duration,
                      std::function<void(float)> setter, Ease ease) {
    const TweenId id = nextId_++;
    tweens_.push_back(
        {id, Ref<GameObject>(owner), 0.0, duration, ease,
         [from, to, setter = std::move(setter)](float p) { setter(from + (to - from) * p); },
         nullptr});
    return id;
}

void Tweens::OnComplete(TweenId id, std::function<void()> done) {
    // Only tweens still in tweens_ are searched: once one has landed, its id matches nothing and
    // the operation is dropped.
    for (Entry& entry : tweens_) {
        if (entry.id == id) entry.done = std::move(done);
    }
}

void Tweens::Cancel(GameObject& object) {
    std::erase_if(tweens_, [&](const Entry& e) { return e.owner.Get() == &object; });
    std::erase_if(landed_, [&](const Landed& l) { return l.owner.Get() == &object; });
    // RunCompletions may be walking this list by index, so entries are emptied rather than erased.
    for (Landed& l : completing_) {
        if (l.owner.Get() == &object) l.done = nullptr;
    }
}

void Tweens::Cancel(TweenId id) {
    std::erase_if(tweens_, [id](const Entry& e) { return e.id == id; });
    std::erase_if(landed_, [id](const Landed& l) { return l.id == id; });
    for (Landed& l : completing_) {
        if (l.id == id) l.done = nullptr;
    }
}

bool Tweens::Running(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [id](const Entry& e) { return e.id == id; });
}

bool Tweens::Advance(Entry& entry, float deltaTime) {
    entry.elapsed += deltaTime;
    // The frame that reaches the duration lands exactly on the end, even when the sum of
    // frame times comes out a hair short of it.
    const bool done = entry.elapsed + TIME_SLACK >= entry.duration;
    // A zero duration counts as done at once, so it never reaches the division.
    const float t = done ? 1.0f : static_cast<float>(entry.elapsed / entry.duration);
    entry.apply(ApplyEase(entry.ease, t));
    if (done && entry.done)
        landed_.push_back({entry.id, entry.owner, std::move(entry.done), frame_});
    return done;
}

void Tweens::StepAtOnce(TweenId id, float deltaTime) {
    auto it =
        std::find_if(tweens_.begin(), tweens_.end(), [id](const Entry& e) { return e.id == id; });
    if (it == tweens_.end() || !it->owner) return;
    // Taken out of the list first, since the setter may start tweens and so move the list's
    // storage.
    Entry entry = std::move(*it);
    tweens_.erase(it);
    if (Advance(entry, deltaTime)) return;
    // If this frame's Step is still to come, it must pass this tween over or the frame would count
    // twice; otherwise 0 means nothing to skip.
    entry.skipFrame = stepped_ ? 0 : frame_;
    tweens_.push_back(std::move(entry));
}

void Tweens::Step(float deltaTime) {
    // A setter may start new tweens; those begin with the next frame.
    std::vector<Entry> running = std::move(tweens_);
    tweens_.clear();
    std::vector<Entry> kept;
    kept.reserve(running.size());
    for (Entry& entry : running) {
        if (!entry.owner) continue;
        // 0 means no skip, and frame_ is also 0 before the first BeginFrame, so that match is
        // ruled out.
        if (entry.skipFrame == frame_ && frame_ != 0) {
            entry.skipFrame = 0;
            kept.push_back(std::move(entry));
            continue;
        }
        if (!Advance(entry, deltaTime)) kept.push_back(std::move(entry));
    }
    // Tweens started by setters during the loop wait in tweens_; they go behind the survivors, not
    // yet advanced.
    kept.insert(kept.end(), std::make_move_iterator(tweens_.begin()),
                std::make_move_iterator(tweens_.end()));
    tweens_ = std::move(kept);
    stepped_ = true;
}

void Tweens::RunCompletions() {
    // Taken out first: a completion may start tweens that land at once, or cancel one whose
    // completion is due in this same pass (Cancel looks here too).
    completing_.clear();
    std::vector<Landed> later;
    for (Landed& landed : landed_) {
        (landed.frame < frame_ ? completing_ : later).push_back(std::move(landed));
    }
    landed_ = std::move(later);
    for (std::size_t i = 0; i < completing_.size(); ++i) {
        if (!completing_[i].owner || !completing_[i].done) continue;
        // Held in a local so that the function outlives its own call even if it calls Clear, which
        // empties completing_ and so ends the loop.
        const std::function<void()> done = std::move(completing_[i].done);
        completing_[i].done = nullptr;
        done();
    }
    completing_.clear();
}

}  // namespace qv
