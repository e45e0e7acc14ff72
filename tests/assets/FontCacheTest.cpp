// The baked font kept between starts: what is restored draws exactly what was baked,
// damaged or foreign bytes are refused without harm, and the cache is used, refreshed
// and bypassed as its key says.
#include "assets/FontCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/FontLocator.h"
#include "platform/engine/Log.h"
#include "tests/platform/storage/StorageTestFiles.h"

namespace qv {
namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A small bake keeps the suite quick; the format does not depend on the size.
FontBakeOptions Small() {
    FontBakeOptions options;
    options.pixelHeight = 20;
    options.padding = 3;
    options.atlasWidth = 256;
    return options;
}

class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        fontPath = LocateFont();
        if (fontPath.empty()) GTEST_SKIP() << "no font installed";
        const Result<> loaded = baked.Load(fontPath, Small());
        ASSERT_TRUE(loaded) << loaded.Error().reason;
        ASSERT_FALSE(dir.Path().empty());
    }
    // What a font draws: its atlas and the quads of a line with kerned pairs.
    static void ExpectSameFont(const Font& a, const Font& b) {
        EXPECT_EQ(a.Atlas(), b.Atlas());
        const auto qa = a.Layout("AVATAR Wo, 123 x7!", 1.0f, TextAlign::CENTER, {0.5f, 0.25f});
        const auto qb = b.Layout("AVATAR Wo, 123 x7!", 1.0f, TextAlign::CENTER, {0.5f, 0.25f});
        ASSERT_EQ(qa.size(), qb.size());
        for (std::size_t i = 0; i < qa.size(); ++i) {
            EXPECT_EQ(qa[i].min.x, qb[i].min.x);
            EXPECT_EQ(qa[i].max.y, qb[i].max.y);
            EXPECT_EQ(qa[i].uvTopLeft.x, qb[i].uvTopLeft.x);
            EXPECT_EQ(qa[i].uvBottomRight.y, qb[i].uvBottomRight.y);
        }
        EXPECT_EQ(a.Width("AVATAR", 1.0f), b.Width("AVATAR", 1.0f));
    }
    std::string fontPath;
    Font baked;
    test::TempDir dir;
};

TEST_F(FontCacheTest, RestoredFontDrawsExactlyWhatWasBaked) {
    Font restored;
    ASSERT_TRUE(restored.Restore(baked.Save()));
    ExpectSameFont(baked, restored);
    EXPECT_EQ(restored.Save(), baked.Save());
}

