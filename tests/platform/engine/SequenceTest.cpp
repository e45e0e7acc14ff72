// When sequences resume, for each kind of wait, and when they end.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::CallbackRenderer;
using test::DestroyFlag;
using test::EngineFixture;
using test::Journal;
using test::Probe;
using ::testing::ElementsAre;

// The first note is written during the call itself, and the rest waits for the engine. The name is
// taken by value, as the caller's string may be gone by then.
Sequence TwoSteps(Journal* j, std::string name) {
    j->Add(name + ".first");
    co_await NextFrame();
    j->Add(name + ".second");
}

// The text is a parameter by value, so the coroutine keeps its own copy for the whole wait.
Sequence WaitThenNote(Journal* j, double seconds, std::string text) {
    co_await WaitSeconds(seconds);
    j->Add(text);
}

Sequence RealWaitThenNote(Journal* j, double seconds) {
    co_await WaitRealSeconds(seconds);
    j->Add("real wait over");
}

// Two waits of the same kind in a row show whether the second can be satisfied by the moment that
// ended the first.
Sequence EndOfFrameTwiceThenNextFrame(Journal* j) {
    co_await EndOfFrame();
    j->Add("end 1");
    co_await EndOfFrame();
    j->Add("end 2");
    co_await NextFrame();
    j->Add("next");
}

/// Runs forever, one step a frame, with a local that reports its destruction.
Sequence Forever(Journal* j, std::string name, bool* localsDestroyed) {
    // Lives in the coroutine's frame, so the flag tells when the engine destroys the suspended
    // sequence.
    DestroyFlag flag(localsDestroyed);
    for (;;) {
        co_await NextFrame();
        j->Add(name + ".step");
    }
}

class SequenceTest : public EngineFixture {
protected:
    /// A probe that has been through its first frame, so later frames hold only its Update.
    Probe& StartedProbe(const std::string& label) {
        // Frame 1 is used up here and the journal emptied. In the tests that begin with this probe
        // the next frame is therefore frame 2, and its next update is number 2.
        Probe& p = NewProbe(label);
        Run(1);
        journal.Clear();
        return p;
    }
};

TEST_F(SequenceTest, FirstStepRunsInsideTheCreatingCallAndNextFrameResumesAfterUpdates) {
    Probe& p = StartedProbe("p");
    // The call runs the body up to its first wait, and the returned object holds the suspended
    // rest.
    Sequence sequence = TwoSteps(&journal, "s");
    EXPECT_THAT(journal.Texts(), ElementsAre("s.first")) << "before StartSequence is reached";
    // Moves the sequence over, so that the engine now owns it and resumes it.
    p.StartSequence(std::move(sequence));
    EXPECT_EQ(engine.SequenceCount(), 1u);

    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(2), ElementsAre("p.Update", "s.second"));
    // A sequence that has reached its end is no longer counted.
    EXPECT_EQ(engine.SequenceCount(), 0u);
}

TEST_F(SequenceTest, NextFrameAwaitedInsideAFrameDoesNotResumeInThatFrame) {
    Probe& p = StartedProbe("p");
    p.onUpdate = [this](Probe& self) {
        // Starts the sequence in the update of frame 2. The wait it begins there must not be met
        // by the resume step of that same frame.
        if (self.updates == 2) self.StartSequence(TwoSteps(&journal, "s"));
    };
    Run(2);
    EXPECT_THAT(journal.TextsOfFrame(2), ElementsAre("p.Update", "s.first"));
    EXPECT_THAT(journal.TextsOfFrame(3), ElementsAre("p.Update", "s.second"));
}

// The wait counts from the frame that began it, here always inside an Update. At 60 frames a
// second 0.3 s takes 18 frames, and a zero wait still takes one.
TEST_F(SequenceTest, WaitSecondsResumesInTheFirstFrameAtLeastThatLongAfter) {
    struct Case {
        double seconds;
        int frames;
    };
    const Case cases[] = {{0.3, 18}, {0.1, 6}, {0.0, 1}, {1.0 / 60.0, 1}, {0.5, 30}, {2.0, 120}};
    Probe& p = StartedProbe("p");
    for (const Case& c : cases) {
        const std::string text = "waited " + std::to_string(c.seconds);
        // Lets the handler start one sequence per case, although it is called in every frame.
        bool started = false;
        std::uint64_t startFrame = 0;
        p.onUpdate = [&](Probe& self) {
            if (started) return;
            started = true;
            startFrame = engine.time.frameCount;
            self.StartSequence(WaitThenNote(&journal, c.seconds, text));
        };
        // The first of these frames starts the sequence and c.frames more complete the wait. The
        // one left over lets a late resume show up with its wrong frame number.
        Run(c.frames + 2);
        EXPECT_EQ(journal.FrameOf(text), static_cast<std::int64_t>(startFrame) + c.frames)
            << c.seconds << " s";
    }
    // The handler refers to variables of the loop body, which no longer exist here, so it must not
    // be called again.
    p.onUpdate = nullptr;
}

