// The window reads the final board back from its framebuffer at the end of
// the game-over frame, and sharing writes that very picture to the share
// folder. Runs under a virtual display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/GameSession.h"
#include "app/WindowApp.h"
#include "core/GameManager.h"
#include "ui/ScreenshotSharer.h"
#include "ui/UIManager.h"

#include "tests/ProgramStart.h"
#include "tests/StbImageOnce.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(WindowShare, TheFinalBoardIsReadFromTheFramebufferAndShared) {
    std::string pattern = (fs::temp_directory_path() / "qv-window-share-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    ::unsetenv("XDG_PICTURES_DIR");
    Options options;
    options.dataDir = folder.string();
    {
        testing::AsAtProgramStart();
        WindowApp app;
        ASSERT_EQ(app.Open(options), "");
        GameSession& session = app.Session();
        for (int i = 0; i < 5; ++i)
            app.Frame();
        session.Screens()->HandlePlayButtonOnPause();
        for (int i = 0; i < 60; ++i)
            app.Frame();
        ScreenshotSharer* sharer = ScreenshotSharer::Instance();
        ASSERT_NE(sharer, nullptr);
        session.Game()->GameOver();
        app.Frame();
        ASSERT_TRUE(sharer->capturedScreenshot);
        const Image captured = *sharer->capturedScreenshot;
        EXPECT_EQ(captured.width, 540);
        EXPECT_EQ(captured.height, 960);
        sharer->ShareScreenshot();
        app.Close();

        int width = 0;
        int height = 0;
        int channels = 0;
        const std::string file = (folder / "shared" / "screenshot.png").string();
        unsigned char* rgba = stbi_load(file.c_str(), &width, &height, &channels, 4);
        ASSERT_NE(rgba, nullptr) << file;
        const std::vector<std::uint8_t> written(rgba, rgba + width * height * 4);
        stbi_image_free(rgba);
        EXPECT_EQ(width, captured.width);
        EXPECT_EQ(height, captured.height);
        EXPECT_TRUE(written == captured.pixels) << "the shared file is the capture";
        // A drawn frame, not a cleared one: the top and the board differ.
        EXPECT_NE(std::vector<std::uint8_t>(written.begin(), written.begin() + 4),
                  std::vector<std::uint8_t>(written.begin() + (480 * 540 + 100) * 4,
                                            written.begin() + (480 * 540 + 100) * 4 + 4));
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace qv