TEST_F(FontCacheTest, DamagedBytesAreRefusedAndLeaveTheFontUnloaded) {
    const std::vector<std::uint8_t> good = baked.Save();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> badMagic = good;
    badMagic[0] ^= 0xFF;
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<std::uint8_t> hugeAtlas = good;
    // The atlas width follows the magic and three floats.
    for (std::size_t i = 20; i < 24; ++i)
        hugeAtlas[i] = 0xFF;
    const Case cases[] = {
        {"empty", {}},
        {"magic only", {good.begin(), good.begin() + 8}},
        {"cut in the atlas", {good.begin(), good.begin() + 40}},
        {"cut in the tables", {good.begin(), good.end() - 3}},
        {"foreign magic", badMagic},
        {"bytes after the end", trailing},
        {"impossible atlas size", hugeAtlas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font;
        ASSERT_TRUE(font.Restore(good));
        const Result<> restored = font.Restore(c.bytes);
        ASSERT_FALSE(restored);
        EXPECT_FALSE(restored.Error().reason.empty());
        EXPECT_FALSE(font.Loaded());
        EXPECT_TRUE(font.Layout("A", 1.0f, TextAlign::LEFT, {}).empty());
    }
}

TEST_F(FontCacheTest, FirstStartBakesAndStoresTheNextReadsTheStoredBake) {
    const std::string cache = dir.File("cache");
    Font first;
    ASSERT_TRUE(LoadFontWithCache(fontPath, "", cache, first, nullptr, Small()));
    ExpectSameFont(baked, first);
    std::vector<std::filesystem::path> stored;
    for (const auto& entry : std::filesystem::directory_iterator(cache))
        stored.push_back(entry.path());
    ASSERT_EQ(stored.size(), 1U);  // no temporary left behind

    // The stored bake is trusted by its key: swap in another bake under the same key and the
    // next start shows that one, which proves it was read rather than baked again.
    std::vector<std::uint8_t> file = ReadAll(stored[0].string());
    FontBakeOptions other = Small();
    other.pixelHeight = 30;
    Font different;
    ASSERT_TRUE(different.Load(fontPath, other));
    std::vector<std::uint8_t> swapped(file.begin(), file.begin() + 8);
    const std::vector<std::uint8_t> saved = different.Save();
    swapped.insert(swapped.end(), saved.begin(), saved.end());
    WriteAll(stored[0].string(), swapped);
    Font second;
    ASSERT_TRUE(LoadFontWithCache(fontPath, "", cache, second, nullptr, Small()));
    ExpectSameFont(different, second);
}

TEST_F(FontCacheTest, PrebakedFileIsUsedOnlyForTheFontItWasMadeFrom) {
    const std::string prebaked = dir.File("quorvel-font.bin");
    ASSERT_TRUE(BakeFontFile(fontPath, prebaked, Small()));
    Font font;
    ASSERT_TRUE(LoadFontWithCache(fontPath, prebaked, "", font, nullptr, Small()));
    ExpectSameFont(baked, font);

    // Another font (here: one changed byte past the tables' reach) has another key, so the
    // prebaked file is passed over and the font is baked from its own bytes.
    std::vector<std::uint8_t> bytes = ReadAll(fontPath);
    bytes.push_back(0);
    const std::string changed = dir.File("changed.ttf");
    WriteAll(changed, bytes);
    EXPECT_NE(FontBakeKey(bytes, Small()), FontBakeKey(ReadAll(fontPath), Small()));
    const std::string cache = dir.File("cache");
    ASSERT_TRUE(LoadFontWithCache(changed, prebaked, cache, font, nullptr, Small()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cache),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(FontCacheTest, DamagedCacheIsToldAndBakedAgainAndAnUnwritableOneOnlyCostsTheBake) {
    const std::string cache = dir.File("cache");
    Font font;
    ASSERT_TRUE(LoadFontWithCache(fontPath, "", cache, font, nullptr, Small()));
    const auto stored = std::filesystem::directory_iterator(cache)->path().string();
    std::vector<std::uint8_t> file = ReadAll(stored);
    file.resize(file.size() / 2);
    WriteAll(stored, file);

    Log log;
    Font again;
    ASSERT_TRUE(LoadFontWithCache(fontPath, "", cache, again, &log, Small()));
    ExpectSameFont(baked, again);
    EXPECT_TRUE(log.Mentions("baking the font again"));
    // Rewritten whole: the next start reads it without a word.
    Log quiet;
    ASSERT_TRUE(LoadFontWithCache(fontPath, "", cache, again, &quiet, Small()));
    EXPECT_TRUE(quiet.Lines().empty());

    // A cache path that is a plain file cannot be written into.
    const std::string blocked = dir.File("blocked");
    WriteAll(blocked, {1, 2, 3});
    Font uncached;
    ASSERT_TRUE(LoadFontWithCache(fontPath, "", blocked, uncached, nullptr, Small()));
    ExpectSameFont(baked, uncached);
}

TEST(FontCacheLoad, UnreadableFontIsAnErrorNamingIt) {
    Font font;
    const Result<> loaded = LoadFontWithCache("/nonexistent/x.ttf", "", "", font);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.Error().reason.find("/nonexistent/x.ttf"), std::string::npos);
    EXPECT_FALSE(font.Loaded());
}

}  // namespace
}  // namespace qv
