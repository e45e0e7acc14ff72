// The browser store on the page's own localStorage bridge (run under node with a
// stand-in Storage): the store contract, and the texts only a page can put there.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/backends/web/BrowserLocalStorage.h"
#include "platform/storage/LocalStorageStore.h"
#include "platform/storage/PageRecords.h"
#include "tests/platform/storage/GameServicesTablesContract.h"
#include "tests/platform/storage/KeyValueStoreContract.h"

namespace qv::test {
namespace {

void ResetPage() {
    // clang-format off
    EM_ASM({
        globalThis.qvStorageFull = false;
        globalThis.qvStorageBlocked = false;
        localStorage.clear();
    });
    // clang-format on
}

struct MakeBrowserStore {
    static std::unique_ptr<KeyValueStore> Make(const TempDir&, Log& log) {
        ResetPage();
        return LocalStorageStore::Open(std::make_shared<BrowserLocalStorage>(), log);
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Browser, KeyValueStoreContract, MakeBrowserStore);

// The game's records on the page's own localStorage, reopened as the next visit does.
class BrowserRecords {
public:
    BrowserRecords(const TempDir&, Log& log) : log_(log) { ResetPage(); }
    GameServicesTables& Reopen() {
        tables_.reset();
        tables_ = OpenPageRecords(std::make_shared<BrowserLocalStorage>(), log_);
        return *tables_;
    }

private:
    Log& log_;
    std::shared_ptr<GameServicesTables> tables_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Browser, GameServicesTablesContract, BrowserRecords);

// clang-format off
EM_JS(char*, qv_test_page_item, (const char* key), {
    var value = localStorage.getItem(UTF8ToString(key));
    if (value === null) return 0;
    var size = lengthBytesUTF8(value) + 1;
    var text = _malloc(size);
    stringToUTF8(value, text, size);
    return text;
});
// clang-format on

std::string PageItem(const char* key) {
    char* text = qv_test_page_item(key);
    std::string item = text ? text : "<absent>";
    std::free(text);
    return item;
}

class BrowserStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResetPage(); }
    std::unique_ptr<LocalStorageStore> Open() {
        return LocalStorageStore::Open(std::make_shared<BrowserLocalStorage>(), log);
    }
    Log log;
};

TEST_F(BrowserStoreTest, WhatTheStoreWritesIsWhatThePageReads) {
    Open()->SetString("Name", "K\xC3\xBCnstler 100%");
    Open()->SetInt("HIGHSCORE", -7);
    EXPECT_EQ(PageItem("quorvel.Name"), "s:K\xC3\xBCnstler 100%25");
    EXPECT_EQ(PageItem("quorvel.HIGHSCORE"), "i:-7");
    EXPECT_EQ(Open()->GetString("Name"), "K\xC3\xBCnstler 100%");
}

// Texts a person or a script can put into the page: a zero character (kept aside as its
// escape "%00", since a page text cannot carry it across), text with no tag.
TEST_F(BrowserStoreTest, PageTextsThatAreNotOursAreKeptAside) {
    // clang-format off
    EM_ASM({
        localStorage.setItem('quorvel.HIGHSCORE', 'i:5' + String.fromCharCode(0) + '0');
        localStorage.setItem('quorvel.Name', 'caf\u00e9 \ud83c\udfae');
        localStorage.setItem('quorvel.TAVRO_COINS', 'i:4');
    });
    // clang-format on
    auto store = Open();
    EXPECT_FALSE(store->HasKey("HIGHSCORE"));
    EXPECT_EQ(store->GetInt("TAVRO_COINS"), 4);
    EXPECT_FALSE(store->HasKey("Name"));
    ASSERT_EQ(log.Lines().size(), 1U);
    // clang-format off
    const int aside = EM_ASM_INT({
        var found = 0;
        for (var i = 0; i < localStorage.length; ++i) {
            var key = localStorage.key(i);
            if (key.indexOf('quorvel-damaged-') === 0 && key.endsWith('.HIGHSCORE') &&
                localStorage.getItem(key) === 'i:5%000')
                ++found;
            if (key.indexOf('quorvel-damaged-') === 0 && key.endsWith('.Name') &&
                localStorage.getItem(key) === 'caf\u00e9 \ud83c\udfae')
                ++found;
        }
        return found;
    });
    // clang-format on
    EXPECT_EQ(aside, 2);
}

TEST_F(BrowserStoreTest, AFullStorageIsAFailedWriteNotAThrow) {
    auto store = Open();
    EM_ASM({ globalThis.qvStorageFull = true; });
    store->SetInt("HIGHSCORE", 3);
    EXPECT_TRUE(store->LastWriteFailed());
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 3);
    EM_ASM({ globalThis.qvStorageFull = false; });
    EXPECT_TRUE(store->Flush());
    EXPECT_EQ(PageItem("quorvel.HIGHSCORE"), "i:3");
}

TEST_F(BrowserStoreTest, ABlockedStorageLeavesAStoreInMemory) {
    EM_ASM({ globalThis.qvStorageBlocked = true; });
    auto store = Open();
    EXPECT_FALSE(store->IsPersistent());
    store->SetInt("HIGHSCORE", 3);
    EXPECT_EQ(store->GetInt("HIGHSCORE"), 3);
}

}  // namespace
}  // namespace qv::test
