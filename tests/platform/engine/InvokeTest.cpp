// Delayed calls: once, after the delay, never in the frame that scheduled them,
// and not at all once their component is gone.
#include <gtest/gtest.h>

#include "tests/platform/engine/EngineTestSupport.h"

namespace qv {
namespace {

using test::EngineFixture;
using test::Journal;

// Schedules calls on a component and checks in which frame they ran, or that they did not run at
// all. Caller offers Ring, a member function that writes "ring" to the fixture's journal; the
// journal tags the line with the frame count, and the tests compare that tag with the count noted
// at scheduling. Caller holds a bare pointer to the journal, which therefore has to outlive it.
class Caller : public Component {
public:
    explicit Caller(Journal& j) : journal_(&j) {}
    void Ring() { journal_->Add("ring"); }

private:
    Journal* journal_;
};

class InvokeTest : public EngineFixture {
protected:
    Caller& NewCaller() {
        Caller& c = engine.CreateObject("caller").AddComponent<Caller>(journal);
        Run(2);  // away from time zero
        return c;
    }
};

TEST_F(InvokeTest, MemberAndLambdaCallsRunOnceInTheFirstFrameAtLeastTheDelayLater) {
    struct Case {
        double delay;
        int frames;
    };
    // The frame counts follow from steps of 1/60 s: 0.05 s takes 3 frames, 0.5 s takes 30. A zero
    // delay still costs one frame.
    const Case cases[] = {{0.0, 1}, {0.05, 3}, {0.1, 6}, {0.5, 30}, {1.0, 60}};
    for (bool member : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << (member ? "member " : "lambda ") << c.delay);
            Caller& caller = NewCaller();
            journal.Clear();
            const std::uint64_t scheduled = FrameCount();
            if (member) {
                caller.Invoke(&Caller::Ring, c.delay);
            } else {
                caller.Invoke([this] { journal.Add("ring"); }, c.delay);
            }
            // The 30 extra frames give a wrongly repeated call time to show up in the count.
            Run(c.frames + 30);
            EXPECT_EQ(journal.Count("ring"), 1u);
            EXPECT_EQ(journal.FrameOf("ring"), static_cast<std::int64_t>(scheduled) + c.frames);
            engine.Remove(caller.Object());
        }
    }
}

TEST_F(InvokeTest, ZeroDelayScheduledInsideAFrameWaitsForTheNextFrame) {
    Caller& caller = NewCaller();
    int calls = 0;
    std::function<void()> again;
    // A call that schedules itself again with no delay must not spin inside one frame.
    again = [&] {
        ++calls;
        caller.Invoke(again, 0.0);
    };
    caller.Invoke(again, 0.0);
    Run(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(InvokeTest, ZeroDelayFromAnUpdateRunsInTheNextFrameNotThisOne) {
    Caller& caller = NewCaller();
    test::Probe& probe = AddProbe(caller.Object(), "p");
    std::uint64_t scheduled = 0;
    probe.onUpdate = [&](test::Probe& self) {
        // Later updates must not schedule again: they would overwrite the noted frame, and the
        // first ring would no longer lie one frame after it.
        if (self.updates != 1) return;
        scheduled = FrameCount();
        caller.Invoke(&Caller::Ring, 0.0);
    };
    Run(3);
    EXPECT_EQ(journal.FrameOf("ring"), static_cast<std::int64_t>(scheduled) + 1);
}

TEST_F(InvokeTest, CallIsCancelledWhenItsComponentOrObjectIsRemoved) {
    struct Case {
        const char* name;
        void (*remove)(Engine&, Caller&);
    };
    // Each removal is requested after the call is scheduled. In the timed case both fall due at
    // 0.1 s, and the removal has to win the tie.
    const Case cases[] = {
        {"component", [](Engine& e, Caller& c) { e.Remove(c); }},
        {"object", [](Engine& e, Caller& c) { e.Remove(c.Object()); }},
        {"timed removal first", [](Engine& e, Caller& c) { e.Remove(c.Object(), 0.1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caller& caller = NewCaller();
        journal.Clear();
        caller.Invoke(&Caller::Ring, 0.1);
        c.remove(engine, caller);
        Run(10);
        EXPECT_EQ(journal.Count("ring"), 0u);
    }
}

TEST_F(InvokeTest, InvokeOnARemovedComponentIsIgnored) {
    Caller& caller = NewCaller();
    engine.Remove(caller.Object());
    caller.Invoke(&Caller::Ring, 0.0);
    Run(3);
    EXPECT_EQ(journal.Count("ring"), 0u);
}

}  // namespace
}  // namespace qv
