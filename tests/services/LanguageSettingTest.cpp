// The player's language across starts: the stored choice over the system's, a damaged
// choice told and kept, and a choice in the settings shown at once on what stands.
#include "services/LanguageSetting.h"

#include <gtest/gtest.h>

#include "platform/engine/Language.h"
#include "platform/render/TextRenderer.h"
#include "tests/services/ServiceFixture.h"

namespace qv {
namespace {

// Covers the choice of language at start, the settings row that steps through the languages, and a
// change made while texts stand on the screen. The language in use and the function that names the
// system's language are shared by the whole program, so the fixture saves that function before
// each test, then puts it back and returns to English afterwards. Without this, one test's
// language would carry over into the next.
class LanguageSettingTest : public testing::ServiceFixture {
protected:
    ~LanguageSettingTest() override {
        language::systemLanguage = before_;
        (void)language::Use(language::ENGLISH);
    }
    void System(const std::string& code) {
        // Captures the code by value, since the function is called after System has returned and
        // its parameter is gone.
        language::systemLanguage = [code] { return code; };
    }
    std::function<std::string()> before_ = language::systemLanguage;
};

TEST_F(LanguageSettingTest, TheStoredChoiceHoldsOverTheSystemsAndADamagedOneIsKept) {
    struct Case {
        const char* name;
        const char* stored;  // null: nothing stored
        const char* system;
        const char* expected;
    };
    const Case cases[] = {
        {"no choice yet: the system's", nullptr, "fr", "fr"},
        {"a choice over the system's", "es", "fr", "es"},
        {"English chosen on a German system", "en", "de", "en"},
        {"an unknown stored code: the system's", "klingon", "de", "de"},
        {"an empty stored code: the system's", "", "es", "es"},
        {"nothing usable at all: English", "??", "xx", "en"},
    };
    for (const Case& c : cases) {
        MemoryStore settings;
        if (c.stored != nullptr) settings.SetString(language::STORED_KEY, c.stored);
        EXPECT_EQ(StartLanguage(settings, c.system, &engine), c.expected) << c.name;
        if (c.stored != nullptr) {
            // "-" is none of the stored codes, so a key that had been deleted would show up here.
            EXPECT_EQ(settings.GetString(language::STORED_KEY, "-"), c.stored) << c.name;
        }
    }
}

TEST_F(LanguageSettingTest, AStartPutsTheLanguageInUse) {
    System("de");
    ApplyStartLanguage(engine);
    EXPECT_EQ(language::Current(), "de");
    // The system still says "de", so "fr" can only come from the stored choice.
    store->SetString(language::STORED_KEY, "fr");
    ApplyStartLanguage(engine);
    EXPECT_EQ(language::Current(), "fr");
}

TEST_F(LanguageSettingTest, TheSettingsRowGoesThroughEveryLanguageAndBack) {
    std::vector<std::string> seen{"en"};
    for (std::string code = NextLanguage("en"); code != "en"; code = NextLanguage(code)) {
        seen.push_back(code);
        // Ends the test if NextLanguage never comes back to "en", which would otherwise loop
        // forever.
        ASSERT_LE(seen.size(), 10U);
    }
    // Compares the order as well: the row follows Available, beginning with English.
    EXPECT_EQ(seen, language::Available());
    EXPECT_EQ(NextLanguage("unknown"), "en");
}

TEST_F(LanguageSettingTest, AChoiceIsStoredAndShownOnTheStandingTexts) {
    TextRenderer& label = Make<TextRenderer>("Label");
    label.Translate("PLAY");
    TextRenderer& score = Make<TextRenderer>("Score");
    score.Translate("BEST");
    // Its owner writes this one (a number): a change of language leaves it to the owner.
    score.text = "120";
    GameObject& hidden = engine.CreateObject("Hidden");
    TextRenderer& later = hidden.AddComponent<TextRenderer>();
    later.Translate("CLOSE");
    // Hidden before the change, so the test shows that texts on inactive objects are translated
    // too and are right when they appear.
    hidden.SetActive(false);

    ChooseLanguage(engine, "de");
    EXPECT_EQ(store->GetString(language::STORED_KEY, ""), "de");
    EXPECT_EQ(language::Current(), "de");
    EXPECT_EQ(label.text, "START");
    EXPECT_EQ(score.text, "120");
    EXPECT_EQ(later.text, "SCHLIESSEN");

    ChooseLanguage(engine, "en");
    EXPECT_EQ(label.text, "PLAY");
    EXPECT_EQ(later.text, "CLOSE");
    EXPECT_EQ(store->GetString(language::STORED_KEY, ""), "en");
}

TEST_F(LanguageSettingTest, AnUnknownChoiceChangesNothing) {
    ChooseLanguage(engine, "fr");
    // Follows a valid choice, so both the language in use and the stored one have a value to keep:
    // "fr".
    ChooseLanguage(engine, "xx");
    EXPECT_EQ(language::Current(), "fr");
    EXPECT_EQ(store->GetString(language::STORED_KEY, ""), "fr");
}

}  // namespace
}  // namespace qv
