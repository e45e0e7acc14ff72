/*
 * Checks which data folder is chosen from an explicit setting and the environment, and how the
 * settings file's path is built from a folder. Each case supplies its environment as a map behind
 * a lookup function.
 */
#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

struct DataDirCase {
    const char* name;
    std::string explicitDir;
    std::map<std::string, std::string> env;
    std::string expected;
};

TEST(DataDir, ResolvesInOrderOfPreference) {
    // An explicit folder is used as written, even a relative one. After it come XDG_DATA_HOME and
    // then HOME, each skipped when empty or relative: "x/share" with HOME "/h" falls through to
    // "/h/.local/share/quorvel".
    const DataDirCase cases[] = {
        {"explicit wins", "/games/q", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/games/q"},
        {"explicit may be relative", "data", {{"HOME", "/h"}}, "data"},
        {"xdg", "", {{"XDG_DATA_HOME", "/x/share"}, {"HOME", "/h"}}, "/x/share/quorvel"},
        {"xdg trailing slash", "", {{"XDG_DATA_HOME", "/x/"}}, "/x/quorvel"},
        {"xdg is root", "", {{"XDG_DATA_HOME", "/"}}, "/quorvel"},
        {"relative xdg ignored",
         "",
         {{"XDG_DATA_HOME", "x/share"}, {"HOME", "/h"}},
         "/h/.local/share/quorvel"},
        {"empty xdg ignored",
         "",
         {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
         "/h/.local/share/quorvel"},
        {"home", "", {{"HOME", "/home/p/"}}, "/home/p/.local/share/quorvel"},
        {"relative home ignored", "", {{"HOME", "p"}}, ""},
        {"nothing known", "", {}, ""},
    };
    for (const DataDirCase& c : cases) {
        // An unset variable reads as an empty text, so unset and empty cannot be told apart.
        const auto getEnv = [&c](const std::string& name) {
            auto it = c.env.find(name);
            return it == c.env.end() ? std::string() : it->second;
        };
        EXPECT_EQ(ResolveDataDir(c.explicitDir, getEnv), c.expected) << c.name;
    }
}

TEST(DataDir, SettingsFileSitsInTheFolder) {
    EXPECT_EQ(SettingsPath("/d/quorvel"), "/d/quorvel/settings.db");
    EXPECT_EQ(SettingsPath("/d/quorvel/"), "/d/quorvel/settings.db");
    // No folder gives no path, not "/settings.db" at the root.
    EXPECT_EQ(SettingsPath(""), "");
}

}  // namespace
}  // namespace qv
