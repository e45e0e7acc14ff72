// The turn's writes: at once outside a turn, held inside one, written together
// at its commit, forgotten when it is abandoned.
#include "services/TurnTransaction.h"

#include <gtest/gtest.h>

#include "tests/services/ServiceFixture.h"

namespace qv::testing {
namespace {

class TurnTransactionTest : public ServiceFixture {
protected:
    // Counts the store's multi-key writes as well as its single integer writes.
    class WriteCountingStore : public CountingStore {
    public:
        void Write(const Changes& changes) override {
            ++writes;
            lastWrite = changes;
            for (const auto& [key, value] : changes)
                Put(key, value);
        }
        int writes = 0;
        Changes lastWrite;
    };
    TurnTransactionTest() : counting(std::make_shared<WriteCountingStore>()) {
        engine.Provide<KeyValueStore>(counting);
    }
    std::shared_ptr<WriteCountingStore> counting;
};

TEST_F(TurnTransactionTest, OutsideATurnEachValueIsWrittenAtOnce) {
    TurnTransaction& turn = TurnTransaction::Of(engine);
    EXPECT_EQ(&turn, &TurnTransaction::Of(engine)) << "one transaction per engine";
    turn.SetInt("TAVRO_COINS", 8);
    EXPECT_EQ(counting->GetInt("TAVRO_COINS"), 8);
    turn.DeleteKey("TAVRO_COINS");
    EXPECT_FALSE(counting->HasKey("TAVRO_COINS"));
    EXPECT_EQ(counting->writes, 2);
}

TEST_F(TurnTransactionTest, InsideATurnValuesWaitForTheCommitAndGoInOneWrite) {
    counting->SetInt("TAVRO_COINS", 3);
    counting->SetString("SavedGame", "before");
    TurnTransaction& turn = TurnTransaction::Of(engine);
    turn.Begin();
    turn.SetInt("TAVRO_COINS", 2);
    turn.SetInt("TAVRO_COINS", 4);  // The later value of one key wins.
    turn.SetInt("HIGHSCORE", 9);
    EXPECT_EQ(counting->GetInt("TAVRO_COINS"), 3) << "held until the turn commits";
    EXPECT_FALSE(counting->HasKey("HIGHSCORE"));
    turn.SetString("SavedGame", "after");
    turn.Commit();
    EXPECT_FALSE(turn.IsOpen());
    EXPECT_EQ(counting->writes, 1);
    EXPECT_EQ(counting->lastWrite.size(), 3u);
    EXPECT_EQ(counting->GetInt("TAVRO_COINS"), 4);
    EXPECT_EQ(counting->GetInt("HIGHSCORE"), 9);
    EXPECT_EQ(counting->GetString("SavedGame"), "after");
    // The turn is over: the next value goes at once.
    turn.SetInt("TAVRO_COINS", 10);
    EXPECT_EQ(counting->GetInt("TAVRO_COINS"), 10);
}

TEST_F(TurnTransactionTest, AnAbandonedTurnLeavesTheStoreAsBeforeIt) {
    counting->SetInt("TAVRO_COINS", 3);
    TurnTransaction& turn = TurnTransaction::Of(engine);
    turn.Begin();
    turn.SetInt("TAVRO_COINS", 2);
    turn.Abandon();
    EXPECT_TRUE(turn.Held().empty());
    turn.Commit();
    EXPECT_EQ(counting->GetInt("TAVRO_COINS"), 3);
    EXPECT_EQ(counting->writes, 0);
}

}  // namespace
}  // namespace qv::testing
