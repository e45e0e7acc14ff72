// The player's comfort choices: their stored keys, their defaults, and the
// desktop's reduced-motion wish standing in until the player chooses.
#include "services/PlayerOptions.h"

#include <gtest/gtest.h>

#include "platform/storage/MemoryStore.h"

namespace qv {
namespace {

// Each row builds fresh options on its own store, and the trace name tells which row failed.
TEST(PlayerOptions, ReduceMotionFollowsThePlayerElseTheDesktop) {
    struct Case {
        const char* name;
        int stored;  // -1: no key
        bool desktop;
        bool on;
    };
    const Case cases[] = {
        {"nothing stored, desktop quiet", -1, false, false},
        {"nothing stored, desktop asks", -1, true, true},
        {"player chose off, desktop asks", 0, true, false},
        {"player chose on, desktop quiet", 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryStore store;
        // Only 0 and 1 are written, so -1 leaves the key missing and the desktop's wish decides.
        // The third row stores 0 against a desktop that asks: a stored "off" must not be mistaken
        // for no choice.
        if (c.stored >= 0) store.SetInt(PlayerOptions::REDUCE_MOTION_KEY, c.stored);
        EXPECT_EQ(PlayerOptions(store, c.desktop).ReduceMotion(), c.on);
    }
}

TEST(PlayerOptions, SymbolsAndTheHintStartOffAndEveryChangeIsStoredAtOnce) {
    MemoryStore store;
    PlayerOptions options(store, true);
    EXPECT_FALSE(options.Symbols());
    EXPECT_FALSE(options.FirstGameHintDone());
    EXPECT_FALSE(store.HasKey(PlayerOptions::REDUCE_MOTION_KEY))
        << "the desktop's wish is not stored as the player's choice";

    options.SetSymbols(true);
    options.SetReduceMotion(false);
    options.MarkFirstGameHintDone();
    // The keys are spelled out because saved choices are found by these names. The default -1
    // tells a missing key from a stored 0.
    EXPECT_EQ(store.GetInt("Symbols", -1), 1);
    EXPECT_EQ(store.GetInt("ReduceMotion", -1), 0);
    EXPECT_EQ(store.GetInt("FirstGameHintDone", -1), 1);

    const PlayerOptions reread(store, true);
    EXPECT_TRUE(reread.Symbols());
    // The desktop still asks for reduced motion here, so false can come only from the stored 0.
    EXPECT_FALSE(reread.ReduceMotion());
    EXPECT_TRUE(reread.FirstGameHintDone());
}

}  // namespace
}  // namespace qv
