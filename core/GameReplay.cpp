#include "core/GameReplay.h"

#include <cmath>

#include "platform/engine/Random.h"

namespace qv {

std::vector<Ring> DealSet(Random& dealing, const std::vector<int>& candidates, int colorCount) {
    std::vector<Ring> set;
    if (candidates.empty()) return set;
    const int k = dealing.Range(static_cast<int>(candidates.size()));
    for (RingType type : BoardModel::RingsOfSet(candidates[static_cast<std::size_t>(k)])) {
        set.push_back({type, dealing.Range(colorCount)});
    }
    return set;
}

std::vector<int> CandidatesOf(const BoardModel& board) {
    std::array<Sizes, BoardModel::SLOT_COUNT> held{};
    for (std::size_t i = 0; i < held.size(); ++i)
        held[i] = board.slots[i].SizesHeld();
    return BoardModel::CandidateSets(held);
}

namespace {

struct Play {
    BoardModel board;
    std::vector<Ring> holder;
    Random dealing;
    int colorCount = GameRules::FIRST_COLOR_COUNT;
    int colorStep = GameRules::SCORE_PER_NEW_COLOR;
    int combo = 0;
    ReplayResult result;

    void Deal() {
        holder = DealSet(dealing, CandidatesOf(board), colorCount);
        result.gameOver = holder.empty();
    }

    void GrowColors() {
        if (result.score > colorStep && colorCount < GameRules::COLOR_TABLE_SIZE - 1) {
            colorStep += GameRules::SCORE_PER_NEW_COLOR;
            ++colorCount;
        }
    }

    // The refusal or "" when the drop was taken.
    std::string Drop(int slot) {
        if (slot < 0 || slot >= BoardModel::SLOT_COUNT)
            return "slot " + std::to_string(slot) + " is off the board";
        Slot& target = board.slots[static_cast<std::size_t>(slot)];
        Sizes set;
        for (const Ring& ring : holder)
            set.Add(ring.type);
        if (!BoardModel::Fits(target.SizesHeld(), set)) {
            return "the set does not fit slot " + std::to_string(slot);
        }
        target.rings.insert(target.rings.end(), holder.begin(), holder.end());
        holder.clear();
        const DropEvaluation drop = board.EvaluateDrop(slot);
        combo = drop.ComboStep() > 0 ? combo + drop.ComboStep() : 0;
        const int cleared = drop.MarkedCount();
        result.score += combo * cleared;
        if (cleared >= 5)
            result.coins += static_cast<int>(std::ceil(static_cast<float>(cleared) / 5.0f));
        for (std::size_t s = 0; s < board.slots.size(); ++s) {
            std::vector<Ring> kept;
            for (std::size_t r = 0; r < board.slots[s].rings.size(); ++r) {
                if (!drop.marked[s][r]) kept.push_back(board.slots[s].rings[r]);
            }
            board.slots[s].rings = std::move(kept);
        }
        ++result.drops;
        GrowColors();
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