TEST_F(SequenceTest, WaitRealSecondsFollowsTheRealClockNotGameTime) {
    double realNow = 0.0;
    // Replaces the clock with one that moves only when the test changes realNow.
    engine.realClock = [&realNow] { return realNow; };
    Probe& p = StartedProbe("p");
    p.StartSequence(RealWaitThenNote(&journal, 1.0));

    Run(240);  // four game seconds, no real time
    EXPECT_EQ(journal.Count("real wait over"), 0u);
    realNow = 0.9;
    Run(1);
    EXPECT_EQ(journal.Count("real wait over"), 0u);
    // Reaching the end of the wait exactly is enough; the clock need not pass it.
    realNow = 1.0;
    Run(1);
    EXPECT_EQ(journal.FrameOf("real wait over"), static_cast<std::int64_t>(FrameCount()));
}

TEST_F(SequenceTest, WaitRealSecondsCountsFromTheClockReadingWhenTheWaitBegins) {
    // A scene built long after the last frame began (program start, a slow load): the wait
    // counts from the clock at the await, not from the stale reading of the frame start.
    double realNow = 0.0;
    engine.realClock = [&realNow] { return realNow; };
    Probe& p = StartedProbe("p");
    // The clock jumps without a frame in between. A wait of one second begun now is due at 6.0;
    // counted from the reading of the last frame it would be due at 1.0 and over at once.
    realNow = 5.0;
    p.StartSequence(RealWaitThenNote(&journal, 1.0));
    Run(1);
    EXPECT_EQ(journal.Count("real wait over"), 0u) << "resumed after no real time";
    realNow = 6.0;
    Run(1);
    EXPECT_EQ(journal.Count("real wait over"), 1u);
}

// No clock is set here, so real waits add up the frame times: five frames give about 0.083 s, and
// the sixth reaches 0.1 s.
TEST_F(SequenceTest, WaitRealSecondsWithoutAClockFollowsTheFrameTimes) {
    Probe& p = StartedProbe("p");
    p.StartSequence(RealWaitThenNote(&journal, 0.1));
    Run(5);
    EXPECT_EQ(journal.Count("real wait over"), 0u);
    Run(1);
    EXPECT_EQ(journal.Count("real wait over"), 1u);
}

// The second wait begins in the end step of frame 2 and must hold until the end step of frame 3.
// The NextFrame after it resumes before the draw of frame 4.
TEST_F(SequenceTest, EndOfFrameResumesAfterTheDrawAndAgainOnlyAtTheNextFramesEnd) {
    CallbackRenderer renderer([this](Engine&) { journal.Add("draw"); });
    engine.SetRenderer(&renderer);
    Probe& p = StartedProbe("p");
    p.onUpdate = [this](Probe& self) {
        if (self.updates == 2) self.StartSequence(EndOfFrameTwiceThenNextFrame(&journal));
    };
    Run(3);
    EXPECT_THAT(journal.TextsOfFrame(2), ElementsAre("p.Update", "draw", "end 1"));
    EXPECT_THAT(journal.TextsOfFrame(3), ElementsAre("p.Update", "draw", "end 2"));
    EXPECT_THAT(journal.TextsOfFrame(4), ElementsAre("p.Update", "next", "draw"));
    // The renderer lives on this test's stack, so it is taken out before it goes.
    engine.SetRenderer(nullptr);
}

