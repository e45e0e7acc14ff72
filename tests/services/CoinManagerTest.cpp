// The coin balance: where it starts, how each change is stored and announced,
// and its single instance across scene loads and program runs.
#include <memory>
#include <string>
#include <vector>

#include "services/CoinManager.h"
#include "tests/services/ServiceFixture.h"

namespace qv::testing {

namespace {

constexpr const char* KEY = "TAVRO_COINS";

class CoinManagerTest : public ServiceFixture {
protected:
    CoinManagerTest() {
        coinsUpdated_ = CoinManager::CoinsUpdated.Join([this](int c) { announced.push_back(c); });
    }
    /// The service started with the scene value and, unless negative, a stored balance.
    CoinManager& Started(int initialCoins, int stored) {
        if (stored >= 0) store->SetInt(KEY, stored);
        CoinManager& coins = Make<CoinManager>("CoinManager");
        coins.initialCoins = initialCoins;
        Frame();
        store->intWrites = 0;
        return coins;
    }

    std::vector<int> announced;

private:
    Connection coinsUpdated_;
};

TEST_F(CoinManagerTest, TheStartingBalanceIsTheStoredOneElseTheSceneValue) {
    struct Case {
        int initialCoins;
        int stored;  // negative: nothing stored
        int expected;
    };
    const Case cases[] = {{0, -1, 0}, {5, -1, 5}, {5, 0, 0}, {5, 12, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "initialCoins " << c.initialCoins << ", stored " << c.stored);
        Engine& e = engine;
        for (GameObject* root : e.Roots())
            e.Remove(*root);
        Frame();
        store->DeleteKey(KEY);
        announced.clear();
        CoinManager& coins = Started(c.initialCoins, c.stored);
        EXPECT_EQ(CoinManager::Instance(), &coins);
        EXPECT_EQ(coins.Coins(), c.expected);
        // Starting and reading store nothing and announce nothing.
        EXPECT_EQ(store->intWrites, 0);
        EXPECT_TRUE(announced.empty());
    }
}

TEST_F(CoinManagerTest, SpendingTheLastCoinStoresAndAnnouncesZero) {
    CoinManager& coins = Started(0, 1);
    coins.AddCoins(-1);
    EXPECT_EQ(coins.Coins(), 0);
    EXPECT_EQ(store->GetInt(KEY, -99), 0);
    EXPECT_EQ(announced, std::vector<int>{0});
}

TEST_F(CoinManagerTest, EveryChangeIsStoredAndAnnouncedWithoutALimit) {
    CoinManager& coins = Started(3, -1);
    struct Step {
        bool add;
        int amount;
        int balance;
    };
    const Step steps[] = {
        {true, 4, 7}, {false, 2, 5}, {false, 9, -4}, {true, -1, -5}, {true, 0, -5}};
    std::vector<int> expected;
    for (const Step& s : steps) {
        if (s.add) {
            coins.AddCoins(s.amount);
        } else {
            coins.RemoveCoins(s.amount);
        }
        expected.push_back(s.balance);
        EXPECT_EQ(coins.Coins(), s.balance);
        EXPECT_EQ(store->GetInt(KEY), s.balance);
    }
    EXPECT_EQ(announced, expected);
    EXPECT_EQ(store->intWrites, 5);
}

TEST_F(CoinManagerTest, ResetRereadsTheStoredBalanceSilently) {
    CoinManager& coins = Started(2, -1);
    store->SetInt(KEY, 9);
    coins.Reset();
    EXPECT_EQ(coins.Coins(), 9);
    store->DeleteKey(KEY);
    coins.Reset();
    EXPECT_EQ(coins.Coins(), 2);
    EXPECT_TRUE(announced.empty());
}

TEST_F(CoinManagerTest, ASecondCopyRemovesItselfAtOnceAndNeverStarts) {
    CoinManager& first = Started(0, 6);
    first.AddCoins(1);
    store->SetInt(KEY, 40);
    CoinManager& copy = Make<CoinManager>("CoinManager");
    const std::shared_ptr<Component> kept = copy.shared_from_this();
    EXPECT_FALSE(copy.Alive());
    EXPECT_FALSE(copy.Object().Alive());
    Frame();
    EXPECT_FALSE(kept->Started());
    EXPECT_EQ(CoinManager::Instance(), &first);
    EXPECT_EQ(first.Coins(), 7);
}

}  // namespace

}  // namespace qv::testing
