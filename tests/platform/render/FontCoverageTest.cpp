// A translation whose letters the font lacks is found, with the letter and the message,
// and the translations the build embeds are all drawable with the interface font.
#include "platform/render/FontCoverage.h"

#include <gtest/gtest.h>

#include "assets/FontLocator.h"
#include "tests/platform/engine/MoImage.h"

namespace qv {
namespace {

// Shares one loaded font among the tests, since SetUpTestSuite runs once before the first of them.
// A null font_ means that none was found or that loading failed.
class FontCoverageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new Font();
        const std::string path = LocateFont();
        if (path.empty() || !font_->Load(path).Ok()) {
            delete font_;
            font_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the tests may dereference
        // font_ without a check.
        if (font_ == nullptr) GTEST_SKIP() << "no font installed";
    }
    static Font* font_;
};

// A static member that isn't inline needs this definition outside the class.
Font* FontCoverageTest::font_ = nullptr;

TEST_F(FontCoverageTest, TheBakeHoldsEveryLetterOfTheTranslations) {
    for (char32_t cp : {U'ä', U'ö', U'ü', U'Ü', U'é', U'è', U'à', U'ç', U'ñ', U'á', U'í', U'ó',
                        U'ú', U'¿', U'¡'}) {
        EXPECT_TRUE(font_->HasGlyph(cp)) << static_cast<unsigned>(cp);
    }
    // Comparing with an empty list, instead of asking whether it is empty, prints the missing
    // letters when the test fails.
    EXPECT_EQ(CheckEmbeddedCoverage(*font_), std::vector<std::string>{});
}

TEST_F(FontCoverageTest, ALetterTheFontLacksIsNamedWithItsMessage) {
    // The interface font has Latin letters only: a Chinese one and a runic one are missing.
    const std::vector<std::uint8_t> mo = testing::MoImage({
        {"PLAY", "SPIELEN"},
        {"Language", "中文"},
        {"No", "ᚾ"},
    });
    const Result<Catalogue> catalogue = Catalogue::FromMo(mo.data(), mo.size());
    ASSERT_TRUE(catalogue);
    const std::vector<MissingGlyph> missing = MissingGlyphs(*font_, *catalogue);
    // Missing letters are counted one by one: two from the Chinese word, one rune, and none from
    // SPIELEN.
    ASSERT_EQ(missing.size(), 3U);
    std::vector<std::string> described;
    for (const MissingGlyph& m : missing)
        described.push_back(Describe(m));
    // Each description is searched for, so the test doesn't depend on the order of the findings.
    EXPECT_NE(std::find(described.begin(), described.end(), "'中' (U+4E2D) in \"中文\""),
              described.end());
    EXPECT_NE(std::find(described.begin(), described.end(), "'文' (U+6587) in \"中文\""),
              described.end());
    EXPECT_NE(std::find(described.begin(), described.end(), "'ᚾ' (U+16BE) in \"ᚾ\""),
              described.end());
}

TEST_F(FontCoverageTest, ACoveredCatalogueHasNothingMissing) {
    const std::vector<std::uint8_t> mo =
        testing::MoImage({{"PLAY", "JOUER"}, {"New best!", "¡Nuevo récord!"}, {"MENU", "MENÜ"}});
    const Result<Catalogue> catalogue = Catalogue::FromMo(mo.data(), mo.size());
    ASSERT_TRUE(catalogue);
    // Accented capitals and the inverted exclamation mark count as covered, not just plain ASCII.
    EXPECT_TRUE(MissingGlyphs(*font_, *catalogue).empty());
}

}  // namespace
}  // namespace qv
