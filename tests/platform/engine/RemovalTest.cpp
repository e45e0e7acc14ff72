// Removing objects at once and after a delay: what reads absent when, when the
// memory goes, and where a timed removal falls against the other timers.
#include <gtest/gtest.h>

#include <ostream>

#include <memory>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::CallbackRenderer;
using test::EngineFixture;
using test::Probe;
using ::testing::ElementsAre;

class RemovalTest : public EngineFixture {};

TEST_F(RemovalTest, RemoveReadsAbsentAtOnceDetachesAndFreesAtTheEndOfTheFrame) {
    GameObject& parent = engine.CreateObject("parent");
    Probe& probe = NewProbe("child", &parent);
    GameObject& child = probe.Object();
    Ref<GameObject> childRef(child);
    Ref<Probe> probeRef(probe);
    // A weak_ptr tells when the memory is really freed, whereas the Refs above tell when the
    // object counts as removed. The test needs both, as the two moments differ.
    std::weak_ptr<GameObject> memory = child.weak_from_this();

    engine.Remove(child);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(childRef.Get(), nullptr);
    // Removal cuts the link on both sides at once: the parent has no child left and the child no
    // parent.
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(child.Parent(), nullptr);
    // Lookups by name and by type skip the object although its memory still exists.
    EXPECT_EQ(engine.Find("child"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), nullptr);
    EXPECT_FALSE(memory.expired()) << "freed only at the end of the frame";

    Run(1);
    EXPECT_TRUE(memory.expired());
    // The parent is what remains; the removed child has left the object list.
    EXPECT_EQ(engine.Objects().size(), 1u);
}

TEST_F(RemovalTest, ObjectRemovedDuringAFrameStaysInMemoryUntilThatFrameEnds) {
    Probe& probe = NewProbe("self");
    std::weak_ptr<GameObject> memory = probe.Object().weak_from_this();
    // The probe removes its own object while its Update is running, so freeing it at once would
    // pull the memory from under the call.
    probe.onUpdate = [this](Probe& self) { engine.Remove(self.Object()); };
    bool aliveAtDraw = false;
    // Samples the memory at the draw, which lies between the updates and the end of the frame.
    CallbackRenderer renderer([&](Engine&) { aliveAtDraw = !memory.expired(); });
    engine.SetRenderer(&renderer);

    Run(1);
    EXPECT_TRUE(aliveAtDraw);
    EXPECT_TRUE(memory.expired());
    // The renderer is a local of this test while the engine belongs to the fixture, so the engine
    // must let go of the pointer first.
    engine.SetRenderer(nullptr);
}

// Removing a component follows the same two stages as removing an object, but the object stays
// alive with an empty component list.
TEST_F(RemovalTest, RemovedComponentIsFreedAtTheEndOfTheFrameWhileItsObjectLives) {
    GameObject& object = engine.CreateObject("object");
    Probe& gone = AddProbe(object, "gone");
    std::weak_ptr<Component> memory = gone.weak_from_this();
    engine.Remove(gone);
    EXPECT_FALSE(memory.expired());
    Run(1);
    EXPECT_TRUE(memory.expired());
    EXPECT_TRUE(object.Alive());
    EXPECT_TRUE(object.Components().empty());
}

TEST_F(RemovalTest, RemovingTwiceRunsTheStepsOnce) {
    Probe& probe = NewProbe("p");
    engine.Remove(probe.Object());
    engine.Remove(probe.Object());
    // The component went with its object, so removing it by itself must not run its steps again
    // either.
    engine.Remove(probe);
    EXPECT_EQ(journal.Count("p.OnDestroy"), 1u);
    EXPECT_EQ(journal.Count("p.OnDisable"), 1u);
}

struct DelayCase {
    float frameTime;
    double delay;
    // Counts the frames run after the call to Remove, the one in which the object goes included.
    int framesUntilGone;
};
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(const DelayCase& c, std::ostream* os) {
    *os << c.delay << " s";
}

class DelayedRemovalTest : public EngineFixture, public ::testing::WithParamInterface<DelayCase> {};

// With frames of 1/60 s a delay of 0.1 s takes 6 frames: after five, about 0.083 s have passed and
// the object must still be there. With frames of 0.25 s a delay of 0.3 s takes 2.
TEST_P(DelayedRemovalTest, HappensInTheFirstFrameAtLeastTheDelayLater) {
    const DelayCase c = GetParam();
    backend.frameTime = c.frameTime;
    Run(3);  // start from the middle of a run, not from time zero
    GameObject& object = engine.CreateObject("doomed");
    Ref<GameObject> ref(object);
    engine.Remove(object, c.delay);
    // Runs one frame fewer than the wait needs. When framesUntilGone is 1 the loop is skipped, and
    // the single frame below has to remove the object.
    for (int frame = 1; frame < c.framesUntilGone; ++frame) {
        Run(1);
        ASSERT_TRUE(ref) << "removed early, after " << frame << " frames";
    }
    Run(1);
    EXPECT_FALSE(ref) << "still there after " << c.framesUntilGone << " frames";
}

