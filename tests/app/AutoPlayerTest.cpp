// The built-in player's drop limit: it ends on the same board however its frames
// come, so a run that must show a game in progress cannot be cut short by a slow
// machine.
#include "app/AutoPlayer.h"

#include <gtest/gtest.h>

#include <string>

#include "app/GameSession.h"
#include "app/Options.h"
#include "board/DotManager.h"
#include "core/BoardModel.h"
#include "core/GameManager.h"
#include "platform/engine/GameObject.h"

namespace qv {
namespace {

// Plays the same seeded game at several paces and compares where each one ends. PlayUntilTheLimit
// runs a session under an AutoPlayer until the drop limit and packs the result into an Ending,
// with the board as text so that one comparison covers every slot. The defaults describe a failed
// run, so an Ending returned early cannot pass.
struct Ending {
    int turns = 0;
    bool finished = false;
    std::string board;  // every slot's rings, size and colour
    std::size_t holderRings = 0;
    bool holderHome = false;
    bool boardBusy = true;
};

Ending PlayUntilTheLimit(int limit, int thinkFrames, float frameTime) {
    Options options;
    options.headless = true;
    options.seed = 7;
    GameSession session(options, true);
    AutoPlayer player(session, 1);
    player.thinkFrames = thinkFrames;
    player.turnLimit = limit;
    session.engine.SetInputSource(&player);
    session.Boot();
    // The frame cap ends a run that never reaches its limit, and finished then stays false.
    for (int frame = 0; frame < 20000 && !player.Finished(); ++frame)
        session.Frame(frameTime);
    // The player is declared after the session and so is destroyed first. It is detached here so
    // that the session does not keep a pointer to it.
    session.engine.SetInputSource(nullptr);

    Ending ending;
    ending.turns = player.Turns();
    ending.finished = player.Finished();
    const GameManager* game = session.Game();
    const DotManager* board = session.Board();
    if (game == nullptr || board == nullptr || !game->randomPoint) return ending;
    // Each ring adds "type:colour " and each slot ends with "| ", even an empty one, so a ring in
    // another slot changes the text.
    for (const Slot& slot : board->Model().slots) {
        for (const Ring& ring : slot.rings)
            ending.board += std::to_string(static_cast<int>(ring.type)) + ":" +
                            std::to_string(ring.color) + " ";
        ending.board += "| ";
    }
    ending.holderRings = game->randomPoint->ChildCount();
    ending.holderHome = PlanarDistance(game->randomPoint->Position().XY(),
                                       game->FirstRandomPointPosition()) < 0.01f;
    ending.boardBusy = game->finishDrop || board->finishCheckAfterDestroy || !game->finishMoveRing;
    return ending;
}

TEST(AutoPlayerLimit, StopsAtRestAfterTheDropsOnTheSameBoardAtAnyPace) {
    struct Pace {
        const char* name;
        int thinkFrames;
        float frameTime;
    };
    const Pace paces[] = {{"at once, 60 frames a second", 0, 1.0f / 60.0f},
                          {"as in the window", 14, 1.0f / 60.0f},
                          {"as in the window, a loaded machine", 14, 1.0f / 30.0f},
                          {"uneven think time, slow frames", 5, 1.0f / 45.0f}};
    const int limit = 6;
    const Ending first = PlayUntilTheLimit(limit, paces[0].thinkFrames, paces[0].frameTime);
    // Only a ring writes a colon, so this keeps two empty boards from passing as equal.
    ASSERT_NE(first.board.find(':'), std::string::npos) << "rings on the board";
    // The first pace is played again too, which shows that the game repeats itself at an unchanged
    // pace.
    for (const Pace& pace : paces) {
        SCOPED_TRACE(pace.name);
        const Ending ending = PlayUntilTheLimit(limit, pace.thinkFrames, pace.frameTime);
        EXPECT_TRUE(ending.finished);
        EXPECT_EQ(ending.turns, limit);
        EXPECT_EQ(ending.board, first.board);
        // The last drop is evaluated and the next set waits at home.
        EXPECT_GT(ending.holderRings, 0u);
        EXPECT_TRUE(ending.holderHome);
        EXPECT_FALSE(ending.boardBusy);
    }
}

}  // namespace
}  // namespace qv
