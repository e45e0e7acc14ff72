/*
 * Checks font loading, the baked distance-field atlas, text measuring and layout, and the search
 * for a font file. Tests on the fixture share one font that is loaded once for the suite and then
 * only read, and they skip when no usable font is found. Tests that need files on disk get a path
 * from TempPath, fill it with WriteFile and hand it to Load or LocateFont. Layout tests often
 * reduce the quads to their bounding box with ExtentOf and compare relations between boxes, so
 * they don't depend on the exact shapes of the installed font.
 */
#include "platform/render/Font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "assets/FontLocator.h"
#include "platform/engine/Log.h"

namespace qv {
namespace {

// A folder of this process's own: ctest runs these tests one to a process and all of them
// in one process at the same time, and other builds on the machine run them too, so one
// fixed name under the temporary folder would be written and removed by several at once.
std::filesystem::path TempPath(const std::string& name) {
    // A function-local static is built on the first call and destroyed at normal process exit, so
    // every call shares one folder and its removal needs no test to ask for it.
    static const struct Folder {
        std::filesystem::path path;
        Folder() {
            // mkdtemp overwrites the six X characters in place, which is why the pattern is a
            // mutable string and not a literal.
            std::string pattern =
                (std::filesystem::temp_directory_path() / "qv_render_font_XXXXXX").string();
            // The path is set only once the folder exists. After a failure it stays empty, and the
            // destructor then removes nothing.
            if (mkdtemp(pattern.data()) != nullptr) path = pattern;
        }
        ~Folder() {
            // The error_code overload keeps remove_all from throwing on a file system error; an
            // exception leaving a destructor would end the process.
            std::error_code ignored;
            if (!path.empty()) std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path / name;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps bytes such as 0x0A from being translated on platforms that do so. The
    // stream closes at the end of the function, so the bytes are written out before the caller
    // opens the file.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, so callers have to check the size.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The bounds start inverted, so the first quad replaces all four. With no quads they stay
// inverted, with min far above max.
struct Extent {
    float minX = 1e9f;
    float maxX = -1e9f;
    float minY = 1e9f;
    float maxY = -1e9f;
};

Extent ExtentOf(const std::vector<GlyphQuad>& quads) {
    Extent e;
    for (const GlyphQuad& q : quads) {
        e.minX = std::min(e.minX, q.min.x);
        e.maxX = std::max(e.maxX, q.max.x);
        e.minY = std::min(e.minY, q.min.y);
        e.maxY = std::max(e.maxY, q.max.y);
    }
    return e;
}

// Baking is the slow part, so the suite shares one font.
class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        path_ = new std::string(LocateFont());
        font_ = new Font();
        // A missing path and a failed load end the same way, with a null font_, so SetUp has one
        // condition to test. The empty path is checked first and never reaches Load.
        if (path_->empty() || !font_->Load(*path_).Ok()) {
            delete font_;
            font_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete font_;
        delete path_;
        font_ = nullptr;
        path_ = nullptr;
    }
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the bodies can use font_
        // without a null check.
        if (font_ == nullptr) GTEST_SKIP() << "no font installed";
    }
    // These are static because GoogleTest builds a new fixture object for each test, while the
    // font has to outlive them all.
    static Font* font_;
    static std::string* path_;
};

Font* FontTest::font_ = nullptr;
std::string* FontTest::path_ = nullptr;

TEST_F(FontTest, AtlasIsADistanceField) {
    const Image& atlas = font_->Atlas();
    ASSERT_FALSE(atlas.Empty());
    int inside = 0;
    int edge = 0;
    // Starting at 3 and stepping by 4 visits just the alpha byte of each RGBA pixel, where the
    // distance is stored.
    for (std::size_t i = 3; i < atlas.pixels.size(); i += 4) {
        if (atlas.pixels[i] > 200) ++inside;
        // Values from 101 to 155 lie around the middle of the byte range. A field that ramps
        // gradually across an outline must have some of them.
        if (atlas.pixels[i] > 100 && atlas.pixels[i] < 156) ++edge;
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(edge, 0);
    for (char32_t c = 32; c <= 126; ++c)
        EXPECT_TRUE(font_->HasGlyph(c)) << static_cast<int>(c);
}

TEST_F(FontTest, WidthGrowsWithTextAndScalesWithHeight) {
    const float one = font_->Width("Level", 1.0f);
    const float longer = font_->Width("Level 12", 1.0f);
    EXPECT_GT(one, 0.0f);
    EXPECT_GT(longer, one);
    EXPECT_NEAR(font_->Width("Level", 2.5f), 2.5f * one, 1e-4f);
    EXPECT_EQ(font_->Width("", 1.0f), 0.0f);
    // The widest line counts, not the sum of lines.
    EXPECT_NEAR(font_->Width("Level\nLe", 1.0f), one, 1e-4f);
}

TEST_F(FontTest, OneQuadPerVisibleCharacter) {
    // Six characters, three of them spaces, give three quads: a space moves the pen but draws
    // nothing.
    EXPECT_EQ(font_->Layout("A B  C", 1.0f, TextAlign::LEFT, {}).size(), 3u);
    EXPECT_TRUE(font_->Layout("   ", 1.0f, TextAlign::LEFT, {}).empty());
    EXPECT_TRUE(font_->Layout("", 1.0f, TextAlign::LEFT, {}).empty());
}

TEST_F(FontTest, AlignmentPlacesTheLineAgainstTheAnchor) {
    const Vec2 anchor{3.0f, -2.0f};
    const float width = font_->Width("MOVES", 1.0f);
    const Extent left = ExtentOf(font_->Layout("MOVES", 1.0f, TextAlign::LEFT, anchor));
    const Extent center = ExtentOf(font_->Layout("MOVES", 1.0f, TextAlign::CENTER, anchor));
    const Extent right = ExtentOf(font_->Layout("MOVES", 1.0f, TextAlign::RIGHT, anchor));
    // Ink starts near the pen (side bearings and distance padding are small next to a line).
    EXPECT_NEAR(left.minX, anchor.x, 0.15f);
    EXPECT_NEAR(right.maxX, anchor.x, 0.15f);
    // The same text has the same side bearing in each alignment, so comparing one minX with
    // another cancels it and allows a tight tolerance. Comparing ink with the anchor, as above,
    // needs the loose one.
    EXPECT_NEAR(center.minX, left.minX - width / 2, 1e-4f);
    EXPECT_NEAR(right.minX, left.minX - width, 1e-4f);
    EXPECT_NEAR((center.minX + center.maxX) / 2, anchor.x, 0.1f);
    // Alignment never moves text vertically.
    EXPECT_FLOAT_EQ(left.minY, right.minY);
}

TEST_F(FontTest, CapitalsAreCentredOnTheAnchorHeight) {
    const float height = 2.0f;
    // With height 2 and the anchor at y = 5, the middle of the quad may be off by 0.1 and the quad
    // must be less than 3 tall.
    const std::vector<GlyphQuad> quads = font_->Layout("H", height, TextAlign::CENTER, {0, 5});
    ASSERT_EQ(quads.size(), 1u);
    // The quad includes the same distance padding above and below the ink.
    EXPECT_NEAR((quads[0].min.y + quads[0].max.y) / 2, 5.0f, 0.05f * height);
    EXPECT_LT(quads[0].max.y - quads[0].min.y, 1.5f * height);
}

TEST_F(FontTest, LinesStackDownwardAroundTheAnchor) {
    const Extent first = ExtentOf(font_->Layout("HH", 1.0f, TextAlign::CENTER, {0, 0}));
    const std::vector<GlyphQuad> both = font_->Layout("HH\nHH", 1.0f, TextAlign::CENTER, {0, 0});
    ASSERT_EQ(both.size(), 4u);
    // Quads come in text order, so 0 and 2 are the first H of each line. Being the same glyph,
    // they differ only by the line pitch, which equals the text height; y grows upward.
    EXPECT_NEAR(both[0].min.y - both[2].min.y, 1.0f, 1e-4f);
    // The two-line block is centred on the anchor too: the first line moves up half a line.
    EXPECT_NEAR(both[0].min.y, first.minY + 0.5f, 1e-4f);
}

// The four bytes of the first string encode one code point, so one quad is expected and not four.
// In the last string 0xC3 announces a two-byte character that "(" cannot complete, which leaves a
// replacement, "(" and "A": three quads.
TEST_F(FontTest, UnknownCharactersShowAsQuestionMarks) {
    const std::vector<GlyphQuad> unknown =
        font_->Layout("\xF0\x9F\x98\x80", 1.0f, TextAlign::LEFT, {});  // U+1F600
    const std::vector<GlyphQuad> question = font_->Layout("?", 1.0f, TextAlign::LEFT, {});
    ASSERT_EQ(unknown.size(), 1u);
    ASSERT_EQ(question.size(), 1u);
    // Equal texture corners mean that both quads show the same glyph in the atlas.
    EXPECT_EQ(unknown[0].uvTopLeft, question[0].uvTopLeft);
    // A broken UTF-8 sequence is one replacement, and the text after it survives.
    EXPECT_EQ(font_->Layout("\xC3(A", 1.0f, TextAlign::LEFT, {}).size(), 3u);
}

TEST_F(FontTest, UvsStayInsideTheAtlas) {
    for (const GlyphQuad& q : font_->Layout("Quorvel 0123456789 !?", 1.0f, TextAlign::LEFT, {})) {
        EXPECT_GE(q.uvTopLeft.x, 0.0f);
        EXPECT_GE(q.uvTopLeft.y, 0.0f);
        EXPECT_LE(q.uvBottomRight.x, 1.0f);
        EXPECT_LE(q.uvBottomRight.y, 1.0f);
        // The strict comparisons rule out empty glyph rectangles and fix the direction: v grows
        // from the top of a glyph to its bottom.
        EXPECT_LT(q.uvTopLeft.x, q.uvBottomRight.x);
        EXPECT_LT(q.uvTopLeft.y, q.uvBottomRight.y);
    }
}

TEST_F(FontTest, AtlasRegistersAsADistanceField) {
    TextureRegistry registry;
    const TextureId id = RegisterFontAtlas(registry, *font_);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(registry.Find("font"), id);
    EXPECT_TRUE(registry.Options(id).distanceField);
    EXPECT_EQ(*registry.Get(id), font_->Atlas());
    // A font that was never loaded has no atlas to register. The result is id 0 and the name stays
    // unknown to the registry.
    EXPECT_EQ(RegisterFontAtlas(registry, Font(), "other"), 0u);
    EXPECT_EQ(registry.Find("other"), 0u);
}

TEST_F(FontTest, DamagedFilesAreErrorsNotCrashes) {
    const std::vector<std::uint8_t> good = ReadFile(*path_);
    // This guards the slices below: with more than 1000 bytes, both 12 bytes and a third of the
    // file are in range and really shorter than the font.
    ASSERT_GT(good.size(), 1000u);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> garbage(4096);
    // The pattern is the same on every run: 0, 37, 74, 111 and so on, wrapping at 256, so index 7
    // gives 259 - 256 = 3.
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<std::uint8_t>(i * 37);
    const std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", garbage},
        {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 3)},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = TempPath(std::string(c.name) + ".ttf");
        WriteFile(file, c.bytes);
        // A new Font for each case, so that the checks after the failed load cannot be met or
        // spoiled by the case before.
        Font font;
        const Result<> loaded = font.Load(file.string());
        // This has to be an ASSERT, since the next check reads the error, which only a failed
        // result has.
        ASSERT_FALSE(loaded.Ok()) << c.name;
        EXPECT_NE(loaded.Error().reason.find(file.string()), std::string::npos)
            << loaded.Error().reason;
        EXPECT_FALSE(font.Loaded());
        EXPECT_TRUE(font.Layout("A", 1.0f, TextAlign::LEFT, {}).empty());
        std::filesystem::remove(file);
    }
}

TEST(FontLoad, MissingFileGivesAnErrorNamingIt) {
    Font font;
    const Result<> loaded = font.Load("/nonexistent/dir/none.ttf");
    ASSERT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.Error().reason.find("/nonexistent/dir/none.ttf"), std::string::npos);
    EXPECT_FALSE(font.Loaded());
    // Measuring and laying out without a loaded font is allowed and gives zero and no quads.
    EXPECT_EQ(font.Width("abc", 1.0f), 0.0f);
    EXPECT_TRUE(font.Layout("abc", 1.0f, TextAlign::CENTER, {}).empty());
}

TEST(FontLocator, OverrideFirstThenCandidatesThenNothing) {
    const std::filesystem::path real = TempPath("locator_real.ttf");
    const std::filesystem::path emptyFile = TempPath("locator_empty.ttf");
    // Three bytes are no font, yet LocateFont accepts the file: it looks for one that exists and
    // has content, and parsing is left to Load.
    WriteFile(real, {1, 2, 3});
    WriteFile(emptyFile, {});
    const std::string missing = "/nonexistent/qv.ttf";

    EXPECT_EQ(LocateFont(real.string(), {missing}), real.string());
    // Missing and zero-length candidates are both passed over, so the third entry is chosen.
    EXPECT_EQ(LocateFont("", {missing, emptyFile.string(), real.string()}), real.string());
    EXPECT_EQ(LocateFont("", {missing, emptyFile.string()}), "");

    Log log;
    // An override that does not exist is not fatal: the search goes on to the candidates, and the
    // log names the path that was passed over.
    EXPECT_EQ(LocateFont(missing, {real.string()}, &log), real.string());
    EXPECT_TRUE(log.Mentions(missing));
    std::filesystem::remove(real);
    std::filesystem::remove(emptyFile);
}

TEST(FontLocator, DefaultsPreferComfortaaBold) {
    // Calling front() on an empty container is undefined, so this check must stop the test first.
    ASSERT_FALSE(DefaultFontCandidates().empty());
    EXPECT_NE(DefaultFontCandidates().front().find("Comfortaa-Bold"), std::string::npos);
}

}  // namespace
}  // namespace qv
