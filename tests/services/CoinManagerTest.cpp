// The coin balance: where it starts, how each change is stored and announced,
// and its single instance across scene loads and program runs.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "services/CoinManager.h"
#include "services/StoredSettings.h"
#include "tests/services/ServiceFixture.h"

namespace qv::testing {

namespace {

// Drives CoinManager through a counting store and a listener on its CoinsUpdated signal, so each
// test can compare the balance, what was stored and what was announced. Most tests begin with
// Started, which prepares the store, makes the service and runs the frame in which it reads its
// balance. Only one instance may stand at a time, so tests that loop over cases remove the old one
// and run a frame before making the next. Damaged balances are moved to keys beginning with KEY
// and ".damaged".
constexpr const char* KEY = "TAVRO_COINS";

class CoinManagerTest : public ServiceFixture {
protected:
    CoinManagerTest() {
        // The signal belongs to the class, not to an instance, so the listener can join before a
        // manager exists and goes on hearing whichever one a test makes.
        coinsUpdated_ = CoinManager::CoinsUpdated.Join([this](int c) { announced.push_back(c); });
    }
    /// The service started with the scene value and, unless negative, a stored balance.
    CoinManager& Started(int initialCoins, int stored) {
        if (stored >= 0) store->SetInt(KEY, stored);
        CoinManager& coins = Make<CoinManager>("CoinManager");
        // Must be set before the frame, because the start falls back on it when no usable balance
        // is stored.
        coins.initialCoins = initialCoins;
        Frame();
        // Forgets the writes made so far, the SetInt above among them, so a test counts only what
        // it causes itself.
        store->intWrites = 0;
        return coins;
    }

