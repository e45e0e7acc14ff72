// The runner in the player's language: picked from the environment at start, changed in
// the settings' Language row, and the choice kept for the next start over the system's.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Language.h"
#include "tests/app/RunnerSupport.h"

namespace qv::testing {
namespace {

// Sets the locale variables for one test and puts the ones before back after it.
class LocaleVariables {
public:
    // A null argument means the variable is unset for the test, which differs from setting it to
    // an empty string. All three old values are read before the first one is changed.
    LocaleVariables(const char* all, const char* messages, const char* lang) {
        for (const char* name : NAMES) {
            // getenv's pointer may go stale once setenv or unsetenv runs, so the value is copied
            // into a string. The flag beside it tells a variable that was unset from one that was
            // empty.
            const char* value = std::getenv(name);
            before_.emplace_back(value != nullptr, value != nullptr ? value : "");
        }
        const char* values[] = {all, messages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i] == nullptr)
                unsetenv(NAMES[i]);
            else
                setenv(NAMES[i], values[i], 1);
        }
    }
    // Undoes the constructor index by index, then puts the process back to English, since the runs
    // happen in this process and a later test would otherwise inherit their language.
    ~LocaleVariables() {
        for (int i = 0; i < 3; ++i) {
            if (before_[static_cast<std::size_t>(i)].first)
                setenv(NAMES[i], before_[static_cast<std::size_t>(i)].second.c_str(), 1);
            else
                unsetenv(NAMES[i]);
        }
        (void)language::Use(language::ENGLISH);
    }

private:
    // The order matters: the constructor's values and before_ are matched to these names by index.
    static constexpr const char* NAMES[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<bool, std::string>> before_;
};

// Gives the first text box of that name, or an empty string when there is none, so a missing label
// fails a comparison with real words.
std::string Shown(const Json& state, const std::string& name) {
    for (const Json& text : state["textBoxes"].items) {
        if (text["name"].text == name) return text["text"].text;
    }
    return "";
}

TEST(LanguageRunner, TheMenuIsInTheLanguageTheEnvironmentNames) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
        const char* play;
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG: the third row sets all three and expects
    // Spanish. A C locale in LC_ALL gives English even over a German LANG, and so does Portuguese
    // or no variable at all.
    const Case cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", "de", "START"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr", "JOUER"},
        {"es_ES.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "es", "JUGAR"},
        {"C.UTF-8", nullptr, "de_DE.UTF-8", "en", "PLAY"},
        {nullptr, nullptr, "pt_BR.UTF-8", "en", "PLAY"},
        {nullptr, nullptr, nullptr, "en", "PLAY"},
    };
    for (const Case& c : cases) {
        // Lives for one pass of the loop, so each row starts from the restored variables and
        // English.
        const LocaleVariables locale(c.all, c.messages, c.lang);
        const RunResult run = RunInProcess({"--headless", "--script", "-"}, "wait 30\nstate\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const Json state = run.LineJson(0);
        // The guard keeps a null LANG from being streamed as a C string.
        EXPECT_EQ(state["language"].text, c.language) << (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(Shown(state, "BtnStartLabel"), c.play) << c.language;
    }
}

TEST(LanguageRunner, TheLanguageRowsChoiceIsShownAtOnceAndKeptOverTheSystems) {
    const LocaleVariables locale(nullptr, nullptr, "de_DE.UTF-8");
    ScratchDir data;
    // Both runs take the same data directory, which is how the second one finds the first one's
    // choice.
    const std::vector<std::string> args{"--headless", "--data-dir", data.Str(), "--script", "-"};
    // German from the system; the row goes on to Spanish, the next in its order.
    const RunResult first = RunInProcess(
        args,
        "wait 30\nclick ShowSettingsUI\nwait 30\nstate\nclick HandleLanguageButton\nwait 2\n"
        "state\nclick Close\nwait 60\nstate\n");
    ASSERT_EQ(first.status, 0) << first.err;
    // LineJson counts the script's state commands from 0: settings opened, language changed, panel
    // closed.
    const Json before = first.LineJson(0);
    EXPECT_EQ(before["language"].text, "de");
    EXPECT_EQ(Shown(before, "Title"), "EINSTELLUNGEN");
    EXPECT_EQ(Shown(before, "BtnLanguageValue"), "Deutsch");
    EXPECT_FALSE(before["store"].Has("Language")) << "the system's language is not stored";
    const Json chosen = first.LineJson(1);
    EXPECT_EQ(chosen["language"].text, "es");
    EXPECT_EQ(chosen["store"]["Language"].text, "es");
    EXPECT_EQ(Shown(chosen, "Title"), "AJUSTES");
    EXPECT_EQ(Shown(chosen, "BtnLanguageValue"), "Español");
    EXPECT_EQ(Shown(chosen, "BtnCloseLabel"), "CERRAR");
    // The menu under the panel followed, its composed line too.
    const Json menu = first.LineJson(2);
    EXPECT_EQ(Shown(menu, "BtnStartLabel"), "JUGAR");
    // rfind from position 0 can match only at the start, so this checks the prefix and leaves the
    // rest of the line free.
    EXPECT_EQ(Shown(menu, "TxtDaily").rfind("racha 0", 0), 0U) << Shown(menu, "TxtDaily");

    // LANG still names German here, so Spanish shows that the stored choice wins.
    const RunResult second = RunInProcess(args, "wait 30\nstate\n");
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.LineJson(0)["language"].text, "es");
    EXPECT_EQ(Shown(second.LineJson(0), "BtnStartLabel"), "JUGAR");
}

}  // namespace
}  // namespace qv::testing
