// What the player sees around a drag and a clearing that no rule asks for:
// the lit target slot, the wobble of a refused release, the floating points
// and the coins flying to the counter.
#include <gtest/gtest.h>

#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "services/CoinManager.h"
#include "services/ScoreManager.h"
#include "tests/scenes/CoreFixture.h"

namespace qv::testing {

class PlayFeel : public CoreFixture {
protected:
    Color Tint(int slot) { return SlotObject(slot).GetComponent<SpriteRenderer>()->color; }
    std::vector<GameObject*> Named(const std::string& name) {
        std::vector<GameObject*> found;
        for (GameObject* o : engine().Roots()) {
            if (o->Alive() && o->name == name) found.push_back(o);
        }
        return found;
    }
};

TEST_F(PlayFeel, TheSlotAReleaseWouldGoToIsLitByWhetherItTakesTheSet) {
    PlayUntilFirstSet();
    SetHolder({{BIG, 0}});
    PutRings(2, {{BIG, 1}});
    const Color rest = Tint(4);
    PressAt(Game().FirstRandomPointPosition());
    MoveToWorld(SlotObject(4).Position().XY());
    EXPECT_EQ(Tint(4), Game().dropHighlight);
    MoveToWorld(SlotObject(2).Position().XY());
    EXPECT_EQ(Tint(2), Game().blockedHighlight) << "a big ring cannot go where a big one is";
    EXPECT_EQ(Tint(4), rest) << "the slot left behind goes back to rest";
    // Between slots, farther than the drop radius from any: nothing is lit.
    MoveToWorld({SlotObject(4).Position().x + 1.125f, SlotObject(4).Position().y + 1.125f});
    EXPECT_EQ(Tint(2), rest);
    EXPECT_EQ(Tint(4), rest);

    MoveToWorld(SlotObject(2).Position().XY());
    const Vec3 holderScale = Game().randomPoint->LocalScale();
    ReleaseAt(SlotObject(2).Position().XY());
    EXPECT_EQ(Tint(2), rest) << "the release puts the tint back";
    Frames(6);
    EXPECT_NE(Game().randomPoint->LocalScale().x, holderScale.x) << "the refused set wobbles";
    Frames(20);
    EXPECT_FLOAT_EQ(Game().randomPoint->LocalScale().x, holderScale.x);
}

TEST_F(PlayFeel, AClearingFloatsItsPointsAndFliesItsCoinsToTheCounter) {
    PlayUntilFirstSet();
    // Slot 4 fills with colour 0 and the middle row does too: five rings, a coin.
    PutRings(4, {{BIG, 0}, {NORMAL, 0}});
    PutRings(3, {{BIG, 0}});
    PutRings(5, {{BIG, 0}});
    SetHolder({{SMALL, 0}});
    const int coins = CoinManager::Instance()->Coins();
    const int score = ScoreManager::Instance()->Score();
    Drop(4);
    ASSERT_TRUE(RunUntil([&] { return !Named("FloatingScore").empty(); }, 60));
    const auto* text = Named("FloatingScore")[0]->GetComponent<TextRenderer>();
    EXPECT_EQ(text->text, "+" + std::to_string(ScoreManager::Instance()->Score() - score))
        << "the points this clearing scored";
    const std::vector<GameObject*> flying = Named("FlyingCoin");
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(CoinManager::Instance()->Coins(), coins + 1);
    const float start = flying[0]->Position().x;
    Frames(10);
    EXPECT_GT(flying[0]->Position().x, start) << "towards the counter at the lower right";
    Frames(60);
    EXPECT_TRUE(Named("FloatingScore").empty());
    EXPECT_TRUE(Named("FlyingCoin").empty());
}

}  // namespace qv::testing
