/*
 * Plays one move from start to finish on the scene fixture: three rings of one colour in slots 0
 * to 2 clear.
 */
#include "tests/scenes/SceneFixture.h"

namespace qv::testing {

using SceneSmoke = SceneFixture;

TEST_F(SceneSmoke, ADropOfOneColourOnARowClearsIt) {
    PlayUntilFirstSet();
    PutRings(0, {{BIG, 1}});
    PutRings(2, {{BIG, 1}});
    SetHolder({{BIG, 1}});
    Drop(1);
    ASSERT_TRUE(RunUntil([&] { return Game().combo == 1 && Dot(1).isEmptyRing; }));
    EXPECT_TRUE(Dot(0).isEmptyRing);
    EXPECT_TRUE(Dot(2).isEmptyRing);
}

}  // namespace qv::testing
