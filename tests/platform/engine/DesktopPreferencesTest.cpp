// What the desktop asks of the program, read from the environment.
#include "platform/engine/DesktopPreferences.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace qv {
namespace {

TEST(DesktopPreferences, OnlyAnAnimationSwitchOfZeroAsksForReducedMotion) {
    const char* saved = std::getenv("GTK_ENABLE_ANIMATIONS");
    // Copied at once, because the setenv calls below may invalidate what getenv returned;
    // afterwards saved serves only to tell set from unset.
    const std::string before = saved ? saved : "";
    struct Case {
        const char* value;  // nullptr: unset
        bool reduced;
    };
    for (const Case& c :
         {Case{"0", true}, Case{"1", false}, Case{"", false}, Case{nullptr, false}}) {
        // Names the failing case; a null value cannot be printed as a string, so it gets a word.
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value) {
            ::setenv("GTK_ENABLE_ANIMATIONS", c.value, 1);
        } else {
            ::unsetenv("GTK_ENABLE_ANIMATIONS");
        }
        EXPECT_EQ(DesktopPreferences::FromEnvironment().reducedMotion, c.reduced);
    }
    // Later tests in this process share the environment, so a variable that was unset is removed
    // again, not left empty.
    if (saved) {
        ::setenv("GTK_ENABLE_ANIMATIONS", before.c_str(), 1);
    } else {
        ::unsetenv("GTK_ENABLE_ANIMATIONS");
    }
}

}  // namespace
}  // namespace qv
