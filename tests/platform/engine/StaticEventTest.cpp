// Static events: membership through connections, changes during a raise, and
// joins and leaves from several threads at once.
#include "platform/engine/StaticEvent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

using ::testing::ElementsAre;

// Joins handlers to an event, raises it and checks who was called, with each joined membership
// held by the Connection that Join returns. The handlers write to captured locals or through the
// raised argument, and the tests compare these results and HandlerCount with what is expected.
// Membership changes come between raises, from inside a running raise and from several threads.
// Connections are declared after the event and the locals their handlers use, so they leave before
// any of these is destroyed.
TEST(StaticEventTest, RaiseCallsJoinedHandlersInJoiningOrderUntilTheyLeave) {
    StaticEvent<int, const std::string&> event;
    std::vector<std::string> calls;
    Connection a = event.Join(
        [&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    Connection b = event.Join(
        [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    EXPECT_EQ(event.HandlerCount(), 2u);
    event.Raise(1, "x");
    a.Leave();
    EXPECT_FALSE(a.Connected());
    EXPECT_TRUE(b.Connected());
    event.Raise(2, "y");
    a.Leave();  // twice is harmless
    EXPECT_THAT(calls, ElementsAre("a1x", "b1x", "b2y"));
    EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(StaticEventTest, RaiseWithNoHandlersDoesNothing) {
    StaticEvent<> event;
    event.Raise();
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST(StaticEventTest, ConnectionLeavesWhenDestroyedOrMoveAssignedOver) {
    StaticEvent<> event;
    int first = 0;
    int second = 0;
    {
        Connection scoped = event.Join([&] { ++first; });
        event.Raise();
    }
    event.Raise();
    EXPECT_EQ(first, 1) << "left on destruction";

    Connection held = event.Join([&] { ++first; });
    // The right side joins before the assignment drops the old membership, so both are in for a
    // moment and only the new one remains.
    held = event.Join([&] { ++second; });
    EXPECT_EQ(event.HandlerCount(), 1u) << "the overwritten membership left";
    event.Raise();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    Connection moved(std::move(held));
    EXPECT_FALSE(held.Connected());
    EXPECT_TRUE(moved.Connected());
    held.Leave();
    event.Raise();
    EXPECT_EQ(second, 2) << "leaving the moved-from connection does not drop the handler";
    moved = Connection();
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST(StaticEventTest, HandlerMayLeaveItselfOrAnotherDuringARaise) {
    StaticEvent<> event;
    std::vector<std::string> calls;
    // Both are declared ahead of the joins so that the handlers can capture them by reference;
    // they are filled before the first raise.
    Connection self;
    Connection later;
    self = event.Join([&] {
        calls.push_back("self");
        self.Leave();  // destroys nothing the running raise still needs
    });
    Connection killer = event.Join([&] {
        calls.push_back("killer");
        later = Connection();
    });
    later = event.Join([&] { calls.push_back("later"); });

    event.Raise();
    // The killer drops "later" before its turn, yet this raise still calls it. The next raise
    // finds only the killer.
    EXPECT_THAT(calls, ElementsAre("self", "killer", "later"))
        << "a raise walks the list as it was when it began";
    calls.clear();
    event.Raise();
    EXPECT_THAT(calls, ElementsAre("killer"));
}

TEST(StaticEventTest, HandlerJoinedDuringARaiseIsCalledFromTheNextRaiseOn) {
    StaticEvent<> event;
    int joinedCalls = 0;
    std::vector<Connection> joined;
    // The vector keeps each new membership alive; a discarded Connection would leave at once. The
    // second raise calls the handler added by the first and adds another, which is not called yet,
    // hence 1.
    Connection joiner = event.Join([&] { joined.push_back(event.Join([&] { ++joinedCalls; })); });
    event.Raise();
    EXPECT_EQ(joinedCalls, 0);
    event.Raise();
    EXPECT_EQ(joinedCalls, 1);
}

TEST(StaticEventTest, PermanentHandlerIsThereFromTheStartAndStays) {
    std::vector<std::string> calls;
    // A handler given to the constructor has no Connection to end it, so what it captures must
    // outlive the event.
    StaticEvent<int> event([&](int n) { calls.push_back("permanent" + std::to_string(n)); });
    EXPECT_EQ(event.HandlerCount(), 1u);
    {
        Connection c = event.Join([&](int n) { calls.push_back("joined" + std::to_string(n)); });
        event.Raise(1);
    }
    event.Raise(2);
    EXPECT_THAT(calls, ElementsAre("permanent1", "joined1", "permanent2"));
    EXPECT_EQ(event.HandlerCount(), 1u);
}

// Without the compare-and-swap retry concurrent edits overwrite each other and the
// count drifts: handlers go missing or stay joined after leaving.
TEST(StaticEventTest, JoinsAndLeavesFromManyThreadsLeaveAConsistentList) {
    constexpr int THREADS = 8;
    constexpr int ROUNDS = 1000;
    constexpr int KEPT_EVERY = 10;
    StaticEvent<int*> event;
    // Sized before the threads start, and each thread touches only its own inner vector, so no
    // lock is needed.
    std::vector<std::vector<Connection>> kept(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&event, &kept, t] {
            for (int i = 0; i < ROUNDS; ++i) {
                Connection c = event.Join([](int* count) { ++*count; });
                // Rounds 0, 10, up to 990 keep their connection, 100 per thread; in the other
                // rounds c leaves at the end of the round.
                if (i % KEPT_EVERY == 0) kept[static_cast<std::size_t>(t)].push_back(std::move(c));
            }
        });
    }
    // Raises meanwhile read whole lists; they must never see a torn one.
    for (int i = 0; i < 200; ++i) {
        int count = 0;
        event.Raise(&count);
        ASSERT_LE(count, THREADS * ROUNDS);
    }
    for (std::thread& thread : threads)
        thread.join();

    // 8 * 1000 / 10 = 800 memberships remain.
    const int expected = THREADS * ROUNDS / KEPT_EVERY;
    EXPECT_EQ(event.HandlerCount(), static_cast<std::size_t>(expected));
    int count = 0;
    event.Raise(&count);
    EXPECT_EQ(count, expected);

    threads.clear();
    for (int t = 0; t < THREADS; ++t) {
        // Clearing destroys the connections, so the 800 leaves compete across the threads.
        threads.emplace_back([&kept, t] { kept[static_cast<std::size_t>(t)].clear(); });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(event.HandlerCount(), 0u);
}

}  // namespace
}  // namespace qv
