// A game played to its end is captured before the game-over display dims it,
// and sharing writes that picture and its message into the share folder.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/StateJson.h"
#include "platform/services/FolderImageShare.h"
#include "services/ScoreManager.h"
#include "tests/app/JsonReader.h"
#include "tests/scenes/CoreFixture.h"
#include "ui/ScreenshotSharer.h"

#include "tests/StbImageOnce.h"

namespace qv::testing {

namespace fs = std::filesystem;

class ShareFinalBoard : public CoreFixture {
protected:
    ShareFinalBoard() {
        std::string pattern = (fs::temp_directory_path() / "qv-final-XXXXXX").string();
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    ~ShareFinalBoard() override {
        session.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    // Pixels of the board area near the colour; shaded rings match loosely.
    static int BoardPixelsNear(const unsigned char* rgb, int width, Color colour) {
        int count = 0;
        for (int y = 230; y < 740; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = rgb + (y * width + x) * 3;
                const float dr = p[0] / 255.0f - colour.r;
                const float dg = p[1] / 255.0f - colour.g;
                const float db = p[2] / 255.0f - colour.b;
                if (std::sqrt(dr * dr + dg * dg + db * db) < 0.12f) ++count;
            }
        }
        return count;
    }
    fs::path folder;
};

TEST_F(ShareFinalBoard, TheSharedPictureIsTheFinalBoardWithTheMessage) {
    Options options;
    options.dataDir = folder.string();
    BootWithStored([](KeyValueStore&) {}, options);
    PlayUntilFirstSet();
    ScoreManager::Instance()->AddScore(120);
    FillBoard();
    Game().GenerateRings();
    ASSERT_TRUE(Game().gameOver);
    ScreenshotSharer* sharer = ScreenshotSharer::Instance();
    ASSERT_NE(sharer, nullptr);
    EXPECT_FALSE(sharer->capturedScreenshot);
    Frames(1);
    ASSERT_TRUE(sharer->capturedScreenshot);

    // The display that dims the board comes a second later; the capture is from before it.
    Frames(90);
    ASSERT_TRUE(Screens().blackPanel->ActiveInHierarchy());
    sharer->ShareScreenshot();

    const fs::path picture = folder / "shared" / "screenshot.png";
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* rgb = stbi_load(picture.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(rgb, nullptr) << picture;
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    int coloursSeen = 0;
    for (const Color& colour : Game().ringColors)
        coloursSeen += BoardPixelsNear(rgb, width, colour) > 400 ? 1 : 0;
    stbi_image_free(rgb);
    EXPECT_GE(coloursSeen, 4);

    std::ifstream note(folder / "shared" / "screenshot.txt");
    std::stringstream message;
    message << note.rdbuf();
    EXPECT_EQ(message.str(), "Awesome! I've just scored 120 in Quorvel! #Quorvel\n");
    // The runner's state lists the share.
    const auto state = ParseJson(StateJson(*session));
    ASSERT_TRUE(state);
    ASSERT_EQ((*state)["imageShares"].items.size(), 1u);
    EXPECT_EQ((*state)["imageShares"][0]["file"].text, "screenshot.png");
    EXPECT_EQ((*state)["imageShares"][0]["message"].text,
              "Awesome! I've just scored 120 in Quorvel! #Quorvel");
    EXPECT_EQ((*state)["screenshot"]["width"].Int(), 540);
}

}  // namespace qv::testing