INSTANTIATE_TEST_SUITE_P(
    Delays, DelayedRemovalTest,
    ::testing::Values(DelayCase{1.0f / 60.0f, 0.0, 1}, DelayCase{1.0f / 60.0f, 1.0 / 60.0, 1},
                      DelayCase{1.0f / 60.0f, 0.1, 6}, DelayCase{1.0f / 60.0f, 0.3, 18},
                      DelayCase{1.0f / 60.0f, 1.0, 60}, DelayCase{0.25f, 0.3, 2},
                      DelayCase{0.1f, 0.1, 1}, DelayCase{0.1f, 0.15, 2},
                      // 0.7f is a hair below 0.7; the wait still ends after one frame.
                      DelayCase{0.7f, 0.7, 1}));

// A request made during a frame starts counting there: a zero delay ends in the next frame, and
// 0.1 s six frames later.
TEST_F(RemovalTest, DelayedRemovalStartedInsideAFrameCountsFromThatFrame) {
    struct Case {
        double delay;
        int frames;
    };
    for (const Case& c : {Case{0.0, 1}, Case{0.1, 6}}) {
        SCOPED_TRACE(c.delay);
        // Both cases use the label p, so entries of the first would spoil the counts of the
        // second.
        journal.Clear();
        Probe& probe = NewProbe("p");
        Ref<GameObject> ref(probe.Object());
        std::uint64_t scheduled = 0;
        probe.onUpdate = [&](Probe& self) {
            // Makes the request once, in the fourth update, which falls in the last of the four
            // frames run below.
            if (self.updates != 4) return;
            engine.Remove(self.Object(), c.delay);
            scheduled = FrameCount();
        };
        Run(4);
        // Stops one frame short of the removal. For 0.1 s that is five frames, for a zero delay
        // none.
        for (int i = 1; i < c.frames; ++i)
            Run(1);
        EXPECT_TRUE(ref) << "never in the frame that asked, nor before the delay";
        Run(1);
        EXPECT_FALSE(ref);
        EXPECT_EQ(journal.FrameOf("p.OnDestroy"), static_cast<std::int64_t>(scheduled) + c.frames);
        // The object is still updated in the frame that removes it. For 0.1 s that makes 4 + 6 =
        // 10 updates.
        EXPECT_EQ(journal.Count("p.Update"), 4u + static_cast<std::size_t>(c.frames))
            << "removal comes after the per-frame steps of its frame";
    }
}

// A deliberate ordering rule: timed removals fall due before the delayed calls and the
// sequences of the same moment, so anything that waited as long sees the object gone.
TEST_F(RemovalTest, TimedRemovalComesBeforeCallsAndSequencesWaitingTheSameTime) {
    GameObject& target = engine.CreateObject("target");
    Ref<GameObject> ref(target);
    Probe& watcher = NewProbe("watcher");
    Run(2);

    engine.Remove(target, 0.1);
    // Both flags start as true, so a callback that did not run would fail the test as well.
    bool seenByCall = true;
    bool seenBySequence = true;
    std::uint64_t callFrame = 0;
    std::uint64_t sequenceFrame = 0;
    watcher.Invoke(
        [&] {
            seenByCall = static_cast<bool>(ref);
            callFrame = engine.time.frameCount;
        },
        0.1);
    // A static function rather than a capturing lambda: its parameters are copied into the
    // coroutine's frame and last across the wait, while captures live in the lambda object.
    struct Steps {
        static Sequence Watch(Engine* e, Ref<GameObject> r, bool* seen, std::uint64_t* frame) {
            co_await WaitSeconds(0.1);
            *seen = static_cast<bool>(r);
            *frame = e->time.frameCount;
        }
    };
    watcher.StartSequence(Steps::Watch(&engine, ref, &seenBySequence, &sequenceFrame));
    // Two frames have run, and 0.1 s takes six more, so everything falls due in frame 8.
    Run(6);
    EXPECT_EQ(callFrame, 8u);
    EXPECT_EQ(sequenceFrame, 8u);
    EXPECT_FALSE(seenByCall);
    EXPECT_FALSE(seenBySequence);
}

