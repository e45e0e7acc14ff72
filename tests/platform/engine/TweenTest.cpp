// Tweens: eased progress, arrival exactly at the duration, and ending with their object.
#include "platform/engine/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::CallbackRenderer;
using test::EngineFixture;
using test::Near;
using test::Probe;

// The list is kept by hand, so an ease added to the enum is tested here only once it is added to
// this array too.
const Ease ALL_EASES[] = {Ease::LINEAR,    Ease::OUT_QUAD, Ease::IN_OUT_QUAD,
                          Ease::OUT_CUBIC, Ease::OUT_BACK, Ease::IN_BACK};

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsOutside) {
    for (Ease ease : ALL_EASES) {
        SCOPED_TRACE(static_cast<int>(ease));
        // The ends are compared exactly, without a tolerance, because the tween tests below expect
        // an object to stand precisely on its target.
        EXPECT_EQ(ApplyEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(ApplyEase(ease, 1.0f), 1.0f);
        EXPECT_EQ(ApplyEase(ease, -0.5f), 0.0f);
        EXPECT_EQ(ApplyEase(ease, 3.0f), 1.0f);
    }
}

// The expected values follow from the curves: OUT_QUAD at 0.5 is 1 - 0.5 * 0.5 = 0.75, IN_OUT_QUAD
// at 0.25 is 2 * 0.25 * 0.25 = 0.125, and OUT_CUBIC at 0.5 is 1 - 0.125 = 0.875.
TEST(EaseTest, EasesHaveTheirShape) {
    EXPECT_FLOAT_EQ(ApplyEase(Ease::LINEAR, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(ApplyEase(Ease::OUT_QUAD, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(ApplyEase(Ease::IN_OUT_QUAD, 0.25f), 0.125f);
    EXPECT_FLOAT_EQ(ApplyEase(Ease::IN_OUT_QUAD, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ApplyEase(Ease::IN_OUT_QUAD, 0.75f), 0.875f);
    EXPECT_FLOAT_EQ(ApplyEase(Ease::OUT_CUBIC, 0.5f), 0.875f);
    // Only the time is clamped, not the result: both BACK eases leave 0..1 on the way, so a setter
    // must cope with values outside its start and end.
    EXPECT_GT(ApplyEase(Ease::OUT_BACK, 0.8f), 1.0f) << "overshoots before settling";
    EXPECT_LT(ApplyEase(Ease::IN_BACK, 0.2f), 0.0f) << "pulls back before it leaves";
    EXPECT_EQ(DEFAULT_EASE, Ease::OUT_QUAD);
}

class TweenTest : public EngineFixture {};

TEST_F(TweenTest, MoveToArrivesExactlyAtTheDurationEasedOnTheWay) {
    struct Case {
        float duration;
        int frames;
    };
    // Each frame count is the duration times 60. Values such as 0.3 and 0.1 have no exact binary
    // form, so summed frame times can miss them by a rounding error, and the tween must still end
    // on frame 18 or 6, neither earlier nor later.
    for (const Case& c :
         {Case{0.5f, 30}, Case{0.25f, 15}, Case{1.0f, 60}, Case{0.3f, 18}, Case{0.1f, 6}}) {
        SCOPED_TRACE(c.duration);
        GameObject& object = engine.CreateObject("mover");
        const Vec3 from{1.0f, 2.0f, 0.0f};
        const Vec3 to{5.0f, -2.0f, 1.0f};
        object.SetPosition(from);
        const TweenId id = engine.tweens.MoveTo(object, to, c.duration);
        // Stops one frame short, since the tween must still be running there. With 6 frames, frame
        // 3 gives t = 0.5 and p = 0.75, so x is 1 + 4 * 0.75 = 4.
        for (int frame = 1; frame < c.frames; ++frame) {
            Run(1);
            const float t = static_cast<float>(frame) / static_cast<float>(c.frames);
            const float p = ApplyEase(Ease::OUT_QUAD, t);
            ASSERT_TRUE(Near(object.Position(), from + (to - from) * p, 1e-3f)) << frame;
            ASSERT_TRUE(engine.tweens.Running(id)) << frame;
        }
        Run(1);
        EXPECT_EQ(object.Position(), to);
        EXPECT_FALSE(engine.tweens.Running(id));
        // Moving the object back shows whether anything still writes to it: a tween that was still
        // active would pull it to the target again.
        object.SetPosition(from);
        Run(3);
        EXPECT_EQ(object.Position(), from) << "a finished tween lets go";
        engine.Remove(object);
    }
}

TEST_F(TweenTest, HalfwayThroughTheDefaultEaseIsThreeQuartersOfTheWay) {
    GameObject& object = engine.CreateObject("mover");
    engine.tweens.MoveTo(object, {4.0f, 0.0f, 0.0f}, 1.0f);
    // 30 of 60 frames give t = 0.5, which OUT_QUAD turns into 0.75, and 0.75 * 4 = 3. No ease is
    // passed, so this also pins the default of MoveTo.
    Run(30);
    EXPECT_NEAR(object.Position().x, 3.0f, 1e-3f);
}

TEST_F(TweenTest, MoveToWorksInWorldSpaceUnderAParent) {
    GameObject& parent = engine.CreateObject("parent");
    parent.SetPosition({10.0f, 0.0f, 0.0f});
    // With the parent both shifted and turned, a target mistaken for a local position would end
    // far from (0, 3, 0), so the two spaces can't be confused unnoticed.
    parent.SetRotation(90.0f);
    GameObject& child = engine.CreateObject("child", &parent);
    engine.tweens.MoveTo(child, {0.0f, 3.0f, 0.0f}, 0.2f, Ease::LINEAR);
    Run(12);
    EXPECT_TRUE(Near(child.Position(), {0.0f, 3.0f, 0.0f}));
}

TEST_F(TweenTest, TweenIsDroppedWhenItsObjectIsRemoved) {
    GameObject& object = engine.CreateObject("mover");
    GameObject& other = engine.CreateObject("other");
    int calls = 0;
    const TweenId moving = engine.tweens.MoveTo(object, {9.0f, 0.0f, 0.0f}, 1.0f);
    // The setter never touches the object, which is here only as the owner whose removal must end
    // the tween.
    const TweenId counting = engine.tweens.Value(object, 0.0f, 1.0f, 1.0f, [&](float) { ++calls; });
    const TweenId kept = engine.tweens.MoveTo(other, {9.0f, 0.0f, 0.0f}, 1.0f);
    Run(3);
    // One call a frame and none on creation. The count must then stay at 3 after the removal,
    // although most of the second is still to run.
    ASSERT_EQ(calls, 3);
    engine.Remove(object);
    Run(3);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(engine.tweens.Running(moving));
    EXPECT_FALSE(engine.tweens.Running(counting));
    EXPECT_TRUE(engine.tweens.Running(kept));
    EXPECT_EQ(engine.tweens.Count(), 1u);
}

TEST_F(TweenTest, ValueRunsFromStartToEndThroughItsEase) {
    GameObject& owner = engine.CreateObject("owner");
    std::vector<float> values;
    engine.tweens.Value(
        owner, 10.0f, 20.0f, 0.1f, [&](float v) { values.push_back(v); }, Ease::LINEAR);
    // Four frames more than the 6 that 0.1 s takes: exactly 6 values means the setter is called
    // neither on creation nor after the end.
    Run(10);
    ASSERT_EQ(values.size(), 6u);
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        EXPECT_LT(values[i], values[i + 1]);
    // The third of six steps is halfway, 10 + 10 * 0.5 = 15. The last value has to be exactly 20.
    EXPECT_NEAR(values[2], 15.0f, 1e-3f);
    EXPECT_EQ(values.back(), 20.0f);
}

TEST_F(TweenTest, LocalYToMovesOnlyTheLocalHeightUnderItsParent) {
    GameObject& parent = engine.CreateObject("canvas");
    parent.SetPosition({100.0f, 50.0f, 0.0f});
    GameObject& panel = engine.CreateObject("panel", &parent);
    panel.SetLocalPosition({12.0f, -20.0f, 3.0f});
    engine.tweens.LocalYTo(panel, -300.0f, 0.2f);
    Run(12);
    // Only y may differ from the start. The extra parentheses keep the commas inside the braces
    // from splitting the macro's arguments.
    EXPECT_EQ(panel.LocalPosition(), (Vec3{12.0f, -300.0f, 3.0f}));
}

TEST_F(TweenTest, CancelStopsWhereItStands) {
    GameObject& a = engine.CreateObject("a");
    GameObject& b = engine.CreateObject("b");
    const TweenId byId = engine.tweens.MoveTo(a, {6.0f, 0.0f, 0.0f}, 1.0f);
    engine.tweens.MoveTo(b, {6.0f, 0.0f, 0.0f}, 1.0f);
    // A second tween on the same object, so that cancelling by object has more than one to clear;
    // the final count of 0 would expose a leftover.
    engine.tweens.MoveTo(b, {0.0f, 6.0f, 0.0f}, 1.0f);
    Run(10);
    engine.tweens.Cancel(byId);
    engine.tweens.Cancel(b);
    const Vec3 aAt = a.Position();
    const Vec3 bAt = b.Position();
    Run(10);
    EXPECT_EQ(a.Position(), aAt);
    EXPECT_EQ(b.Position(), bAt);
    EXPECT_EQ(engine.tweens.Count(), 0u);
}

TEST_F(TweenTest, TweenStartedBySetterBeginsWithTheNextFrame) {
    GameObject& owner = engine.CreateObject("owner");
    std::vector<float> inner;
    bool started = false;
    engine.tweens.Value(owner, 0.0f, 1.0f, 1.0f, [&](float) {
        // The outer setter runs once a frame, so without this guard each call would start another
        // inner tween and the count of values would be wrong.
        if (started) return;
        started = true;
        engine.tweens.Value(
            owner, 0.0f, 1.0f, 0.05f, [&](float v) { inner.push_back(v); }, Ease::LINEAR);
    });
    Run(1);
    // The inner tween was created while the tweens were being stepped, and must not get a step in
    // that same frame. Its 0.05 s then take the next 3 frames.
    EXPECT_TRUE(inner.empty());
    Run(3);
    ASSERT_EQ(inner.size(), 3u);
    EXPECT_EQ(inner.back(), 1.0f);
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndInTheNextStep) {
    GameObject& object = engine.CreateObject("mover");
    engine.tweens.MoveTo(object, {2.0f, 2.0f, 0.0f}, 0.0f);
    // There is no duration to divide the elapsed time by, yet a single frame must both place the
    // object and drop the tween.
    Run(1);
    EXPECT_EQ(object.Position(), (Vec3{2.0f, 2.0f, 0.0f}));
    EXPECT_EQ(engine.tweens.Count(), 0u);
}

// --- completions and the first step at once -------------------------------------

// The shape of a hand-made slide: a step at once, one a frame, and the end noted
// in the frame after the one that reached it. Play's turn handshake was built on
// this timing, so a tween with a completion has to keep it to the frame.
Sequence ReferenceSlide(Engine& engine, float duration, float* progress, bool* done) {
    float t = 0.0f;
    for (;;) {
        // Checked before stepping, so the pass that reaches the duration only sets progress, and
        // done follows when the sequence resumes a frame later.
        if (!(t < duration)) {
            *done = true;
            co_return;
        }
        // Time is added before the progress is computed, so the first value is already one frame
        // in: for 0.1 s, t / duration is 1/6 and not 0.
        t += engine.time.deltaTime;
        *progress = ApplyEase(DEFAULT_EASE, std::min(1.0f, t / duration));
        co_await NextFrame();
    }
}

// Both sides are captured at the same moment, so a tween that is a single frame early or late
// shows up as a difference.
struct Sighting {
    std::uint64_t frame;
    const char* where;  // "update" (what the next component step sees) or "draw"
    float reference;
    float tween;
    bool referenceDone;
    bool tweenDone;
};

class TweenCompletionTest : public EngineFixture {
protected:
    // Starts the reference and the tween in the same call, so both see the same deltaTime. The
    // completion is attached before StepAtOnce because a tween one frame long already lands in
    // that step.
    void StartBoth(Probe& starter, GameObject& owner, float duration) {
        starter.StartSequence(ReferenceSlide(engine, duration, &reference, &referenceDone));
        const TweenId id = engine.tweens.Value(
            owner, 0.0f, 1.0f, duration, [this](float p) { tween = p; }, DEFAULT_EASE);
        engine.tweens.OnComplete(id, [this] { tweenDone = true; });
        engine.tweens.StepAtOnce(id, engine.time.deltaTime);
    }
    void Watch(Probe& watcher) {
        watcher.onUpdate = [this](Probe&) { Note("update"); };
        engine.SetRenderer(&renderer);
    }
    void Note(const char* where) {
        sightings.push_back({FrameCount(), where, reference, tween, referenceDone, tweenDone});
    }

    float reference = 0.0f;
    float tween = 0.0f;
    bool referenceDone = false;
    bool tweenDone = false;
    std::vector<Sighting> sightings;
    CallbackRenderer renderer{[this](Engine&) { Note("draw"); }};
};

TEST_F(TweenCompletionTest, AStepAtOnceAndACompletionKeepAHandMadeSlidesFrames) {
    enum class From { BETWEEN_FRAMES, AN_UPDATE, A_SEQUENCE_STEP, A_COMPLETION };
    struct Case {
        const char* name;
        From from;
        float duration;
    };
    const Case cases[] = {{"between frames", From::BETWEEN_FRAMES, 0.1f},
                          {"an update", From::AN_UPDATE, 0.1f},
                          {"an update, longer", From::AN_UPDATE, 0.3f},
                          {"an update, one frame long", From::AN_UPDATE, 1.0f / 60.0f},
                          {"a sequence step", From::A_SEQUENCE_STEP, 0.1f},
                          {"a completion", From::A_COMPLETION, 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reference = tween = 0.0f;
        referenceDone = tweenDone = false;
        sightings.clear();
        GameObject& owner = engine.CreateObject("owner");
        Probe& starter = NewProbe("starter");
        Probe& watcher = NewProbe("watcher");
        Run(2);
        Watch(watcher);
        // The coming frame. onUpdate runs in each frame, and comparing with this number makes it
        // start the pair just once.
        const std::uint64_t at = FrameCount() + 1;
        // Holds starter and owner by reference, which is sound only because the frames that call
        // it run within this pass of the loop.
        auto start = [&, duration = c.duration] { StartBoth(starter, owner, duration); };
        switch (c.from) {
            case From::BETWEEN_FRAMES:
                start();
                break;
            case From::AN_UPDATE:
                starter.onUpdate = [&, at](Probe&) {
                    if (FrameCount() == at) start();
                };
                break;
            case From::A_SEQUENCE_STEP:
                // The callable is passed as a parameter and not captured: parameters are copied
                // into the coroutine's frame, while the lambda object itself is gone before the
                // sequence resumes.
                starter.StartSequence([](std::function<void()> go) -> Sequence {
                    co_await NextFrame();
                    go();
                }(start));
                break;
            case From::A_COMPLETION: {
                const TweenId first = engine.tweens.Value(owner, 0.0f, 1.0f, 0.05f, [](float) {});
                engine.tweens.OnComplete(first, start);
                break;
            }
        }
        // Enough for the longest case: 3 frames of the first tween, 18 of the slide and a few for
        // the completions.
        Run(40);
        ASSERT_TRUE(referenceDone);
        EXPECT_TRUE(tweenDone);
        for (const Sighting& seen : sightings) {
            SCOPED_TRACE(std::string(seen.where) + " of frame " + std::to_string(seen.frame));
            EXPECT_NEAR(seen.tween, seen.reference, 1e-5f);
            EXPECT_EQ(seen.tweenDone, seen.referenceDone);
        }
        // The callbacks refer to locals of this pass, and the renderer would record the next
        // case's warm-up frames, so both are detached before the objects go.
        starter.onUpdate = nullptr;
        watcher.onUpdate = nullptr;
        engine.SetRenderer(nullptr);
        engine.Remove(owner);
        engine.Remove(starter.Object());
        engine.Remove(watcher.Object());
    }
}

TEST_F(TweenCompletionTest, ALandedTweenWhoseOwnerGoesOrThatIsCancelledNeverCompletes) {
    struct Case {
        const char* name;
        bool byEarlierCompletion;  // a completion due just before it cancels it
        std::function<void(Engine&, GameObject&, TweenId)> end;
    };
    const auto nothing = [](Engine&, GameObject&, TweenId) {};
    const Case cases[] = {
        {"owner removed", false, [](Engine& e, GameObject& o, TweenId) { e.Remove(o); }},
        {"cancelled by id", false, [](Engine& e, GameObject&, TweenId id) { e.tweens.Cancel(id); }},
        {"cancelled by object", false,
         [](Engine& e, GameObject& o, TweenId) { e.tweens.Cancel(o); }},
        {"cancelled by an earlier completion", true, nothing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& owner = engine.CreateObject("owner");
        // Tells after the frames whether the owner still exists, so the case that removed it
        // doesn't remove it twice.
        const Ref<GameObject> kept(owner);
        int completions = 0;
        float last = 0.0f;
        // Declared ahead of the tween because the earlier completion captures it by reference; it
        // reads the real id only when it runs, after the assignment below.
        TweenId id = 0;
        if (c.byEarlierCompletion) {
            const TweenId earlier = engine.tweens.Value(owner, 0.0f, 1.0f, 0.0f, [](float) {});
            engine.tweens.OnComplete(earlier, [this, &id] { engine.tweens.Cancel(id); });
            engine.tweens.StepAtOnce(earlier, 0.0f);
        }
        // Landing at once, between frames: due in the next frame.
        id = engine.tweens.Value(
            owner, 0.0f, 1.0f, 0.0f, [&](float p) { last = p; }, Ease::LINEAR);
        engine.tweens.OnComplete(id, [&] { ++completions; });
        engine.tweens.StepAtOnce(id, engine.time.deltaTime);
        // The setter has already reached the end without a frame having run, so only the
        // completion is outstanding when the case ends the tween.
        EXPECT_EQ(last, 1.0f);
        c.end(engine, owner, id);
        Run(3);
        EXPECT_EQ(completions, 0);
        if (kept) engine.Remove(*kept);
    }
}

}  // namespace
}  // namespace qv
