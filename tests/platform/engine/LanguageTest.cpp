// The language the player reads: which one the environment and a browser's list pick,
// the catalogues as the build embeds them, and English wherever a translation is missing.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/engine/Catalogue.h"
#include "platform/engine/Language.h"
#include "tests/platform/engine/MoImage.h"

namespace qv {
namespace {

// Leaves English in use after each test, as every other test expects.
class LanguageTest : public ::testing::Test {
protected:
    // The language in use is shared by the whole process, so a test that ends in German would
    // change the texts seen by the next one. TearDown also runs after a failed ASSERT, which a
    // reset at the end of each test body would not.
    void TearDown() override { (void)language::Use(language::ENGLISH); }
};

// A variable missing from the map is unset, while one mapped to "" is set but empty; the cases
// need both states.
struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> variables;
    const char* expected;
};

TEST_F(LanguageTest, TheEnvironmentPicksTheLanguageInItsOrderOfPrecedence) {
    // LC_ALL comes before LC_MESSAGES, and that before LANG. The first one with a value decides
    // even when it yields English: LC_ALL=xx_YY with LANG=de_DE gives "en", not "de". Region,
    // encoding and modifier do not affect the result, nor does letter case.
    const EnvironmentCase cases[] = {
        {"nothing set", {}, "en"},
        {"LANG alone", {{"LANG", "de_DE.UTF-8"}}, "de"},
        {"a bare language", {{"LANG", "fr"}}, "fr"},
        {"with a modifier", {{"LANG", "es_ES@euro"}}, "es"},
        {"another region of a language", {{"LANG", "fr_CA.UTF-8"}}, "fr"},
        {"LC_MESSAGES over LANG", {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}}, "es"},
        {"LC_ALL over both",
         {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "fr_FR.UTF-8"}},
         "fr"},
        {"an empty LC_ALL is not set", {{"LC_ALL", ""}, {"LANG", "de_DE.UTF-8"}}, "de"},
        {"C is English and decides", {{"LC_ALL", "C"}, {"LANG", "de_DE.UTF-8"}}, "en"},
        {"C.UTF-8 is English", {{"LANG", "C.UTF-8"}}, "en"},
        {"POSIX is English", {{"LC_MESSAGES", "POSIX"}, {"LANG", "fr_FR"}}, "en"},
        {"a language without a catalogue is English", {{"LANG", "ja_JP.UTF-8"}}, "en"},
        {"an unknown one decides too", {{"LC_ALL", "xx_YY"}, {"LANG", "de_DE"}}, "en"},
        {"English itself", {{"LANG", "en_GB.UTF-8"}}, "en"},
        {"upper case", {{"LANG", "DE_de"}}, "de"},
    };
    for (const EnvironmentCase& c : cases) {
        // The lookup behaves like getenv, with nullptr for an unset name. The returned pointer
        // refers to the string inside the case's map, which stays alive throughout the call.
        const std::string picked = language::FromEnvironment([&c](const char* name) -> const char* {
            const auto found = c.variables.find(name);
            return found == c.variables.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(picked, c.expected) << c.name;
    }
}

TEST_F(LanguageTest, ABrowsersListGivesItsFirstLanguageThatTheGameHas) {
    EXPECT_EQ(language::FromPreferences({"de-DE", "en-US"}), "de");
    // Unlike in the environment, a language without a catalogue is passed over: "ja" and "pt-BR"
    // are skipped, "es-419" matches "es", and "fr" is not reached.
    EXPECT_EQ(language::FromPreferences({"ja", "pt-BR", "es-419", "fr"}), "es");
    // English counts as a match in its own right, so the "de" behind it does not win.
    EXPECT_EQ(language::FromPreferences({"en-GB", "de"}), "en");
    EXPECT_EQ(language::FromPreferences({"ja", "zh-CN"}), "en");
    EXPECT_EQ(language::FromPreferences({}), "en");
    EXPECT_EQ(language::FromPreferences({"", "FR-ca"}), "fr");
}

TEST_F(LanguageTest, TheBuildEmbedsGermanFrenchAndSpanish) {
    // The comparison covers order too: English first, then the other codes alphabetically.
    // Embedding another catalogue means extending this list.
    EXPECT_EQ(language::Available(), (std::vector<std::string>{"en", "de", "es", "fr"}));
    for (const std::string& code : language::Available()) {
        EXPECT_TRUE(language::Use(code)) << code;
        EXPECT_EQ(language::Current(), code);
    }
    EXPECT_EQ(language::NativeName("de"), "Deutsch");
    EXPECT_EQ(language::NativeName("fr"), "Français");
    EXPECT_EQ(language::NativeName("es"), "Español");
}

TEST_F(LanguageTest, AShownTextFollowsTheLanguageInUse) {
    // ASSERT ends the test here, since the texts below mean nothing if the switch failed. They
    // come from the embedded catalogues, so rewording one of these translations has to be matched
    // here.
    ASSERT_TRUE(language::Use("de"));
    EXPECT_EQ(Tr("PLAY"), "START");
    // The template with its marker is the lookup key, and the number is filled into the
    // translation. A text already holding "42" would not be found.
    EXPECT_EQ(TrFormat("BEST {0}", {"42"}), "REKORD 42");
    ASSERT_TRUE(language::Use("fr"));
    EXPECT_EQ(Tr("PLAY"), "JOUER");
    ASSERT_TRUE(language::Use("es"));
    EXPECT_EQ(Tr("New best!"), "¡Nuevo récord!");
    ASSERT_TRUE(language::Use("en"));
    EXPECT_EQ(Tr("PLAY"), "PLAY");
}

TEST_F(LanguageTest, ATextNoCatalogueHoldsShowsInEnglish) {
    ASSERT_TRUE(language::Use("de"));
    EXPECT_EQ(Tr("A text no translator has seen"), "A text no translator has seen");
    // Markers are still filled when the template itself has no translation.
    EXPECT_EQ(TrFormat("{0} of {1}", {"3", "9"}), "3 of 9");
    EXPECT_EQ(Tr(""), "");
}

TEST_F(LanguageTest, AnUnknownLanguageLeavesEnglishInUseAndSaysSo) {
    // Starting from German makes the fallback visible: a failed Use switches to English rather
    // than keeping the previous language.
    ASSERT_TRUE(language::Use("de"));
    const Result<> used = language::Use("tlh");
    ASSERT_FALSE(used);
    EXPECT_NE(used.Error().reason.find("tlh"), std::string::npos);
    EXPECT_EQ(language::Current(), "en");
    EXPECT_EQ(Tr("PLAY"), "PLAY");
}

TEST_F(LanguageTest, AChangeOfLanguageIsCounted) {
    ASSERT_TRUE(language::Use("en"));
    // Earlier tests may have moved the counter, so the test compares differences from this point.
    // Using the language already in use adds nothing; a real change adds exactly one.
    const std::uint64_t before = language::Generation();
    ASSERT_TRUE(language::Use("en"));
    EXPECT_EQ(language::Generation(), before);
    ASSERT_TRUE(language::Use("fr"));
    EXPECT_EQ(language::Generation(), before + 1);
}

TEST_F(LanguageTest, TemplatesAreFilledInAnyOrderAndEveryPlace) {
    EXPECT_EQ(FillTemplate("{1} vor {0}", {"a", "b"}), "b vor a");
    EXPECT_EQ(FillTemplate("{0} und {0}", {"x"}), "x und x");
    EXPECT_EQ(FillTemplate("kein Platz", {"x"}), "kein Platz");
    EXPECT_EQ(TemplateMarkers("streak {0}   |   today's best {1}"), (std::vector<int>{0, 1}));
    // A marker needs digits and a closing brace: a letter, an empty pair and an unclosed "{12" all
    // yield nothing.
    EXPECT_EQ(TemplateMarkers("{x} {} {12"), std::vector<int>{});
}

// A translation that loses or invents a "{n}" would drop a number or show the marker.
TEST_F(LanguageTest, EveryTranslationKeepsTheMarkersOfItsSource) {
    for (const EmbeddedCatalogue& embedded : EmbeddedCatalogues()) {
        const Result<Catalogue> catalogue = Catalogue::FromMo(embedded.data, embedded.size);
        ASSERT_TRUE(catalogue) << embedded.language;
        // An empty catalogue would pass the loop below without checking anything, hence the
        // minimum size.
        EXPECT_GT(catalogue->Entries().size(), 50U) << embedded.language;
        for (const auto& [source, translation] : catalogue->Entries()) {
            std::vector<int> a = TemplateMarkers(source);
            std::vector<int> b = TemplateMarkers(translation);
            // Sorting lets a translation reorder its markers, as "{1} vor {0}" does. Duplicates
            // stay in the lists, so a marker used twice in the source but once in the translation
            // still fails.
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b) << embedded.language << ": \"" << source << "\" -> \"" << translation
                            << "\"";
            // The share message's own markers stay for the sharer to replace.
            for (const char* marker : {"[score]", "[AppName]", "[#AppName]"}) {
                // Compares absence with absence: the marker must be in both texts or in neither.
                // How often it occurs is not compared.
                EXPECT_EQ(source.find(marker) == std::string::npos,
                          translation.find(marker) == std::string::npos)
                    << embedded.language << ": " << marker << " in \"" << translation << "\"";
            }
        }
    }
}