// The immediate removal overtakes the timed one. Ten frames run well past the 0.05 s, so the timed
// one does fall due and must find nothing left to do.
TEST_F(RemovalTest, DelayedRemovalOfAnObjectAlreadyGoneIsHarmless) {
    Probe& probe = NewProbe("p");
    engine.Remove(probe.Object(), 0.05);
    engine.Remove(probe.Object());
    Run(10);
    EXPECT_EQ(journal.Count("p.OnDestroy"), 1u);
}

TEST_F(RemovalTest, ObjectRemovedByAnEarlierUpdateGetsNoUpdateThatFrame) {
    // Created before the victim, and so updated before it; the test depends on that order.
    Probe& killer = NewProbe("killer");
    Probe& victim = NewProbe("victim");
    Run(1);
    killer.onUpdate = [&](Probe&) { engine.Remove(victim.Object()); };
    Run(1);
    // The exact list shows both that the victim has no Update in this frame and that OnDisable
    // comes before OnDestroy.
    EXPECT_THAT(journal.TextsOfFrame(2),
                ElementsAre("killer.Update", "victim.OnDisable", "victim.OnDestroy"));
}

// Each of these removes the object whose component is running and then keeps using the
// component; run under the sanitizers this shows nothing is freed under its feet.
class SelfRemover : public Component {
public:
    enum class Where { UPDATE, SEQUENCE, DELAYED_CALL, START };
    SelfRemover(Where where, int* afterRemoval, bool* sequenceEnded)
        : afterRemoval_(afterRemoval), sequenceEnded_(sequenceEnded), where_(where) {}

protected:
    // Either removes the object here or arranges for it to happen later. With UPDATE nothing is
    // done in this step.
    void Start() override {
        if (where_ == Where::START) RemoveSelfAndCarryOn();
        if (where_ == Where::SEQUENCE) StartSequence(RemoveLater());
        if (where_ == Where::DELAYED_CALL) Invoke(&SelfRemover::RemoveSelfAndCarryOn, 0.05);
    }
    void Update() override {
        if (where_ == Where::UPDATE) RemoveSelfAndCarryOn();
    }

private:
    // The body goes on using the component and its object after Remove. That works because the
    // memory stays until the end of the frame.
    void RemoveSelfAndCarryOn() {
        GetEngine().Remove(Object());
        *afterRemoval_ += Alive() ? 100 : 1;
        // Writing to the object's name makes a freed object show up as an invalid access under the
        // sanitizers.
        Object().name += " (removed)";
    }
    Sequence RemoveLater() {
        // A local of the coroutine, so the flag is set when the coroutine's frame is destroyed.
        test::DestroyFlag flag(sequenceEnded_);
        co_await NextFrame();
        RemoveSelfAndCarryOn();
        // The removal takes effect while the sequence is running. It gets as far as this wait and
        // is then destroyed instead of resumed.
        co_await NextFrame();
        *afterRemoval_ += 100;  // never reached
    }
    // Points to a counter in the test. One removal that reads as not alive adds 1 and one that
    // still reads as alive adds 100, so a total of exactly 1 means one correct run.
    int* afterRemoval_;
    bool* sequenceEnded_;
    Where where_;
};

TEST_F(RemovalTest, RemovingTheOwnObjectFromInsideItsOwnStepsIsSafe) {
    using Where = SelfRemover::Where;
    for (Where where : {Where::UPDATE, Where::SEQUENCE, Where::DELAYED_CALL, Where::START}) {
        SCOPED_TRACE(static_cast<int>(where));
        bool sequenceEnded = false;
        int afterRemoval = 0;
        GameObject& object = engine.CreateObject("self");
        SelfRemover& remover =
            object.AddComponent<SelfRemover>(where, &afterRemoval, &sequenceEnded);
        std::weak_ptr<Component> memory = remover.weak_from_this();
        Ref<SelfRemover> ref(remover);
        // Ends as soon as the component is gone. The number of frames differs by case: one for
        // START and UPDATE, two for SEQUENCE, more for the 0.05 s call. Ten is the upper limit.
        for (int i = 0; i < 10 && ref; ++i)
            Run(1);
        ASSERT_FALSE(ref);
        EXPECT_TRUE(memory.expired()) << "freed at the end of the frame of removal";
        // Two more frames give a leftover sequence or delayed call the chance to run, which would
        // change the counter.
        Run(2);
        EXPECT_EQ(afterRemoval, 1);
        EXPECT_EQ(engine.SequenceCount(), 0u);
        // The flag belongs to the sequence, so it is set in that case and stays false in the
        // others.
        EXPECT_EQ(sequenceEnded, where == Where::SEQUENCE);
    }
}

}  // namespace
}  // namespace qv