TEST_F(SequenceTest, EndOfFrameAwaitedBetweenFramesResumesAtTheEndOfTheNextFrame) {
    CallbackRenderer renderer([this](Engine&) { journal.Add("draw"); });
    engine.SetRenderer(&renderer);
    Probe& p = NewProbe("p");  // before the very first frame
    // Drops the entries made while the probe was created. Start is still to come and appears in
    // frame 1.
    journal.Clear();
    // No frame is running, so the first wait has to be met by the end of the coming frame and not
    // be put off by one more.
    p.StartSequence(EndOfFrameTwiceThenNextFrame(&journal));
    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(1), ElementsAre("p.Start", "p.Update", "draw", "end 1"));
    Run(1);
    EXPECT_THAT(journal.TextsOfFrame(2), ElementsAre("p.Update", "draw", "end 2"));
    engine.SetRenderer(nullptr);
}

Sequence EndOfFrameOnce(Journal* j, std::string name) {
    co_await EndOfFrame();
    j->Add(name);
}

Sequence EndOfFrameThenStart(Journal* j, Probe* owner) {
    co_await EndOfFrame();
    j->Add("outer end");
    // Called from within the end step, so the inner sequence adds a wait for the end of a frame
    // while such waits are being served.
    owner->StartSequence(EndOfFrameOnce(j, "inner end"));
}

// Were the inner wait served in the same pass, both notes would land in frame 2, and a sequence
// that kept starting others this way could hold up the frame.
TEST_F(SequenceTest, EndOfFrameAwaitedByASequenceStartedAtTheEndOfAFrameWaitsForTheNext) {
    Probe& p = StartedProbe("p");
    p.StartSequence(EndOfFrameThenStart(&journal, &p));
    Run(2);
    EXPECT_THAT(journal.TextsOfFrame(2), ElementsAre("p.Update", "outer end"));
    EXPECT_THAT(journal.TextsOfFrame(3), ElementsAre("p.Update", "inner end"));
}

Sequence WaitForCount(Journal* j, int* tests, int needed) {
    // The condition counts its own calls, so the tests show exactly how often the engine evaluates
    // it.
    co_await WaitUntil([tests, needed] { return ++*tests >= needed; });
    j->Add("condition held");
}

TEST_F(SequenceTest, WaitUntilIsTestedOncePerLaterFrameAndResumesInTheFrameItHolds) {
    Probe& p = StartedProbe("p");
    int tests = 0;
    p.StartSequence(WaitForCount(&journal, &tests, 4));
    EXPECT_EQ(tests, 0) << "not tested in the frame it was awaited";
    // The count grows by one with each frame: one test a frame and no extra ones.
    for (int frame = 1; frame <= 3; ++frame) {
        Run(1);
        EXPECT_EQ(tests, frame);
    }
    EXPECT_EQ(journal.Count("condition held"), 0u);
    // The fourth test succeeds, and the sequence goes on in that same frame instead of the one
    // after.
    Run(1);
    EXPECT_EQ(tests, 4);
    EXPECT_EQ(journal.FrameOf("condition held"), static_cast<std::int64_t>(FrameCount()));
    Run(3);
    EXPECT_EQ(tests, 4) << "no more tests once it held";
}

Sequence CountFrames(Journal* j, std::string name, int frames) {
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame();
        j->Add(name + std::to_string(i));
    }
}

// Waits for a frame number and not a duration, so that its end can be placed in the same frame as
// a timed wait.
Sequence WaitUntilFrame(Journal* j, const Engine* e, std::uint64_t frame) {
    co_await WaitUntil([e, frame] { return e->time.frameCount >= frame; });
    j->Add("c");
}

// The third frame is the interesting one: 0.05 s, the third count and the frame condition all fall
// due there. They must run as a, b3, c, in the order they were started and whatever their kind of
// wait or owner.
TEST_F(SequenceTest, SeveralSequencesRunSideBySideInStartOrder) {
    Probe& first = StartedProbe("first");
    Probe& second = NewProbe("second");
    const std::uint64_t now = FrameCount();
    first.StartSequence(WaitThenNote(&journal, 0.05, "a"));
    second.StartSequence(CountFrames(&journal, "b", 4));
    first.StartSequence(WaitUntilFrame(&journal, &engine, now + 3));
    EXPECT_EQ(engine.SequenceCount(), 3u);
    journal.Clear();
    Run(4);
    std::vector<std::string> steps;
    for (const std::string& t : journal.Texts()) {
        // The probes' own entries contain a dot, as in first.Update, and the notes of the
        // sequences do not. This leaves the notes alone.
        if (t.find('.') == std::string::npos) steps.push_back(t);
    }
    EXPECT_THAT(steps, ElementsAre("b1", "b2", "a", "b3", "c", "b4"));
    EXPECT_EQ(engine.SequenceCount(), 0u);
}

