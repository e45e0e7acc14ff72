// Colour-blind symbols on the rings: every colour its own symbol, drawn on
// every ring size while the player has them on, fading with the ring.
#include "core/RingSymbols.h"

#include <set>
#include <string>

#include "assets/ArtSymbols.h"
#include "platform/render/SpriteRenderer.h"
#include "services/PlayerOptions.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {
namespace {

// Reads a ring's symbols from its child objects. The tests change the option, the ring or its
// fade, run frames, and then look at those children.
class RingSymbolsTest : public CoreFixture {
protected:
    /// The textures of the symbols shown on a ring, one entry per copy drawn.
    std::multiset<std::string> Drawn(const GameObject& ring) {
        // Only direct children that are active and have a sprite count. Duplicates are kept, so
        // four copies of one symbol give a size of 4.
        std::multiset<std::string> drawn;
        for (const GameObject* child : ring.Children()) {
            const auto* sprite = child->GetComponent<SpriteRenderer>();
            if (sprite != nullptr && child->ActiveInHierarchy()) drawn.insert(sprite->texture);
        }
        return drawn;
    }
    // Takes the slot's first child, so a ring must have been put there before the call.
    GameObject& RingIn(int slot) { return *SlotObject(slot).Child(0); }
};

TEST_F(RingSymbolsTest, RingsCarryNoSymbolUntilThePlayerTurnsThemOn) {
    PlayUntilFirstSet();
    PutRings(0, {{BIG, 0}, {SMALL, 3}});
    Frames(2);
    for (const GameObject* ring : SlotObject(0).Children())
        EXPECT_TRUE(Drawn(*ring).empty());
    PlayerOptions::Of(engine()).SetSymbols(true);
    Frames(1);
    EXPECT_EQ(Drawn(*SlotObject(0).Child(0)).count(ART_RING_SYMBOLS[0]), 4u);
    PlayerOptions::Of(engine()).SetSymbols(false);
    Frames(1);
    EXPECT_TRUE(Drawn(*SlotObject(0).Child(0)).empty()) << "turned off, they go at once";
}

TEST_F(RingSymbolsTest, EachColourCarriesItsOwnSymbolOnEverySize) {
    // The option is in the store before the session starts, so no call to SetSymbols is needed
    // here.
    BootWithStored([](KeyValueStore& store) { store.SetInt("Symbols", 1); });
    PlayUntilFirstSet();
    // Literal names in colour order: if two symbols swapped places in the art table, this test
    // would fail.
    const std::string expected[7] = {"symbol_dot",      "symbol_bar",    "symbol_cross",
                                     "symbol_triangle", "symbol_square", "symbol_diamond",
                                     "symbol_star"};
    struct Size {
        RingType type;
        std::size_t copies;
    };
    const Size sizes[] = {{BIG, 4}, {NORMAL, 4}, {SMALL, 3}};
    std::set<std::string> seen;
    for (int colour = 0; colour < 7; ++colour) {
        for (const Size& size : sizes) {
            SCOPED_TRACE("colour " + std::to_string(colour) + ", size " +
                         std::to_string(static_cast<int>(size.type)));
            // Colours 0 to 6 give slots 0 to 6, so all three sizes of one colour share a slot.
            const int slot = colour % 9;
            // Clears the ring of the previous size, which RingIn could otherwise return as the
            // first child.
            for (GameObject* child : SlotObject(slot).Children())
                engine().Remove(*child);
            PutRings(slot, {{size.type, colour}});
            Frames(1);
            const auto drawn = Drawn(RingIn(slot));
            EXPECT_EQ(drawn.size(), size.copies);
            // Together with the total above, this proves that no other symbol is drawn on the
            // ring.
            EXPECT_EQ(drawn.count(expected[colour]), size.copies);
            seen.insert(drawn.begin(), drawn.end());
        }
    }
    EXPECT_EQ(seen.size(), 7u) << "no two colours share a symbol";
}

TEST_F(RingSymbolsTest, SymbolsLieOnTheBandAndFadeWithADiscardedSet) {
    BootWithStored([](KeyValueStore& store) { store.SetInt("Symbols", 1); });
    PlayUntilFirstSet();
    SetHolder({{BIG, 2}, {SMALL, 5}});
    Frames(1);
    for (const GameObject* ring : HolderChildren()) {
        const auto* symbols = ring->GetComponent<RingSymbols>();
        for (const GameObject* mark : ring->Children()) {
            // Each mark's centre lies at the component's radius from the ring's centre, measured
            // in the plane.
            EXPECT_NEAR(PlanarDistance(mark->Position().XY(), ring->Position().XY()),
                        symbols->radius, 1e-4f);
        }
    }
    // The list is taken before the press, because the press empties the holder.
    const std::vector<GameObject*> discarded = HolderChildren();
    Screens().HandleChangeRingButton();
    Frames(7);
    std::vector<float> before;
    for (const GameObject* ring : discarded)
        before.push_back(ring->GetComponent<SpriteRenderer>()->color.a);
    // The discard fades in a sequence, which runs after the symbols have looked: they
    // show the ring's alpha of the frame before.
    Frames(1);
    for (std::size_t i = 0; i < discarded.size(); ++i) {
        // The fade must be well under way; at full alpha, marks that never fade would pass too.
        ASSERT_LT(before[i], 0.9f);
        for (const GameObject* mark : discarded[i]->Children())
            EXPECT_FLOAT_EQ(mark->GetComponent<SpriteRenderer>()->color.a, before[i]);
    }
}

}  // namespace
}  // namespace qv::testing
