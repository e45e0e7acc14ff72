/*
 * Plays a recorded game again from its seed, without scene or tweens. Replay deals the first set,
 * then each accepted move changes the Play state and deals the next one. A refused move ends the
 * run with a reason and the totals reached so far; valid is set only after the last move is
 * accepted, whether or not the game is over by then.
 */
#include "core/GameReplay.h"

#include "core/RingGeneration.h"
#include "platform/engine/Random.h"

namespace qv {

namespace {

struct Play {
    BoardModel board;
    std::vector<Ring> holder;
    // Seeded once and never again: an extra or missing draw would shift the sets that follow.
    Random dealing;
    int colorCount = GameRules::FIRST_COLOR_COUNT;
    int colorStep = GameRules::SCORE_PER_NEW_COLOR;
    int combo = 0;
    ReplayResult result;

    void Deal() {
        holder = RingGeneration::Deal(board, colorCount, GameRules::COLOR_TABLE_SIZE, dealing);
        result.gameOver = holder.empty();
    }

    // The refusal or "" when the drop was taken.
    std::string Drop(int slot) {
        if (slot < 0 || slot >= BoardModel::SLOT_COUNT)
            return "slot " + std::to_string(slot) + " is off the board";
        Slot& target = board.slots[static_cast<std::size_t>(slot)];
        Sizes set;
        for (const Ring& ring : holder)
            set.Add(ring.type);
        // Checked before anything changes, so a refusal leaves board, combo and score alone.
        if (!BoardModel::Fits(target.SizesHeld(), set)) {
            return "the set does not fit slot " + std::to_string(slot);
        }
        // The rings go in first because the outcome is worked out from the board and the slot
        // index.
        target.rings.insert(target.rings.end(), holder.begin(), holder.end());
        holder.clear();
        const DropOutcome drop = board.OutcomeOfDrop(slot, combo);
        combo = drop.combo;
        result.score += drop.score;
        result.coins += drop.coins;
        board = board.Cleared(drop);
        ++result.drops;
        // Before the deal, as in the live turn, so a colour just earned can appear in the next
        // set.
        RingGeneration::GrowColours(result.score, GameRules::SCORE_PER_NEW_COLOR,
                                    GameRules::COLOR_TABLE_SIZE, colorStep, colorCount);
        Deal();
        return "";
    }
};

}  // namespace

ReplayResult Replay(const GameRecord& record) {
    Play play;
    play.dealing.Seed(record.seed);
    play.Deal();
    for (std::size_t i = 0; i < record.moves.size(); ++i) {
        const std::string at = "move " + std::to_string(i + 1) + ": ";
        // Tested only when another move follows, so a record whose last move ends the game stays
        // valid.
        if (play.result.gameOver) {
            play.result.reason = at + "the game was over";
            return play.result;
        }
        const GameMove& move = record.moves[i];
        if (move.kind == GameMove::Kind::Change) {
            // A change discards the waiting set and breaks the combo.
            play.combo = 0;
            ++play.result.changes;
            play.Deal();
            continue;
        }
        if (std::string why = play.Drop(move.slot); !why.empty()) {
            play.result.reason = at + why;
            return play.result;
        }
    }
    play.result.valid = true;
    return play.result;
}

}  // namespace qv