struct EndCase {
    const char* name;
    // One way of ending the owner or its sequences. A plain function pointer is enough because the
    // lambdas that fill it capture nothing.
    void (*end)(Engine&, Probe&);
};
// Short names in test listings instead of the raw bytes of the case.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class SequenceEndTest : public SequenceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SequenceEndTest, SequenceEndsWithItsComponentAndItsLocalsAreDestroyed) {
    // Gives the SceneLoad case something to load; the scene builds no objects.
    engine.RegisterScene("empty", [](Engine&) {});
    // The probe sits below a parent so that one case can remove it through its ancestor.
    GameObject& parent = engine.CreateObject("parent");
    Probe& p = NewProbe("p", &parent);
    bool localsDestroyed = false;
    p.StartSequence(Forever(&journal, "s", &localsDestroyed));
    Run(2);
    ASSERT_EQ(journal.Count("s.step"), 2u);

    // Applied between frames, after two steps, while the sequence is suspended.
    GetParam().end(engine, p);
    Run(1);
    EXPECT_TRUE(localsDestroyed);
    // Three further frames would bring more steps if the sequence were still scheduled somewhere.
    Run(3);
    EXPECT_EQ(journal.Count("s.step"), 2u) << "no step after the owner went";
    EXPECT_EQ(engine.SequenceCount(), 0u);
}

