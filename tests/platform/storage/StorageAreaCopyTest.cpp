// A tab that does not own the page's storage plays on a copy of it: the settings and
// the records read what the storage held, and nothing the tab does reaches it.
#include "platform/storage/StorageAreaCopy.h"

#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/storage/LocalStorageStore.h"
#include "platform/storage/PageRecords.h"
#include "tests/platform/storage/FakeStorageArea.h"

namespace qv::test {
namespace {

TEST(StorageAreaCopy, ReadsWhatTheStorageHeldAndNeverWritesIt) {
    FakeStorageArea page;
    page.items = {{"quorvel.TAVRO_COINS", "i:7"},
                  {"quorvel.HIGHSCORE", "i:40"},
                  {"quorvel-records.row.1", "s:junk that is kept aside"},
                  {"another.app", "theirs"}};
    const auto before = page.items;
    auto copy = std::make_shared<StorageAreaCopy>(page);
    Log log;
    const auto settings = LocalStorageStore::Open(copy, log);
    const auto records = OpenPageRecords(copy, log);
    EXPECT_EQ(settings->GetInt("TAVRO_COINS"), 7);
    EXPECT_EQ(settings->GetInt("HIGHSCORE"), 40);
    settings->SetInt("TAVRO_COINS", 1);
    settings->DeleteKey("HIGHSCORE");
    settings->Write({{"MUSIC", KeyValueStore::Value(0)}});
    records->AddScore("Score", 90, "2026-12-25");
    records->AddAchievement("A Hundred Rings", "2026-12-25");
    EXPECT_FALSE(settings->LastWriteFailed());
    EXPECT_EQ(page.items, before);
    // The copy keeps this run's changes, as a store in memory does.
    EXPECT_EQ(settings->GetInt("TAVRO_COINS"), 1);
    EXPECT_FALSE(settings->HasKey("HIGHSCORE"));
    // What the owning tab writes later is not seen either.
    page.items["quorvel.SOUND"] = "i:0";
    EXPECT_FALSE(LocalStorageStore::Open(copy, log)->HasKey("SOUND"));
}

TEST(StorageAreaCopy, ItemsAreThoseUnderThePrefixOnly) {
    FakeStorageArea page;
    page.items = {{"quorvel.a", "1"}, {"quorvel-records.b", "2"}, {"quorvelx", "3"}, {"q", "4"}};
    const StorageAreaCopy copy(page);
    const auto found = copy.Items("quorvel.");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].first, "quorvel.a");
    EXPECT_EQ(copy.Items("").size(), 4U);
}

TEST(StorageAreaCopy, ABlockedStorageGivesAnEmptyCopyThatStillPlays) {
    FakeStorageArea page;
    page.items = {{"quorvel.TAVRO_COINS", "i:7"}};
    page.available = false;
    auto copy = std::make_shared<StorageAreaCopy>(page);
    Log log;
    const auto settings = LocalStorageStore::Open(copy, log);
    EXPECT_FALSE(settings->HasKey("TAVRO_COINS"));
    settings->SetInt("TAVRO_COINS", 2);
    EXPECT_EQ(settings->GetInt("TAVRO_COINS"), 2);
    EXPECT_EQ(page.items.at("quorvel.TAVRO_COINS"), "i:7");
}

}  // namespace
}  // namespace qv::test
