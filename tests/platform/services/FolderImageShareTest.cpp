// The desktop share: safe file names that stay in their folder, the picture
// and its message written whole or not at all, one clear line on failure.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/services/FolderImageShare.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The name becomes part of the test's name, so it must stay alphanumeric; given goes in and safe
// is the exact expected result.
struct NameCase {
    const char* name;
    std::string given;
    std::string safe;
};

class SafeName : public ::testing::TestWithParam<NameCase> {};

TEST_P(SafeName, StaysInItsFolder) {
    EXPECT_EQ(SafeShareFileName(GetParam().given), GetParam().safe);
}

// Only the last path component counts, and an empty or all-dots result falls back to
// screenshot.png. A png ending in either case becomes .png, while another ending such as .ini is
// kept and .png is added. Replacement works byte by byte: the two UTF-8 bytes of "ü" give two
// underscores. The long name is cut to 116 characters plus 4 for the ending, 120 in all.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeName,
    ::testing::Values(NameCase{"Plain", "screenshot.png", "screenshot.png"},
                      NameCase{"UpAndOut", "../x", "x.png"},
                      NameCase{"Absolute", "/etc/passwd", "passwd.png"},
                      NameCase{"Backslashes", "..\\..\\boot.ini", "boot.ini.png"},
                      NameCase{"Empty", "", "screenshot.png"},
                      NameCase{"OnlyDots", "..", "screenshot.png"},
                      NameCase{"TrailingSlash", "shots/", "screenshot.png"},
                      NameCase{"Hidden", ".bashrc", "bashrc.png"},
                      NameCase{"OddCharacters", "my score: 120!.PNG", "my_score__120_.png"},
                      NameCase{"NonAscii", "büro.png", "b__ro.png"},
                      NameCase{"Long", std::string(300, 'a'), std::string(116, 'a') + ".png"}),
    [](const ::testing::TestParamInfo<NameCase>& param) { return param.param.name; });

// Gives each test a fresh directory of its own, a small picture and an empty log, so listings and
// line counts start from nothing.
class FolderImageShareTest : public ::testing::Test {
protected:
    FolderImageShareTest() {
        std::string pattern = (fs::temp_directory_path() / "qv-share-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and root can be set only afterwards.
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        picture = Image(3, 2);
        // The 3x2 picture has 24 bytes, so the largest value is 23 * 10 = 230 and still fits a
        // byte.
        for (std::size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] = static_cast<std::uint8_t>(i * 10);
    }
    ~FolderImageShareTest() override {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing, which would end the
        // program from inside a destructor.
        fs::remove_all(root, ignored);
    }
    // A file that cannot be opened reads as an empty string, so comparing with expected content
    // also catches a missing file.
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order; sorting allows comparison with a literal list.
        // Names with a leading dot come before letters.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    Image picture;
    Log log;
};

TEST_F(FolderImageShareTest, WritesThePictureAndTheMessageAndTellsThePlayer) {
    // Neither level of this path exists yet, so the share has to create both.
    const fs::path folder = root / "pictures" / "Quorvel";
    FolderImageShare share(folder.string(), log);
    std::vector<std::string> clipboard;
    std::vector<std::string> toasts;
    share.copyToClipboard = [&](const std::string& text) { clipboard.push_back(text); };
    share.showToast = [&](const std::string& text) { toasts.push_back(text); };

    share.ShareImage(picture, "final.png", "I scored 12", "");

    // The exact listing also shows that no temporary file remains; the message takes the picture's
    // name with a .txt ending.
    EXPECT_EQ(Listing(folder), (std::vector<std::string>{"final.png", "final.txt"}));
    // A PNG starts with one non-text byte, followed by the letters at offsets 1 to 3.
    EXPECT_EQ(Read(folder / "final.png").substr(1, 3), "PNG");
    EXPECT_EQ(Read(folder / "final.txt"), "I scored 12\n");
    EXPECT_EQ(clipboard, std::vector<std::string>{"I scored 12"});
    EXPECT_EQ(toasts, std::vector<std::string>{"Saved to " + folder.string()});
    ASSERT_EQ(share.Shares().size(), 1u);
    EXPECT_EQ(share.Shares()[0].file, "final.png");
}

TEST_F(FolderImageShareTest, NamesThatTryToEscapeLandInTheFolder) {
    const fs::path folder = root / "shared";
    FolderImageShare share(folder.string(), log);
    for (const std::string& name : {std::string("../x"), std::string("/etc/passwd"),
                                    std::string(""), std::string(300, 'n')}) {
        share.ShareImage(picture, name, "m", "");
    }
    // The names become x, passwd, screenshot and 116 times "n". Each gives a picture and a
    // message, hence 8 files, and nothing may appear beside the folder.
    EXPECT_EQ(Listing(root), std::vector<std::string>{"shared"});
    EXPECT_EQ(Listing(folder).size(), 8u);
    for (const std::string& name : Listing(folder))
        EXPECT_LE(name.size(), 120u) << name;
}

// A link planted under the share's name is replaced, not written through.
TEST_F(FolderImageShareTest, ALinkInTheFolderIsReplacedNotFollowed) {
    const fs::path folder = root / "shared";
    fs::create_directories(folder);
    const fs::path outside = root / "precious";
    std::ofstream(outside) << "keep me";
    fs::create_symlink(outside, folder / "screenshot.png");
    FolderImageShare share(folder.string(), log);
    share.ShareImage(picture, "screenshot.png", "m", "");
    EXPECT_EQ(Read(outside), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder / "screenshot.png"));
}