    std::vector<int> announced;

private:
    // Declared after `announced` and so destroyed before it: the connection goes while the vector
    // its listener writes to still exists.
    Connection coinsUpdated_;
};

TEST_F(CoinManagerTest, TheStartingBalanceIsTheStoredOneElseTheSceneValue) {
    struct Case {
        int initialCoins;
        int stored;  // negative: nothing stored
        int expected;
    };
    // The top itself is a balance, not damage.
    const Case cases[] = {
        {0, -1, 0}, {5, -1, 5}, {5, 0, 0}, {5, 12, 12}, {5, MAX_STORED_COUNT, MAX_STORED_COUNT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "initialCoins " << c.initialCoins << ", stored " << c.stored);
        Engine& e = engine;
        // The previous case's manager has to go, or the next one would be a second copy and remove
        // itself.
        for (GameObject* root : e.Roots())
            e.Remove(*root);
        Frame();
        // A case with nothing stored writes no balance, so the one left by the case before must be
        // deleted.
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

TEST_F(CoinManagerTest, EveryChangeIsStoredAndAnnouncedAndTheBalanceStopsAtItsEnds) {
    CoinManager& coins = Started(3, -1);
    struct Step {
        bool add;
        int amount;
        int balance;
    };
    constexpr int TOP = MAX_STORED_COUNT;
    // Amounts near the ends of int would overflow a plain sum.
    const Step steps[] = {{true, 4, 7},         {false, 2, 5},        {false, 9, 0},
                          {true, -1, 0},        {true, 0, 0},         {true, TOP - 1, TOP - 1},
                          {true, INT_MAX, TOP}, {true, INT_MAX, TOP}, {false, INT_MIN, TOP},
                          {false, 1, TOP - 1},  {true, INT_MIN, 0},   {false, INT_MAX, 0}};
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
    // Twelve steps give twelve writes: a change that leaves the balance as it was, such as adding
    // 0, is stored and announced too.
    EXPECT_EQ(store->intWrites, 12);
}

TEST_F(CoinManagerTest, AStoredBalanceOutOfRangeIsKeptAsideAndTheSceneValueUsed) {
    const int damaged[] = {-5, INT_MIN, MAX_STORED_COUNT + 1, INT_MAX};
    for (const int stored : damaged) {
        SCOPED_TRACE(stored);
        for (GameObject* root : engine.Roots())
            engine.Remove(*root);
        Frame();
        store->DeleteKey(KEY);
        // With the old copy still there, the next damaged value would go to ".damaged.2" and the
        // check below would read the wrong one.
        store->DeleteKey(std::string(KEY) + ".damaged");
        engine.log.Clear();
        // Written directly because Started takes a negative balance to mean that nothing is
        // stored.
        store->SetInt(KEY, stored);
        CoinManager& coins = Started(3, -1);
        EXPECT_EQ(coins.Coins(), 3);
        EXPECT_FALSE(store->HasKey(KEY));
        EXPECT_EQ(store->GetInt(std::string(KEY) + ".damaged"), stored);
        ASSERT_EQ(engine.log.Lines().size(), 1u);
        EXPECT_TRUE(engine.log.Mentions(std::to_string(stored)));
        // The next award starts from the scene value, not from the damaged one.
        coins.AddCoins(2);
        EXPECT_EQ(store->GetInt(KEY), 5);
    }
}

TEST_F(CoinManagerTest, ASecondDamageDoesNotOverwriteTheFirst) {
    store->SetInt(std::string(KEY) + ".damaged", -1);
    store->SetInt(KEY, -2);
    Started(0, -1);
    EXPECT_EQ(store->GetInt(std::string(KEY) + ".damaged"), -1);
    EXPECT_EQ(store->GetInt(std::string(KEY) + ".damaged.2"), -2);
}

TEST_F(CoinManagerTest, DamagedBalancesAreKeptBesideEachOtherUpToFive) {
    const std::string aside = std::string(KEY) + ".damaged";
    // Text where a count belongs, then values beyond either end, one run after another.
    const KeyValueStore::Value damaged[] = {std::string("12abc"), -7, 1'000'000'001, -1,
                                            2147483647,           -3};
    for (const KeyValueStore::Value& value : damaged) {
        store->Write({{KEY, value}});
        engine.log.Clear();
        CoinManager& coins = Make<CoinManager>("CoinManager");
        coins.initialCoins = 4;
        // Reads the stored value at once, without waiting for a frame to start the service.
        coins.Reset();
        EXPECT_EQ(coins.Coins(), 4);
        EXPECT_FALSE(store->HasKey(KEY));
        EXPECT_EQ(engine.log.Lines().size(), 1u) << "one line for each damaged value";
        engine.Remove(coins.Object());
        Frame();
    }
    EXPECT_EQ(store->GetString(aside), "12abc");
    EXPECT_EQ(store->GetInt(aside + ".2"), -7);
    EXPECT_EQ(store->GetInt(aside + ".3"), 1'000'000'001);
    EXPECT_EQ(store->GetInt(aside + ".4"), -1);
    EXPECT_EQ(store->GetInt(aside + ".5"), 2147483647);
    // The sixth value, -3, finds the five places taken: it is still reported and cleared from KEY,
    // but no copy of it remains.
    EXPECT_FALSE(store->HasKey(aside + ".6")) << "at most five are kept";
}

TEST_F(CoinManagerTest, ResetRereadsTheStoredBalanceSilently) {
    CoinManager& coins = Started(2, -1);
    store->SetInt(KEY, 9);
    coins.Reset();
    EXPECT_EQ(coins.Coins(), 9);
    store->DeleteKey(KEY);
    coins.Reset();
    // With the key gone, the balance falls back to the scene value of 2, not to the 9 read before.
    EXPECT_EQ(coins.Coins(), 2);
    EXPECT_TRUE(announced.empty());
}

TEST_F(CoinManagerTest, ASecondCopyRemovesItselfAtOnceAndNeverStarts) {
    CoinManager& first = Started(0, 6);
    first.AddCoins(1);
    // Differs from the first manager's balance of 7, so a reread of the store would show as 40.
    store->SetInt(KEY, 40);
    CoinManager& copy = Make<CoinManager>("CoinManager");
    // Holds the component past its object's removal, so that Started can still be asked after the
    // frame.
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