// Texts pass through the door more than once (a label set from a translated text); a
// translation that is itself another source with another translation would flip.
TEST_F(LanguageTest, NoTranslationIsAnotherSourceWithADifferentTranslation) {
    for (const EmbeddedCatalogue& embedded : EmbeddedCatalogues()) {
        const Result<Catalogue> catalogue = Catalogue::FromMo(embedded.data, embedded.size);
        ASSERT_TRUE(catalogue);
        for (const auto& [source, translation] : catalogue->Entries()) {
            const std::string* again = catalogue->Find(translation);
            // A translation that is not itself a source comes through a second lookup unchanged.
            if (again == nullptr) continue;
            // A translation may be a source if it maps to itself. With "A" to "B" and "B" to "C",
            // a label would show "B" after one pass and "C" after two.
            EXPECT_EQ(*again, translation) << embedded.language << ": \"" << source << "\" -> \""
                                           << translation << "\" -> \"" << *again << "\"";
        }
    }
}

TEST(CatalogueTest, ReadsAnImageAsMsgfmtWritesIt) {
    const std::vector<std::uint8_t> mo = testing::MoImage({{"PLAY", "SPIELEN"}, {"No", "Nein"}});
    const Result<Catalogue> catalogue = Catalogue::FromMo(mo.data(), mo.size());
    ASSERT_TRUE(catalogue) << catalogue.Error().reason;
    ASSERT_NE(catalogue->Find("PLAY"), nullptr);
    EXPECT_EQ(*catalogue->Find("PLAY"), "SPIELEN");
    EXPECT_EQ(*catalogue->Find("No"), "Nein");
    EXPECT_EQ(catalogue->Find("Yes"), nullptr);
    // The header is no entry.
    EXPECT_EQ(catalogue->Find(""), nullptr);
    EXPECT_EQ(catalogue->Entries().size(), 2U);
}

