// The records' contract on each place the desktop build can keep them, and what only the
// page's store can meet: rows a person or another program left there.
#include <memory>

#include "platform/storage/LocalStorageStore.h"
#include "platform/storage/PageRecords.h"
#include "platform/storage/SqliteStore.h"
#include "tests/platform/storage/FakeStorageArea.h"
#include "tests/platform/storage/GameServicesTablesContract.h"

namespace qv::test {
namespace {

class SqliteRecords {
public:
    SqliteRecords(const TempDir& dir, Log& log) : path_(dir.File("settings.db")), log_(log) {}
    GameServicesTables& Reopen() {
        tables_.reset();
        store_.reset();
        store_ = SqliteStore::Open(path_, log_);
        tables_ = std::make_unique<GameServicesTables>(store_->Connection(), path_, log_);
        return *tables_;
    }

private:
    std::string path_;
    Log& log_;
    std::unique_ptr<SqliteStore> store_;
    std::unique_ptr<GameServicesTables> tables_;
};

// The page's records over a stand-in localStorage that takes only what a page can store.
class PageStoreRecords {
public:
    PageStoreRecords(const TempDir&, Log& log) : log_(log) {}
    GameServicesTables& Reopen() {
        tables_.reset();
        tables_ = OpenPageRecords(area_, log_);
        return *tables_;
    }

private:
    Log& log_;
    std::shared_ptr<FakeStorageArea> area_ = std::make_shared<FakeStorageArea>();
    std::shared_ptr<GameServicesTables> tables_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, GameServicesTablesContract, SqliteRecords);
INSTANTIATE_TYPED_TEST_SUITE_P(PageStore, GameServicesTablesContract, PageStoreRecords);

class PageRecordsTest : public ::testing::Test {
protected:
    std::shared_ptr<GameServicesTables> Open() { return OpenPageRecords(area, log); }
    std::vector<LogLine> Errors() const {
        std::vector<LogLine> errors;
        for (const LogLine& line : log.Lines()) {
            if (line.level == LogLevel::ERROR) errors.push_back(line);
        }
        return errors;
    }
    std::shared_ptr<FakeStorageArea> area = std::make_shared<FakeStorageArea>();
    Log log;
};

// Items that are stored values but not records, and one that is not even a stored value:
// each is moved aside unchanged under a name the next start skips, one line says so, and
// every good record and every setting stays.
TEST_F(PageRecordsTest, UnreadableRowsAreMovedAsideAndTheRestKept) {
    {
        auto tables = Open();
        tables->AddScore("Score", 12, "d1");
        tables->AddAchievement("first", "d1");
        tables->AddScore("Score", 30, "d2");
    }
    area->items["quorvel.HIGHSCORE"] = "i:30";
    const std::map<std::string, std::string> bad = {
        {"quorvel-records.row.10", "s:score%09lots%09d3%09Score"},  // score not a number
        {"quorvel-records.row.11", "s:score%0912%09d4"},            // no leaderboard
        {"quorvel-records.row.12", "s:medal%09d5%09x"},             // unknown kind
        {"quorvel-records.row.13", "i:7"},                          // a number, not a row
        {"quorvel-records.row.14", "s:achievement%09d6"},           // no name
        {"quorvel-records.row.15", "s:score%0912x%09d7%09Score"},   // trailing junk
        // Readable, but outside the bounds the database's rows keep too.
        {"quorvel-records.row.16", "s:score%09-1%09d8%09Score"},
        {"quorvel-records.row.17", "s:score%091000000001%09d9%09Score"},
        {"quorvel-records.row.18", "s:score%0912%09" + std::string(33, 'd') + "%09Score"},
        {"quorvel-records.row.19", "s:achievement%09d10%09" + std::string(129, 'n')},
        {"quorvel-records.row.20", "s:achievement%09" + std::string(33, 'd') + "%09late"},
    };
    for (const auto& [key, text] : bad)
        area->items[key] = text;
    auto tables = Open();
    EXPECT_EQ(tables->Scores("Score"), (std::vector<LeaderboardEntry>{{30, "d2"}, {12, "d1"}}));
    EXPECT_EQ(tables->Achievements(), (std::vector<std::string>{"first"}));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find(std::to_string(bad.size()) + " unreadable record(s)"),
              std::string::npos)
        << Errors()[0].text;
    for (const auto& [key, text] : bad) {
        EXPECT_EQ(area->items.count(key), 0u) << key << " was left where it is read";
        const std::string rest = key.substr(std::string(PAGE_RECORDS_PREFIX).size());
        int copies = 0;
        for (const auto& [other, kept] : area->items) {
            if (other.rfind("quorvel-records.damaged-", 0) == 0 && other.size() > rest.size() &&
                other.compare(other.size() - rest.size(), rest.size(), rest) == 0) {
                ++copies;
                EXPECT_EQ(kept, text) << other;
            }
        }
        EXPECT_EQ(copies, 1) << key;
    }
    EXPECT_EQ(area->items["quorvel.HIGHSCORE"], "i:30");
    // The next start reads the same records and says nothing more; a new one goes after.
    tables.reset();
    auto again = Open();
    EXPECT_EQ(Errors().size(), 1u);
    again->AddScore("Score", 1, "d8");
    EXPECT_EQ(Open()->Scores("Score").size(), 3u);
}

// The quota reached: the record counts for this run, HasUnsaved says so with one line, and
// the next save once there is room writes both.
TEST_F(PageRecordsTest, AFullStorageKeepsTheRecordAndRetriesIt) {
    auto tables = Open();
    tables->AddScore("Score", 1, "d1");
    area->full = true;
    tables->AddScore("Score", 2, "d2");
    EXPECT_TRUE(tables->HasUnsaved());
    EXPECT_EQ(tables->Scores("Score").size(), 2u);
    ASSERT_EQ(Errors().size(), 1u);
    area->full = false;
    tables->AddScore("Score", 3, "d3");
    EXPECT_FALSE(tables->HasUnsaved());
    tables.reset();
    EXPECT_EQ(Open()->Scores("Score"),
              (std::vector<LeaderboardEntry>{{3, "d3"}, {2, "d2"}, {1, "d1"}}));
}

TEST_F(PageRecordsTest, ABlockedStorageKeepsTheRecordsInMemoryWithOneLine) {
    area->available = false;
    auto tables = Open();
    tables->AddScore("Score", 4, "d");
    EXPECT_EQ(tables->Scores("Score").size(), 1u);
    EXPECT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(area->items.empty());
}

}  // namespace
}  // namespace qv::test
