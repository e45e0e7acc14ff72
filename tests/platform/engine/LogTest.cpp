// The debug and error logs: exact and fragment lookups, and the size bound.
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// Writes lines to a Log and checks what it can find and what it still holds. Contains needs the
// whole line and its level, while Mentions accepts a fragment at either level. Lines gives the
// kept entries oldest first, and the capacity tests use it to see which ones a write has dropped.
TEST(LogTest, ContainsMatchesWholeLinesOfOneLevelAndMentionsMatchesFragmentsOfAny) {
    Log log;
    log.Debug("loaded scene menu");
    log.Error("missing texture ring.png");
    EXPECT_TRUE(log.Contains("loaded scene menu", LogLevel::DEBUG));
    EXPECT_FALSE(log.Contains("loaded scene menu", LogLevel::ERROR));
    EXPECT_TRUE(log.Contains("missing texture ring.png", LogLevel::ERROR));
    EXPECT_FALSE(log.Contains("missing texture", LogLevel::ERROR)) << "a whole line only";
    EXPECT_TRUE(log.Mentions("ring.png"));
    EXPECT_TRUE(log.Mentions("scene"));
    EXPECT_FALSE(log.Mentions("square"));
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[1].level, LogLevel::ERROR);
    log.Clear();
    EXPECT_FALSE(log.Mentions("scene"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST(LogTest, LinesBeyondTheCapacityDropTheOldestAndKeepTheOrder) {
    struct Case {
        std::size_t capacity;
        int writes;
    };
    for (const Case& c : {Case{10, 5}, Case{10, 10}, Case{10, 11}, Case{10, 1000}, Case{3, 50},
                          Case{2, 9}, Case{1, 20}}) {
        SCOPED_TRACE(::testing::Message() << "capacity " << c.capacity << ", " << c.writes);
        Log log;
        log.capacity = c.capacity;
        for (int i = 0; i < c.writes; ++i)
            log.Debug("line " + std::to_string(i));
        const auto& lines = log.Lines();
        // Guards the back() call below, and demands that even a capacity of 1 keeps the newest
        // line.
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(lines.size(), c.capacity);
        EXPECT_EQ(lines.back().text, "line " + std::to_string(c.writes - 1)) << "newest kept";
        if (static_cast<std::size_t>(c.writes) <= c.capacity) {
            EXPECT_EQ(lines.size(), static_cast<std::size_t>(c.writes)) << "nothing dropped";
        }
        const int first = c.writes - static_cast<int>(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, "line " + std::to_string(first + static_cast<int>(i)));
        }
    }
}

TEST(LogTest, CapacityLoweredWhileFullBoundsTheNextWrite) {
    Log log;
    for (int i = 0; i < 100; ++i)
        log.Debug("early " + std::to_string(i));
    // Lowering the capacity need not trim at once; the next write has to drop as many lines as it
    // takes, not just one.
    log.capacity = 10;
    log.Error("late");
    EXPECT_LE(log.Lines().size(), 10u);
    EXPECT_TRUE(log.Contains("late", LogLevel::ERROR));
}

TEST(LogTest, ZeroCapacityKeepsNothing) {
    Log log;
    // With no room at all even the newest line goes, unlike at capacity 1.
    log.capacity = 0;
    log.Error("dropped");
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace qv
