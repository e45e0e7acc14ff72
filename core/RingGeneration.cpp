/*
 * Deals a set by listing what the board can take, drawing one candidate, then drawing a colour for
 * each of its rings. That order of draws must stay: the same board, colours and generator state
 * then give the same rings.
 */
#include "core/RingGeneration.h"

#include <algorithm>

#include "platform/engine/Random.h"

namespace qv {

std::vector<int> RingGeneration::CandidatesOf(const BoardModel& board) {
    std::array<Sizes, BoardModel::SLOT_COUNT> held{};
    for (std::size_t i = 0; i < held.size(); ++i)
        held[i] = board.slots[i].SizesHeld();
    return BoardModel::CandidateSets(held);
}

int RingGeneration::DrawCandidate(int count, Random& random) {
    return random.Range(count);
}

int RingGeneration::DrawColour(int colours, int tableSize, Random& random) {
    // A scene whose colour count exceeds its table draws from the table only.
    return random.Range(std::min(colours, tableSize));
}

void RingGeneration::GrowColours(int score, int step, int tableSize, int& counter, int& colours) {
    // One call adds at most one colour, however far the score jumped: with counter 45, step 45 and
    // score 100 the counter becomes 90, and the next call adds another.
    if (score > counter && colours < tableSize - 1) {
        counter += step;
        ++colours;
    }
}

std::vector<Ring> RingGeneration::Deal(const BoardModel& board, int colours, int tableSize,
                                       Random& random) {
    const std::vector<int> candidates = CandidatesOf(board);
    std::vector<Ring> rings;
    // Returns before any draw, so the generator's state is unchanged.
    if (candidates.empty()) return rings;
    const int k = DrawCandidate(static_cast<int>(candidates.size()), random);
    for (RingType type : BoardModel::RingsOfSet(candidates[static_cast<std::size_t>(k)]))
        rings.push_back({type, DrawColour(colours, tableSize, random)});
    return rings;
}

}  // namespace qv