TEST(CatalogueTest, ReadsTheOtherByteOrder) {
    std::vector<std::uint8_t> mo = testing::MoImage({{"Yes", "Oui"}});
    // Every 32-bit field of the header and the tables swapped, as a big-endian msgfmt writes.
    const std::size_t tables = 28 + 16 * 2;
    for (std::size_t at = 0; at < tables; at += 4)
        std::swap(mo[at], mo[at + 3]), std::swap(mo[at + 1], mo[at + 2]);
    const Result<Catalogue> catalogue = Catalogue::FromMo(mo.data(), mo.size());
    ASSERT_TRUE(catalogue) << catalogue.Error().reason;
    EXPECT_EQ(*catalogue->Find("Yes"), "Oui");
}

TEST(CatalogueTest, ADamagedImageIsRefusedWithTheReason) {
    const std::vector<std::uint8_t> good = testing::MoImage({{"PLAY", "SPIELEN"}});
    struct Damage {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<std::uint8_t> badMagic = good;
    badMagic[0] ^= 0xFF;
    // Dropping bytes from the end leaves the header and tables whole, so the fault shows up only
    // when a string's extent is compared with the file size.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 6);
    std::vector<std::uint8_t> hugeCount = good;
    // Bytes 8 to 11 hold the number of strings, lowest byte first. Setting the lower three claims
    // at least 16,777,215 entries, which must be refused before the tables are walked.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = 0xFF;
    std::vector<std::uint8_t> farOffset = good;
    // The first source's offset points past the end.
    farOffset[28 + 4] = farOffset[28 + 5] = farOffset[28 + 6] = 0x7F;
    // Each reason is a fragment looked for in the error text, so rewording a message in the reader
    // can fail a case here.
    const Damage cases[] = {
        {"empty", {}, "too short"},
        {"wrong magic", badMagic, "magic"},
        {"cut in the strings", cut, "outside the file"},
        {"a count larger than the file", hugeCount, "more entries"},
        {"an offset past the end", farOffset, "outside the file"},
    };
    for (const Damage& d : cases) {
        const Result<Catalogue> catalogue = Catalogue::FromMo(d.bytes.data(), d.bytes.size());
        ASSERT_FALSE(catalogue) << d.name;
        EXPECT_NE(catalogue.Error().reason.find(d.reason), std::string::npos)
            << d.name << ": " << catalogue.Error().reason;
    }
}

}  // namespace
}  // namespace qv