// The last argument builds the test names from the case names, which therefore have to be unique
// and made of characters that gtest accepts in a name.
INSTANTIATE_TEST_SUITE_P(
    Ends, SequenceEndTest,
    ::testing::Values(EndCase{"RemoveObject", [](Engine& e, Probe& p) { e.Remove(p.Object()); }},
                      EndCase{"RemoveComponent", [](Engine& e, Probe& p) { e.Remove(p); }},
                      EndCase{"RemoveParent",
                              [](Engine& e, Probe& p) { e.Remove(*p.Object().Parent()); }},
                      EndCase{"SceneLoad", [](Engine& e, Probe&) { e.LoadSceneNow("empty"); }},
                      EndCase{"StopAllSequences", [](Engine&, Probe& p) { p.StopAllSequences(); }}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(SequenceTest, StopAllSequencesStopsOnlyThatComponentsSequences) {
    Probe& stopped = StartedProbe("stopped");
    Probe& other = NewProbe("other");
    bool stoppedLocals = false;
    bool otherLocals = false;
    stopped.StartSequence(Forever(&journal, "x", &stoppedLocals));
    // Reports to the same flag as x. The step counts below are what tell the two apart.
    stopped.StartSequence(Forever(&journal, "y", &stoppedLocals));
    other.StartSequence(Forever(&journal, "z", &otherLocals));
    Run(1);
    stopped.StopAllSequences();
    // The count drops at once, without a frame in between; the sequence of the other component is
    // the one left.
    EXPECT_EQ(engine.SequenceCount(), 1u);
    Run(2);
    EXPECT_EQ(journal.Count("x.step"), 1u);
    EXPECT_EQ(journal.Count("y.step"), 1u);
    // One step before the stop and two after it.
    EXPECT_EQ(journal.Count("z.step"), 3u);
    EXPECT_TRUE(stoppedLocals);
    EXPECT_FALSE(otherLocals);

    stopped.StartSequence(TwoSteps(&journal, "again"));
    Run(1);
    EXPECT_EQ(journal.Count("again.second"), 1u) << "the component can start new ones";
    engine.Remove(other.Object());  // ends z while its flag is still in scope
    Run(1);
    EXPECT_TRUE(otherLocals);
}

class SelfStopper : public Component {
public:
    explicit SelfStopper(Journal& j) : journal_(&j) {}
    // A coroutine that is a member uses the component through this. That holds as long as the
    // sequence ends with its component.
    Sequence StopsItself() {
        co_await NextFrame();
        journal_->Add("stopping");
        // Called while this very coroutine is running, so its frame cannot be destroyed under it.
        // The body runs on to the next wait and is not resumed from there.
        StopAllSequences();
        co_await NextFrame();
        journal_->Add("after stop");
    }

private:
    Journal* journal_;
};

// The single entry shows that the part after the second wait did not run, and the zero count that
// the stopped sequence was cleared away.
TEST_F(SequenceTest, SequenceMayStopItselfFromInside) {
    SelfStopper& s = engine.CreateObject("s").AddComponent<SelfStopper>(journal);
    s.StartSequence(s.StopsItself());
    Run(4);
    EXPECT_THAT(journal.Texts(), ElementsAre("stopping"));
    EXPECT_EQ(engine.SequenceCount(), 0u);
}

Sequence Outer(Journal* j, Probe* owner) {
    co_await NextFrame();
    j->Add("outer.before");
    // The inner sequence runs its first step while this argument is evaluated, so its note falls
    // between the two outer ones.
    owner->StartSequence(TwoSteps(j, "inner"));
    j->Add("outer.after");
    co_await NextFrame();
    j->Add("outer.end");
}

TEST_F(SequenceTest, SequenceStartingAnotherRunsTheInnerFirstStepInline) {
    Probe& p = StartedProbe("p");
    p.StartSequence(Outer(&journal, &p));
    Run(2);
    EXPECT_THAT(journal.TextsOfFrame(2),
                ElementsAre("p.Update", "outer.before", "inner.first", "outer.after"));
    // Both resume in frame 3, the outer one first because it was started earlier.
    EXPECT_THAT(journal.TextsOfFrame(3), ElementsAre("p.Update", "outer.end", "inner.second"));
}

TEST_F(SequenceTest, SequenceHandedToARemovedComponentIsDroppedAtOnce) {
    Probe& p = StartedProbe("p");
    // The object is removed but its memory stays until the end of a frame, and none is run here.
    // The probe can therefore still be called below.
    engine.Remove(p.Object());
    bool localsDestroyed = false;
    // The sequence has already run to its first wait when it is handed over. With no living owner
    // it is destroyed inside this call, which the flag confirms without a frame.
    p.StartSequence(Forever(&journal, "s", &localsDestroyed));
    EXPECT_TRUE(localsDestroyed);
    EXPECT_EQ(engine.SequenceCount(), 0u);
}

Sequence Immediate(bool* localsDestroyed) {
    DestroyFlag flag(localsDestroyed);
    // Makes the function a coroutine although it waits for nothing; it is finished when the call
    // returns.
    co_return;
}

TEST_F(SequenceTest, SequenceFinishedInItsFirstStepLeavesNothingRunning) {
    Probe& p = StartedProbe("p");
    bool localsDestroyed = false;
    // A finished sequence must be accepted without being listed as running.
    p.StartSequence(Immediate(&localsDestroyed));
    EXPECT_TRUE(localsDestroyed);
    EXPECT_EQ(engine.SequenceCount(), 0u);
}

TEST_F(SequenceTest, EngineTeardownDestroysRunningSequences) {
    // Declared outside the block, because the flag is written while the engine is being destroyed.
    bool localsDestroyed = false;
    {
        Journal local;
        Engine shortLived;
        local.Bind(shortLived.time);
        Probe& p = shortLived.CreateObject("p").AddComponent<Probe>(local, "p");
        p.StartSequence(Forever(&local, "s", &localsDestroyed));
        // One frame takes the sequence through a resume, so it is suspended inside its loop when
        // the engine goes.
        shortLived.Frame(1.0f / 60.0f);
    }
    EXPECT_TRUE(localsDestroyed);
}

// Teardown removes the roots in order and runs their steps, and such a step can create new work.
// The sequence arrives after destruction has begun and must still not be left behind.
TEST_F(SequenceTest, SequenceStartedByARemovalStepDuringTeardownIsDestroyedToo) {
    bool localsDestroyed = false;
    {
        Journal local;
        Engine shortLived;
        Probe& first = shortLived.CreateObject("first").AddComponent<Probe>(local, "first");
        Probe& second = shortLived.CreateObject("second").AddComponent<Probe>(local, "second");
        // The first root goes first; its removal step hands a sequence to the second.
        first.onDestroy = [&](Probe&) {
            // The second probe has not been removed yet at this point, so it accepts the sequence,
            // which then has to go with it.
            second.StartSequence(Forever(&local, "late", &localsDestroyed));
        };
    }
    EXPECT_TRUE(localsDestroyed);
}

}  // namespace
}  // namespace qv
