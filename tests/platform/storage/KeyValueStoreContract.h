/*
 * Defines type-parameterised gtest cases that hold every store to the same rules, whatever it
 * keeps its data in. For each case gtest builds a new fixture, which creates a temporary folder
 * and a log and has the maker open a store over them. The cases then work through the
 * KeyValueStore interface and use fallbacks that differ from the stored values, so a missing or
 * wrongly typed value shows up. The registration at the end names the cases that a test program
 * can instantiate.
 */
#pragma once
// The behaviour every KeyValueStore promises. A test program instantiates the suite for
// its implementations with a maker: `static std::unique_ptr<KeyValueStore>
// Make(const test::TempDir&, Log&)`, e.g.
//   INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, KeyValueStoreContract, MakeSqliteStore);
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/platform/storage/AwkwardValues.h"
#include "tests/platform/storage/StorageTestFiles.h"

namespace qv::test {

template <class Maker>
class KeyValueStoreContract : public ::testing::Test {
protected:
    // The fixture is a dependent base class inside a typed case, so the cases have to write
    // this->Store() and this->log; the bare names would not be found.
    KeyValueStore& Store() { return *store_; }

    test::TempDir dir;
    Log log;

private:
    // Members are built in declaration order and destroyed in reverse, so the maker receives a
    // finished folder and log, and the store closes before either goes away. Keep this member
    // last.
    std::unique_ptr<KeyValueStore> store_ = Maker::Make(dir, log);
};

TYPED_TEST_SUITE_P(KeyValueStoreContract);

TYPED_TEST_P(KeyValueStoreContract, AbsentKeyGivesTheFallback) {
    KeyValueStore& store = this->Store();
    EXPECT_FALSE(store.HasKey("HIGHSCORE"));
    EXPECT_EQ(store.GetInt("HIGHSCORE"), 0);
    EXPECT_EQ(store.GetInt("HIGHSCORE", 17), 17);
    EXPECT_EQ(store.GetString("HIGHSCORE"), "");
    EXPECT_EQ(store.GetString("HIGHSCORE", "none"), "none");
}

TYPED_TEST_P(KeyValueStoreContract, EachKindReadsOnlyAsItself) {
    KeyValueStore& store = this->Store();
    store.SetInt("TAVRO_COINS", 250);
    store.SetString("NoAdsTimestamp", "42");
    EXPECT_TRUE(store.HasKey("TAVRO_COINS"));
    EXPECT_EQ(store.GetInt("TAVRO_COINS", -1), 250);
    // The key exists, yet asking for the wrong kind gives the fallback, just as an absent key
    // would.
    EXPECT_EQ(store.GetString("TAVRO_COINS", "fallback"), "fallback");
    // A string that looks like a number is still a string.
    EXPECT_EQ(store.GetString("NoAdsTimestamp"), "42");
    EXPECT_EQ(store.GetInt("NoAdsTimestamp", -1), -1);
}

TYPED_TEST_P(KeyValueStoreContract, SettingTheOtherKindReplacesTheValue) {
    KeyValueStore& store = this->Store();
    store.SetInt("K", 5);
    store.SetString("K", "five");
    // If the old number were still held beside the new string, this would give 5 instead of the
    // fallback.
    EXPECT_EQ(store.GetInt("K", -1), -1);
    EXPECT_EQ(store.GetString("K"), "five");
    store.SetInt("K", 6);
    EXPECT_EQ(store.GetString("K", "gone"), "gone");
    EXPECT_EQ(store.GetInt("K"), 6);
}

TYPED_TEST_P(KeyValueStoreContract, OverwriteKeepsTheLatestAndLeavesOtherKeys) {
    KeyValueStore& store = this->Store();
    store.SetInt("HIGHSCORE", 10);
    store.SetInt("TAVRO_COINS", 3);
    store.SetInt("HIGHSCORE", 20);
    store.SetString("Name", "a");
    store.SetString("Name", "b");
    EXPECT_EQ(store.GetInt("HIGHSCORE"), 20);
    EXPECT_EQ(store.GetInt("TAVRO_COINS"), 3);
    EXPECT_EQ(store.GetString("Name"), "b");
}

TYPED_TEST_P(KeyValueStoreContract, DeleteRemovesOnlyThatKey) {
    KeyValueStore& store = this->Store();
    store.SetInt("A", 1);
    store.SetString("B", "b");
    store.DeleteKey("A");
    // Deleting a key that was never set must do no harm.
    store.DeleteKey("NeverSet");
    EXPECT_FALSE(store.HasKey("A"));
    EXPECT_EQ(store.GetInt("A", -1), -1);
    EXPECT_EQ(store.GetString("B"), "b");
    store.SetInt("A", 2);
    EXPECT_EQ(store.GetInt("A"), 2);
}

TYPED_TEST_P(KeyValueStoreContract, AwkwardKeysAndValuesReadBackExactly) {
    KeyValueStore& store = this->Store();
    // Everything is written before anything is read back, so two keys that a store confuses would
    // overwrite each other and fail below.
    for (const auto& entry : test::AwkwardStrings())
        store.SetString(entry.key, entry.value);
    for (const auto& entry : test::AwkwardInts())
        store.SetInt(entry.key, entry.value);
    for (const auto& entry : test::AwkwardStrings()) {
        EXPECT_TRUE(store.HasKey(entry.key)) << entry.key;
        EXPECT_EQ(store.GetString(entry.key, "absent"), entry.value) << entry.key;
    }
    for (const auto& entry : test::AwkwardInts())
        EXPECT_EQ(store.GetInt(entry.key, -99), entry.value) << entry.key;
    EXPECT_TRUE(this->log.Lines().empty());
}

TYPED_TEST_P(KeyValueStoreContract, AWriteOfSeveralChangesMakesEachOfThem) {
    KeyValueStore& store = this->Store();
    store.SetInt("TAVRO_COINS", 3);
    store.SetString("SavedGame", "old");
    store.SetInt("Gone", 1);
    // One call mixes the cases: two replacements, a new key, and std::nullopt, which removes a key
    // whether or not it is there.
    store.Write({{"TAVRO_COINS", 2},
                 {"SavedGame", std::string("new")},
                 {"HIGHSCORE", 40},
                 {"Gone", std::nullopt},
                 {"NeverThere", std::nullopt}});
    EXPECT_EQ(store.GetInt("TAVRO_COINS"), 2);
    EXPECT_EQ(store.GetString("SavedGame"), "new");
    EXPECT_EQ(store.GetInt("HIGHSCORE"), 40);
    EXPECT_FALSE(store.HasKey("Gone"));
    EXPECT_FALSE(store.HasKey("NeverThere"));
}

// gtest checks this list against the cases defined above, so a new case must be added here as
// well.
REGISTER_TYPED_TEST_SUITE_P(KeyValueStoreContract, AbsentKeyGivesTheFallback,
                            EachKindReadsOnlyAsItself, SettingTheOtherKindReplacesTheValue,
                            OverwriteKeepsTheLatestAndLeavesOtherKeys, DeleteRemovesOnlyThatKey,
                            AwkwardKeysAndValuesReadBackExactly,
                            AWriteOfSeveralChangesMakesEachOfThem);

}  // namespace qv::test
