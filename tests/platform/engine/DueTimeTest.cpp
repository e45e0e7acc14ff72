// The engine's due-time query: a backend that sleeps for the answer and then runs one
// frame of the slept length must reach the thing that was due, and must never sleep
// while something moves every frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::EngineFixture;

class Waiter : public Component {
public:
    bool fired = false;
    Sequence AfterGameSeconds(double s) {
        co_await WaitSeconds(s);
        fired = true;
    }
    Sequence AfterRealSeconds(double s) {
        co_await WaitRealSeconds(s);
        fired = true;
    }
    Sequence EveryFrame() {
        for (;;)
            co_await NextFrame();
    }
    Sequence Until(std::function<bool()> test) {
        co_await WaitUntil(std::move(test));
        fired = true;
    }
};

// Reports whatever the test sets; stands for any component that animates on its own.
class Mover : public Component {
public:
    double due = NEVER_DUE;
    double SecondsUntilDue() const override { return due; }
};

class DueTimeTest : public EngineFixture {
protected:
    DueTimeTest() {
        // Real time runs ahead of game time by a fixed start-up, as after a slow load.
        engine.realClock = [this] { return 10.0 + engine.time.time; };
        Run(2);  // away from time zero, creation steps done
    }
    Waiter& NewWaiter() {
        Waiter& w = engine.CreateObject("waiter").AddComponent<Waiter>();
        Run(1);
        return w;
    }
    // Sleeps the reported time and runs one frame that long.
    void SleepAndWake() {
        const double slept = engine.SecondsUntilNextDue();
        ASSERT_LT(slept, NEVER_DUE);
        engine.Frame(static_cast<float>(slept));
    }
};

TEST_F(DueTimeTest, NothingPendingIsNeverDue) {
    NewWaiter();
    EXPECT_EQ(engine.SecondsUntilNextDue(), NEVER_DUE);
}

TEST_F(DueTimeTest, TimedWorkIsDueAtItsTimeAndSleepingThatLongReachesIt) {
    struct Case {
        const char* name;
        std::function<void(Waiter&, Engine&)> arm;
        std::function<bool(Waiter&)> done;
    };
    // A weak handle: the removed object is freed at the end of its frame.
    Ref<GameObject> doomed;
    const Case cases[] = {
        {"delayed call", [](Waiter& w, Engine&) { w.Invoke([&w] { w.fired = true; }, 2.0); },
         [](Waiter& w) { return w.fired; }},
        {"game-time wait", [](Waiter& w, Engine&) { w.StartSequence(w.AfterGameSeconds(2.0)); },
         [](Waiter& w) { return w.fired; }},
        {"real-time wait", [](Waiter& w, Engine&) { w.StartSequence(w.AfterRealSeconds(2.0)); },
         [](Waiter& w) { return w.fired; }},
        {"timed removal",
         [&doomed](Waiter&, Engine& e) {
             GameObject& object = e.CreateObject("doomed");
             doomed = Ref<GameObject>(object);
             e.Remove(object, 2.0);
         },
         [&doomed](Waiter&) { return !doomed; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Waiter& w = NewWaiter();
        c.arm(w, engine);
        EXPECT_NEAR(engine.SecondsUntilNextDue(), 2.0, 1e-6);
        Run(30);  // half a second passes: the answer shrinks with it
        EXPECT_NEAR(engine.SecondsUntilNextDue(), 1.5, 1e-3);
        EXPECT_FALSE(c.done(w));
        SleepAndWake();
        EXPECT_TRUE(c.done(w));
        EXPECT_EQ(engine.SecondsUntilNextDue(), NEVER_DUE);
        engine.Remove(w.Object());
        Run(1);
    }
}

TEST_F(DueTimeTest, TheSoonestOfSeveralIsDue) {
    Waiter& w = NewWaiter();
    w.Invoke([] {}, 3.0);
    w.StartSequence(w.AfterGameSeconds(1.25));
    engine.Remove(engine.CreateObject("later"), 5.0);
    EXPECT_NEAR(engine.SecondsUntilNextDue(), 1.25, 1e-6);
    SleepAndWake();
    EXPECT_TRUE(w.fired);
    EXPECT_NEAR(engine.SecondsUntilNextDue(), 3.0 - 1.25, 1e-3);
}

TEST_F(DueTimeTest, AnythingThatMovesEveryFrameIsDueNow) {
    struct Case {
        const char* name;
        std::function<void(Waiter&, Engine&)> arm;
    };
    const Case cases[] = {
        {"sequence on next frame", [](Waiter& w, Engine&) { w.StartSequence(w.EveryFrame()); }},
        {"condition wait",
         [](Waiter& w, Engine&) { w.StartSequence(w.Until([] { return false; })); }},
        {"tween",
         [](Waiter& w, Engine& e) {
             e.tweens.MoveTo(w.Object(), {1.0f, 0.0f, 0.0f}, 5.0f);
         }},
        {"completion of a tween that has landed",
         [](Waiter& w, Engine& e) {
             const TweenId id = e.tweens.Value(w.Object(), 0.0f, 1.0f, 0.0f, [](float) {});
             e.tweens.OnComplete(id, [] {});
             e.tweens.StepAtOnce(id, 0.0f);
         }},
        {"animating component",
         [](Waiter& w, Engine&) { w.Object().AddComponent<Mover>().due = 0.0; }},
        {"component not yet started",
         [](Waiter&, Engine& e) { e.CreateObject("fresh").AddComponent<Mover>(); }},
        {"scene load", [](Waiter&, Engine& e) { e.LoadScene("next"); }},
    };
    engine.RegisterScene("next", [](Engine&) {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Waiter& w = NewWaiter();
        w.Invoke([] {}, 4.0);
        c.arm(w, engine);
        EXPECT_EQ(engine.SecondsUntilNextDue(), 0.0);
        engine.Remove(w.Object());
        engine.tweens.Clear();
        Run(2);
    }
}

TEST_F(DueTimeTest, WorkOfRemovedOrInactiveOwnersIsNotWaitedFor) {
    Waiter& gone = NewWaiter();
    gone.Invoke([] {}, 1.0);
    gone.StartSequence(gone.EveryFrame());
    engine.Remove(gone.Object());
    Waiter& hidden = NewWaiter();
    Mover& mover = hidden.Object().AddComponent<Mover>();
    mover.due = 0.0;
    Run(1);
    EXPECT_EQ(engine.SecondsUntilNextDue(), 0.0);
    hidden.Object().SetActive(false);
    EXPECT_EQ(engine.SecondsUntilNextDue(), NEVER_DUE);
    hidden.Object().SetActive(true);
    mover.SetEnabled(false);
    EXPECT_EQ(engine.SecondsUntilNextDue(), NEVER_DUE);
}

}  // namespace
}  // namespace qv
