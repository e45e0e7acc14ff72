// The desktop opener runs a stand-in xdg-open put first on PATH, which writes
// the arguments it got to a file: the address must arrive as one untouched
// argument, so nothing in it ever reaches a shell.
#include "platform/backends/glfw/DesktopUrlOpener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/engine/Log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder holding the fake opener, with PATH pointing there until
// TearDown. The script leaves its arguments in that folder, and ArgumentsSeen waits for them,
// since the opener may return before the script has run.
class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvel-opener-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        const fs::path script = dir / "xdg-open";
        // The script writes args.tmp and then renames it, so a reader that sees args finds it
        // complete.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$#\" \"$@\" > \"" +
                                     (dir / "args.tmp").string() + "\"\n" + "mv \"" +
                                     (dir / "args.tmp").string() + "\" \"" +
                                     (dir / "args").string() + "\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* old = std::getenv("PATH");
        oldPath = old ? old : "";
        // The old PATH stays behind the folder because the script still needs to find mv.
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string ArgumentsSeen() {
        const fs::path file = dir / "args";
        // Gives up after about 5 seconds (500 waits of 10 ms); the result is then an empty string.
        for (int i = 0; i < 500 && !fs::exists(file); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
    std::string oldPath;
};

TEST_F(DesktopUrlOpenerTest, TheAddressReachesTheOpenerAsOneArgumentWithoutAShell) {
    const std::string url = "https://example.org/a b?x=$(touch pwned)&y=`id`;rm -rf ~";
    DesktopUrlOpener opener;
    Log log;
    ASSERT_TRUE(opener.Open(url, log));
    // The count comes first: splitting this address at its spaces would report 5, not 1.
    EXPECT_EQ(ArgumentsSeen(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(DesktopUrlOpenerTest, ARefusedSchemeRunsNothing) {
    DesktopUrlOpener opener;
    Log log;
    EXPECT_FALSE(opener.Open("file:///etc/passwd", log));
    // Absence cannot be polled for, so a wrongly started script gets a short while to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir / "args"));
}

}  // namespace
}  // namespace qv
