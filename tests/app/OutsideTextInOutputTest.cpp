// Text from outside the program (environment variables, options) that reaches a log
// or error line: every line stays bounded and carries no raw control byte, whatever
// the value. A new variable or option that reaches a message is one more row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "assets/FontCache.h"
#include "assets/FontLocator.h"
#include "platform/engine/Log.h"
#include "platform/services/FolderImageShare.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/LocalStorageStore.h"
#include "platform/storage/PageRecords.h"
#include "platform/storage/SqliteStore.h"
#include "tests/app/RunnerSupport.h"
#include "tests/platform/storage/FakeStorageArea.h"

namespace qv::testing {
namespace {

constexpr std::size_t LINE_BOUND = 1000;
const std::string ESCAPES = "\x1b]0;pwned\x07\x1b[2J\r";

/// The fault a line shows, or nothing when it is fit for a terminal. The state
/// lines are long by nature, so only log and error lines have a length bound.
std::optional<std::string> LineFault(const std::string& line, bool bounded = true) {
    if (bounded && line.size() > LINE_BOUND)
        return "a line of " + std::to_string(line.size()) + " bytes";
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            return "a raw byte " + std::to_string(byte) + " in: " + QuoteInput(line);
    }
    return std::nullopt;
}

void ExpectFitLines(const RunResult& run, const std::string& what) {
    for (const std::string& line : Lines(run.out)) {
        if (const auto fault = LineFault(line, false)) ADD_FAILURE() << what << ": " << *fault;
    }
    for (const std::string& line : Lines(run.err)) {
        if (const auto fault = LineFault(line)) ADD_FAILURE() << what << ": " << *fault;
    }
}

// The hostile forms of a value: a terminal escape and one far past any path.
std::vector<std::pair<std::string, std::string>> HostileForms(const std::string& base) {
    return {{"escape", base + "/" + ESCAPES}, {"100 KB", base + "/" + std::string(100'000, 'q')}};
}

/// Sets an environment variable for the life of the object (empty: removed).
class EnvironmentValue {
public:
    EnvironmentValue(std::string name, const std::string& value) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
        Set(value);
    }
    ~EnvironmentValue() { Set(old_.value_or("")); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    void Set(const std::string& value) const {
        if (value.empty())
            ::unsetenv(name_.c_str());
        else
            ::setenv(name_.c_str(), value.c_str(), 1);
    }
    std::string name_;
    std::optional<std::string> old_;
};

// The built program in a headless game, once per hostile value of each variable
// that names a folder it uses; the others point into a scratch folder.
TEST(OutsideTextInOutput, HostileEnvironmentKeepsEveryLineFit) {
    const std::vector<std::pair<std::string, std::map<std::string, std::string>>> rows = {
        {"XDG_DATA_HOME", {}},  {"HOME", {{"XDG_DATA_HOME", ""}}},
        {"XDG_CACHE_HOME", {}}, {"XDG_PICTURES_DIR", {}},
        {"QV_FONT", {}},
    };
    for (const auto& [name, others] : rows) {
        ScratchDir dir;
        for (const auto& [form, value] : HostileForms(dir.Path().string())) {
            std::map<std::string, std::string> environment = {
                {"XDG_DATA_HOME", dir.Path().string()},
                {"HOME", dir.Path().string()},
                {"XDG_CACHE_HOME", dir.Path().string()},
            };
            for (const auto& [other, otherValue] : others)
                environment[other] = otherValue;
            environment[name] = value;
            const RunResult run =
                SpawnProgram({"--headless", "--log", "--script", "-"}, "state\n", environment);
            EXPECT_EQ(run.status, 0) << name << " " << form << ": " << QuoteInput(run.err);
            ExpectFitLines(run, name + " " + form);
        }
    }
}

// Options whose value may be named in a message, each with each hostile value.
TEST(OutsideTextInOutput, HostileOptionsKeepEveryLineFit) {
    const std::vector<std::string> options = {"--data-dir", "--scores", "--seed",  "--now",
                                              "--ads",      "--size",   "--frames"};
    for (const std::string& option : options) {
        ScratchDir dir;
        for (const auto& [form, value] : HostileForms(dir.Path().string())) {
            std::vector<std::string> args = {"--headless", "--log", "--script", "-"};
            if (option != "--data-dir")
                args.insert(args.end(), {"--data-dir", dir.Path().string()});
            args.insert(args.end(), {option, value});
            const RunResult run = SpawnProgram(args, "state\n");
            ExpectFitLines(run, option + " " + form);
        }
    }
}

// The folders the program takes from the environment, read in this process: a
// hostile value is not used at all, so no message can name it; a plain one is.
TEST(OutsideTextInOutput, FolderFromEnvironmentRefusesHostileValues) {
    ScratchDir dir;
    const std::string plain = dir.Path().string();
    const std::vector<
        std::tuple<std::string, std::vector<std::string>, std::function<std::string()>>>
        rows = {
            {"XDG_DATA_HOME", {}, [] { return ResolveDataDir(""); }},
            {"HOME", {"XDG_DATA_HOME"}, [] { return ResolveDataDir(""); }},
            {"XDG_CACHE_HOME", {}, [] { return FontCacheFolder(); }},
            {"HOME", {"XDG_CACHE_HOME"}, [] { return FontCacheFolder(); }},
            {"XDG_PICTURES_DIR", {}, [] { return ShareFolder(""); }},
        };
    for (const auto& [name, unset, folder] : rows) {
        std::vector<std::unique_ptr<EnvironmentValue>> cleared;
        for (const std::string& other : unset)
            cleared.push_back(std::make_unique<EnvironmentValue>(other, ""));
        for (const auto& [form, value] : HostileForms(plain)) {
            const EnvironmentValue hostile(name, value);
            const std::string chosen = folder();
            EXPECT_EQ(chosen.find(value), std::string::npos) << name << " " << form;
            EXPECT_FALSE(LineFault(chosen)) << name << " " << form;
        }
        const EnvironmentValue fine(name, plain);
        EXPECT_EQ(folder().rfind(plain, 0), 0U) << name << ": " << folder();
    }
}

TEST(OutsideTextInOutput, UnreadableFontOverrideIsQuoted) {
    for (const auto& [form, value] : HostileForms("/nonexistent")) {
        Log log;
        LocateFont(value, {}, &log);
        ASSERT_FALSE(log.Lines().empty()) << form;
        for (const LogLine& line : log.Lines()) {
            EXPECT_FALSE(LineFault(line.text)) << form << ": " << *LineFault(line.text);
            EXPECT_TRUE(log.Mentions("QV_FONT='/nonexistent/")) << form;
        }
    }
}

// Text a hostile hand left in the store: terminal escapes, then far more than any value
// the game writes.
const std::string STORED_HOSTILE = ESCAPES + std::string(100'000, 'q');

// The keys are dealt round-robin to this many tests, so ctest runs them side by side.
constexpr int STORED_PARTS = 4;

class HostileStoredValues : public ::testing::TestWithParam<int> {};

// Every key a played game keeps, holding that text in the next run: every line that run
// prints on its way through a game stays fit. The keys are read off the store the first
// run left, so a key the game comes to keep is a row without anyone listing it.
TEST_P(HostileStoredValues, KeepEveryLineFit) {
    const std::string game =
        "play\nwait 40\nclick HandleChangeRingButton\nwait 40\n"
        "setup slot 4 BIG 0 NORMAL 0\nsetup holder SMALL 0\ndrop 4\n"
        "wait 120\n" +
        FILL_THE_BOARD_AND_DROP + "wait 150\n";
    ScratchDir played;
    // It ends with a game under way, so the saved game is among the keys.
    const RunResult first = SpawnProgram(
        {"--headless", "--data-dir", played.Str(), "--script", "-"},
        game +
            "click HandlePlayButton\nwait 120\nplay\nwait 40\nsetup holder SMALL 0\ndrop 4\n"
            "wait 90\nstate\n");
    ASSERT_EQ(first.status, 0) << QuoteInput(first.err);
    const Json store = first.LineJson(first.Lines().size() - 1)["store"];
    ASSERT_GE(store.order.size(), 5U) << "the game kept too little to stand for its keys";
    for (std::size_t k = static_cast<std::size_t>(GetParam()); k < store.order.size();
         k += STORED_PARTS) {
        const std::string& key = store.order[k];
        ScratchDir dir;
        std::filesystem::copy(played.Path(), dir.Path(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        {
            Log log;
            const auto hostile = SqliteStore::Open(SettingsPath(dir.Str()), log);
            ASSERT_TRUE(hostile->IsPersistent()) << key;
            hostile->SetString(key, STORED_HOSTILE);
        }
        const RunResult run =
            SpawnProgram({"--headless", "--log", "--data-dir", dir.Str(), "--script", "-"},
                         "wait 60\nstate\n" + game);
        EXPECT_EQ(run.status, 0) << key << ": " << QuoteInput(run.err);
        ExpectFitLines(run, "stored " + key);
    }
}

INSTANTIATE_TEST_SUITE_P(OutsideTextInOutput, HostileStoredValues,
                         ::testing::Range(0, STORED_PARTS),
                         [](const ::testing::TestParamInfo<int>& part) {
                             return "part" + std::to_string(part.param);
                         });

// The page's own stores read text that any script of its origin may have put there, under
// any name: every line about it stays fit, whether the text is moved aside, refused on
// saving or found among the records.
TEST(OutsideTextInOutput, HostileItemsOfThePageStorageKeepEveryLineFit) {
    const std::vector<std::pair<std::string, std::string>> items = {
        {"quorvel." + ESCAPES, "junk"},
        {"quorvel." + std::string(100'000, 'k'), "junk"},
        {"quorvel.TAVRO_COINS", "s" + STORED_HOSTILE},
        {"quorvel-records.row." + ESCAPES, "i:1"},
        {"quorvel-records." + std::string(100'000, 'r'), "s:" + ESCAPES},
    };
    for (const auto& [key, value] : items) {
        auto area = std::make_shared<test::FakeStorageArea>();
        // What the escapes would do on the page: the fake checks only what crosses to it.
        area->items[key] = value;
        Log log;
        const auto settings = LocalStorageStore::Open(area, log);
        const auto records = OpenPageRecords(area, log);
        // A full storage refuses the next save, which names the keys it could not keep.
        area->full = true;
        for (const auto& [stored, unused] : settings->Entries())
            settings->SetString(stored, "again");
        settings->SetInt(ESCAPES, 1);
        ASSERT_FALSE(log.Lines().empty()) << QuoteInput(key);
        for (const LogLine& line : log.Lines()) {
            EXPECT_FALSE(LineFault(line.text)) << QuoteInput(key) << ": " << *LineFault(line.text);
        }
    }
}

}  // namespace
}  // namespace qv::testing