// Something planted at this run's temporary name is neither written through nor
// waited on, and is left where it is; the share fails with one line.
TEST_F(FolderImageShareTest, SomethingAtTheTemporaryNameIsNeverWrittenThroughOrWaitedOn) {
    // The temporary name contains the process id. The share runs in this same process, so the test
    // can work out the name beforehand and occupy it.
    const std::string pid = std::to_string(::getpid());
    struct Case {
        const char* kind;
        std::string temporary;
        // The lambdas in the table capture nothing, which lets them convert to this plain function
        // pointer. True means the obstacle is in place.
        bool (*plant)(const fs::path& at, const fs::path& outside);
    };
    // The two links cover the picture and the message separately. Opening a FIFO for writing
    // normally blocks until a reader appears, so a share that waited on it would hang here.
    const Case cases[] = {
        {"a link at the picture's", ".final.png." + pid + ".tmp",
         [](const fs::path& at, const fs::path& outside) {
             return ::symlink(outside.c_str(), at.c_str()) == 0;
         }},
        {"a link at the message's", ".final.txt." + pid + ".tmp",
         [](const fs::path& at, const fs::path& outside) {
             return ::symlink(outside.c_str(), at.c_str()) == 0;
         }},
        {"a FIFO at the picture's", ".final.png." + pid + ".tmp",
         [](const fs::path& at, const fs::path&) { return ::mkfifo(at.c_str(), 0600) == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // All cases run inside one test and share root, so each gets a folder and an outside file
        // named after its kind.
        const fs::path folder = root / c.kind;
        fs::create_directories(folder);
        const fs::path outside = root / (std::string(c.kind) + " precious");
        std::ofstream(outside) << "keep me";
        ASSERT_TRUE(c.plant(folder / c.temporary, outside));
        // A log for each case keeps the count of one line from including the cases before it.
        Log own;
        FolderImageShare share(folder.string(), own);
        share.ShareImage(picture, "final.png", "m", "");
        EXPECT_EQ(Read(outside), "keep me");
        EXPECT_TRUE(share.Shares().empty());
        EXPECT_EQ(own.Lines().size(), 1u);
        EXPECT_TRUE(fs::is_symlink(folder / c.temporary) || fs::is_fifo(folder / c.temporary))
            << "what was found is not ours to remove";
        // This holds for the message's case too: when the message cannot be written, the picture
        // must not appear under its final name either.
        EXPECT_FALSE(fs::exists(folder / "final.png"));
    }
}

TEST_F(FolderImageShareTest, TemporaryFilesOfOursOlderThanAMinuteAreRemoved) {
    const fs::path folder = root / "shared";
    fs::create_directories(folder);
    // Creates the file if nothing has that name, then sets its modification time back, so that the
    // test need not wait a minute.
    const auto age = [&](const std::string& name, int seconds) {
        const fs::path path = folder / name;
        if (!fs::exists(fs::symlink_status(path))) std::ofstream(path) << "left by a kill";
        const auto then = fs::file_time_type::clock::now() - std::chrono::seconds(seconds);
        fs::last_write_time(path, then);
    };
    age(".old.png.1234.tmp", 3600);
    // 66 seconds is just past the one-minute limit, with a few seconds to spare.
    age(".old.txt.1234.tmp", 61 + 5);
    age(".young.png.1234.tmp", 10);  // Perhaps another copy's share under way.
    age(".notes.tmp", 3600);         // Not a name of ours.
    age("old.png.1234.tmp", 3600);   // Nor this: ours start with a dot.
    FolderImageShare share(folder.string(), log);
    share.ShareImage(picture, "final.png", "m", "");
    // Of the four leftovers with a leading dot, the two older than a minute that match the full
    // pattern are gone; the pattern and the age must both fit before a file is removed.
    EXPECT_EQ(Listing(folder),
              (std::vector<std::string>{".notes.tmp", ".young.png.1234.tmp", "final.png",
                                        "final.txt", "old.png.1234.tmp"}));
}

TEST_F(FolderImageShareTest, AnUnwritableFolderIsOneLineAndNoShare) {
    // A regular file in the middle of the path makes creating the folder fail even for root, which
    // permission bits would not.
    std::ofstream(root / "file") << "a file, not a folder";
    FolderImageShare share((root / "file" / "shared").string(), log);
    bool told = false;
    share.showToast = [&](const std::string&) { told = true; };
    share.ShareImage(picture, "a.png", "m", "");
    EXPECT_TRUE(share.Shares().empty());
    // The player must not be told of a save that did not happen.
    EXPECT_FALSE(told);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::ERROR);
    EXPECT_TRUE(log.Mentions((root / "file" / "shared").string()));
    EXPECT_EQ(Read(root / "file"), "a file, not a folder");
}

// Runs in a forked child so the file size limit, which makes every write fail as a full
// disk does, never touches the test program. 0 when every step behaves.
int FullDiskScenario(const fs::path& folder) {
    Log log;
    FolderImageShare share(folder.string(), log);
    // This share runs before the limit is set and supplies the whole file that must survive the
    // second one.
    share.ShareImage(Image(8, 8), "shot.png", "first", "");
    const std::string before = [&] {
        std::ifstream in(folder / "shot.png", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }();
    if (before.empty()) return 1;
    // Going over the file size limit raises SIGXFSZ, which kills the process by default. With the
    // signal ignored, the write returns an error the share can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // A PNG's signature and header chunk alone take 33 bytes, so the picture cannot fit in 16. The
    // message "second" and its newline need only 7, so the picture is what fails.
    limit.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    share.ShareImage(Image(64, 64), "shot.png", "second", "");
    // One record means the first share was kept and the failed one was not added. Each step
    // returns its own number, so the child's exit status tells which one went wrong.
    if (share.Shares().size() != 1) return 2;
    std::size_t errors = 0;
    for (const LogLine& line : log.Lines())
        errors += line.level == LogLevel::ERROR ? 1 : 0;
    if (errors != 1 || !log.Mentions("shot.png")) return 3;
    std::ifstream in(folder / "shot.png", std::ios::binary);
    std::ostringstream after;
    after << in.rdbuf();
    // The earlier share is whole, and no half-written file is left beside it.
    if (after.str() != before) return 4;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++entries;
    // The two entries are shot.png and shot.txt from the first share; a third would be a leftover.
    return entries == 2 ? 0 : 5;
}

TEST_F(FolderImageShareTest, AFullDiskKeepsTheEarlierShareWhole) {
    const fs::path folder = root / "shared";
    // The child leaves through _exit with the scenario's result as its status. That skips the
    // fixture's destructor, so the child does not delete the directory the parent still uses. The
    // empty pattern accepts whatever is printed to stderr.
    EXPECT_EXIT(::_exit(FullDiskScenario(folder)), ::testing::ExitedWithCode(0), "");
}

// The recorded name is still made safe, "../up.png" becoming "up.png", although nothing is
// written.
TEST_F(FolderImageShareTest, WithoutAFolderOnlyTheRecordIsKept) {
    FolderImageShare share("", log);
    share.ShareImage(picture, "../up.png", "hello", "");
    ASSERT_EQ(share.Shares().size(), 1u);
    EXPECT_EQ(share.Shares()[0].file, "up.png");
    EXPECT_EQ(share.Shares()[0].message, "hello");
    EXPECT_EQ(Listing(root).size(), 0u);
}

TEST(ShareFolder, PicturesFolderWhenSetElseTheDataFolder) {
    const char* saved = std::getenv("XDG_PICTURES_DIR");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    const std::string keep = saved ? saved : "";
    ::setenv("XDG_PICTURES_DIR", "/home/p/Pictures/", 1);
    // The trailing slash of the setting must not lead to a doubled one.
    EXPECT_EQ(ShareFolder("/data/quorvel"), "/home/p/Pictures/Quorvel");
    // A relative setting is not a place to trust.
    ::setenv("XDG_PICTURES_DIR", "Pictures", 1);
    EXPECT_EQ(ShareFolder("/data/quorvel"), "/data/quorvel/shared");
    ::unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(ShareFolder("/data/quorvel"), "/data/quorvel/shared");
    // With no data folder either, the result is empty, the value with which a share keeps only its
    // record.
    EXPECT_EQ(ShareFolder(""), "");
    // If the variable was not set at the start, the unsetenv above has already restored that
    // state.
    if (saved) ::setenv("XDG_PICTURES_DIR", keep.c_str(), 1);
}

}  // namespace
}  // namespace qv
