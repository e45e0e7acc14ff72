// A file size limit (ulimit -f) is a full disk to the game: the write fails and
// is reported, and the game plays on and ends normally instead of being killed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

TEST(FileSizeLimit, AGameOverTheLimitEndsNormallyAndSaysItCouldNotSave) {
    ScratchDir data;
    ScratchDir report;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal as a shell gives it, and a limit the settings file passes in a game.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 36 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const RunResult run = SpawnProgram(
            {"--headless", "--autoplay", "--games", "2", "--seed", "4", "--data-dir", data.Str()});
        // The result goes out through the exit status: 0 ended normally and told of it,
        // 1 ended normally without a word, 2 was killed or failed.
        const bool told = run.err.find("could not save") != std::string::npos;
        _exit(run.status == 0 ? (told ? 0 : 1) : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << (WEXITSTATUS(status) == 1 ? "the failed saves went unreported"
                                     : "the game did not end normally (killed by SIGXFSZ?)");
}

}  // namespace
}  // namespace qv::testing
