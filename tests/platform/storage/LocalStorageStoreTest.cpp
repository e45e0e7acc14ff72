// The browser's store: what it writes into localStorage, what it does with items it cannot
// read, and what happens when the browser refuses a write.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/LocalStorageStore.h"
#include "tests/platform/storage/FakeStorageArea.h"

namespace qv::test {
namespace {

class LocalStorageStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<LocalStorageStore> Open() { return LocalStorageStore::Open(area, log); }
    int ErrorLines() const {
        int count = 0;
        for (const LogLine& line : log.Lines())
            count += line.level == LogLevel::ERROR;
        return count;
    }

    // The area is shared with each store and outlives it, so opening a second store over it acts
    // as a page reload, and the tests can plant or inspect raw items directly.
    std::shared_ptr<FakeStorageArea> area = std::make_shared<FakeStorageArea>();
    Log log;
};

TEST_F(LocalStorageStoreTest, ValuesAreReadableItemsUnderThePrefixAndComeBackOnReopen) {
    {
        auto store = Open();
        store->SetInt("HIGHSCORE", 120);
        store->SetString("NoAdsTimestamp", "12/23/2026 10:15:00 PM");
        // The length is given because the text holds a zero byte, which would otherwise end it:
        // four characters of "100%", then newline, zero and 0xFF make 7.
        store->SetString("odd", std::string("100%\n\0\xFF", 7));
    }
    EXPECT_EQ(area->items.at("quorvel.HIGHSCORE"), "i:120");
    EXPECT_EQ(area->items.at("quorvel.NoAdsTimestamp"), "s:12/23/2026 10:15:00 PM");
    // The percent sign is escaped too, as %25, or a stored "%0A" could not be told from an escaped
    // newline.
    EXPECT_EQ(area->items.at("quorvel.odd"), "s:100%25%0A%00%FF");
    auto reopened = Open();
    EXPECT_EQ(reopened->GetInt("HIGHSCORE"), 120);
    EXPECT_EQ(reopened->GetString("odd"), std::string("100%\n\0\xFF", 7));
    reopened->DeleteKey("HIGHSCORE");
    EXPECT_EQ(area->items.count("quorvel.HIGHSCORE"), 0U);
    EXPECT_EQ(ErrorLines(), 0);
}

struct JunkCase {
    // This becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* text;
};

class JunkValueTest : public LocalStorageStoreTest,
                      public ::testing::WithParamInterface<JunkCase> {};

TEST_P(JunkValueTest, IsKeptAsideWithOneErrorLineAndNothingElseIsLost) {
    // The items are planted before Open, because the store reads the area and reports damage while
    // it opens.
    area->items["quorvel.HIGHSCORE"] = GetParam().text;
    area->items["quorvel.TAVRO_COINS"] = "i:7";
    area->items["another.app"] = "theirs";
    auto store = Open();
    EXPECT_FALSE(store->HasKey("HIGHSCORE"));
    EXPECT_EQ(store->GetInt("HIGHSCORE", -1), -1);
    EXPECT_EQ(store->GetInt("TAVRO_COINS"), 7);
    ASSERT_EQ(ErrorLines(), 1);
    EXPECT_NE(log.Lines().back().text.find("quorvel.HIGHSCORE"), std::string::npos);
    EXPECT_EQ(area->items.count("quorvel.HIGHSCORE"), 0U);
    EXPECT_EQ(area->items.at("another.app"), "theirs");
    int kept = 0;
    for (const auto& [key, text] : area->items) {
        // The aside name starts with "quorvel-" and not "quorvel.", so a later start does not take
        // it for a stored value. Its middle part varies, so only the start and the last ten
        // characters, ".HIGHSCORE", are checked.
        if (key.rfind("quorvel-damaged-", 0) == 0) {
            EXPECT_EQ(key.substr(key.size() - 10), ".HIGHSCORE");
            EXPECT_EQ(text, GetParam().text);
            ++kept;
        }
    }
    EXPECT_EQ(kept, 1);
    // Kept aside once is enough: the next start reads cleanly.
    log.Clear();
    Open();
    EXPECT_EQ(ErrorLines(), 0);
}

// The less obvious texts: 2147483648 is one more than a 32-bit int can hold, "%Z1" has a digit
// that is not hexadecimal, and "50%" ends before its two digits. "i:1%00" must not be unescaped,
// since a parser that stops at a zero byte would then read it as 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, JunkValueTest,
    ::testing::Values(JunkCase{"NoTag", "120"}, JunkCase{"Word", "banana"}, JunkCase{"Empty", ""},
                      JunkCase{"IntWithTail", "i:12abc"}, JunkCase{"IntWithPlus", "i:+5"},
                      JunkCase{"IntTooLarge", "i:2147483648"}, JunkCase{"IntEmpty", "i:"},
                      JunkCase{"BadEscape", "s:%Z1"}, JunkCase{"CutEscape", "s:50%"},
                      JunkCase{"UpperTag", "I:5"}, JunkCase{"ZeroEscapedInAnInt", "i:1%00"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LocalStorageStoreTest, AKeyThatDoesNotDecodeIsKeptAsideToo) {
    // G is not a hexadecimal digit, so the key cannot be decoded although its value is well
    // formed.
    area->items["quorvel.bad%G0key"] = "i:1";
    auto store = Open();
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_EQ(area->items.count("quorvel.bad%G0key"), 0U);
    EXPECT_EQ(area->items.size(), 1U);
    EXPECT_EQ(area->items.begin()->second, "i:1");
}

TEST_F(LocalStorageStoreTest, SeveralJunkItemsGiveOneLineAndNeverOverwriteEachOther) {
    area->items["quorvel.A"] = "x";
    area->items["quorvel.B"] = "y";
    Open();
    // A second start in the same second finds its aside names taken and picks new ones.
    area->items["quorvel.A"] = "z";
    Open();
    EXPECT_EQ(ErrorLines(), 2);
    // The texts are compared without their keys, as the aside names vary. An overwritten item
    // would leave fewer than three.
    std::multiset<std::string> kept;
    for (const auto& [key, text] : area->items)
        kept.insert(text);
    EXPECT_EQ(kept, (std::multiset<std::string>{"x", "y", "z"}));
}

TEST_F(LocalStorageStoreTest, ARefusedWriteIsReportedKeptForTheRunAndRetried) {
    auto store = Open();
    area->full = true;
    store->SetInt("HIGHSCORE", 50);
    EXPECT_TRUE(store->LastWriteFailed());
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 50);
    EXPECT_EQ(ErrorLines(), 1);
    area->full = false;
    // Saving another key also writes the refused one, so both items are in the area afterwards and
    // the failure flag is cleared.
    store->SetInt("TAVRO_COINS", 4);
    EXPECT_FALSE(store->LastWriteFailed());
    EXPECT_EQ(area->items.at("quorvel.HIGHSCORE"), "i:50");
    EXPECT_EQ(area->items.at("quorvel.TAVRO_COINS"), "i:4");
}

TEST_F(LocalStorageStoreTest, ABlockedAreaGivesOneLineAndAStoreForThisRunOnly) {
    area->available = false;
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    EXPECT_EQ(ErrorLines(), 1);
    store->SetInt("HIGHSCORE", 9);
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 9);
    // The value can be read back during this run, but the save still counts as failed because
    // nothing reached the area.
    EXPECT_TRUE(store->LastWriteFailed());
    EXPECT_TRUE(area->items.empty());
}

}  // namespace
}  // namespace qv::test
