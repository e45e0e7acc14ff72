// Two copies of the program on one data folder: started together on a fresh folder,
// or one while the other plays. Only one owns the settings file; the others say so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/storage/DataDirLock.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

constexpr const char* IN_USE = "Quorvel is already running with the data folder";

/// A started copy of the program; its output goes to files in a scratch folder.
class Copy {
public:
    explicit Copy(const std::vector<std::string>& args) {
        out_ = io_.File("out").string();
        err_ = io_.File("err").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT, 0600);
        std::vector<std::string> all{ProgramPath()};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Copy() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;

    /// Waits for the end; the exit status, -1 when it did not exit normally.
    int Wait() {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Err() const { return ReadFile(err_); }
    std::string Out() const { return ReadFile(out_); }

private:
    ScratchDir io_;
    std::string out_;
    std::string err_;
    pid_t pid_ = -1;
};

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

TEST(TwoCopies, ManyCopiesStartingTogetherOnAFreshFolderNeverTripOverEachOther) {
    constexpr int ROUNDS = 6;
    constexpr int COPIES = 6;
    for (int round = 0; round < ROUNDS; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ScratchDir data;
        std::vector<std::unique_ptr<Copy>> copies;
        for (int i = 0; i < COPIES; ++i) {
            copies.push_back(std::make_unique<Copy>(std::vector<std::string>{
                "--headless", "--autoplay", "--careless", "--frames", "400", "--seed",
                std::to_string(round * COPIES + i + 1), "--data-dir", data.Str()}));
        }
        int owners = 0;
        for (auto& copy : copies) {
            EXPECT_EQ(copy->Wait(), 0);
            const std::string err = copy->Err();
            // Either it owned the file and said nothing, or it said in one line that it
            // did not; never "table kv already exists", "database is locked" or a move.
            if (err.empty()) {
                ++owners;
            } else {
                EXPECT_NE(err.find(IN_USE), std::string::npos) << err;
                EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
            }
        }
        EXPECT_GE(owners, 1);
        for (const auto& [name, bytes] : data.Snapshot())
            EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
        EXPECT_EQ(IntegrityCheck(data.File("settings.db").string()), "ok");
    }
}

TEST(TwoCopies, ACopyStartedWhileAnotherPlaysShowsItsValuesAndSavesNothing) {
    ScratchDir data;
    Copy first({"--headless", "--autoplay", "--games", "1000", "--data-dir", data.Str()});
    // Until the first copy has stored a best score.
    std::string best;
    // A loaded machine (a sanitized build beside other tests) may take a while.
    for (int i = 0; i < 1200 && best.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        const std::string path = data.File("settings.db").string();
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = 'HIGHSCORE'", -1, &statement,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            best = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    ASSERT_FALSE(best.empty()) << "the first copy stored no best score";

    const RunResult second =
        SpawnProgram({"--headless", "--frames", "5", "--state", "--data-dir", data.Str()});
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.err.find(IN_USE), std::string::npos) << second.err;
    EXPECT_EQ(second.err.find('\n'), second.err.size() - 1) << second.err;
    // The best it shows is the one stored when it started, or higher.
    const Json state = second.LineJson(0);
    EXPECT_GE(state["highScore"].Int(), std::stoi(best));
}

TEST(TwoCopies, ASecondWindowCopySaysSoInOneLineAndExitsWithStatusOne) {
    ScratchDir data;
    // This process owns the folder as a running copy would.
    DataDirLock owner = DataDirLock::Acquire(data.File("settings.db.lock").string());
    ASSERT_TRUE(owner.Owned());
    // It stops before it looks for a display, so none is needed.
    const RunResult second = SpawnProgram({"--data-dir", data.Str(), "--frames", "1"});
    if (second.err.find("has no window") != std::string::npos) GTEST_SKIP() << second.err;
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, std::string("quorvel: ") + IN_USE + " " + data.Str() + "\n");
    EXPECT_FALSE(std::filesystem::exists(data.File("settings.db")));
}

}  // namespace
}  // namespace qv::testing
