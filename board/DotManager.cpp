/*
 * Turns a finished drop into a marked board and a stored outcome. Each frame it looks for the game
 * manager's finished-drop flag, refreshes the dropped slot, has the board model judge the drop,
 * flags the matched rings and records a marker per matched line. The clearing sequence then plays
 * all this out, so the evaluation has to come before that sequence starts. The ring flags, the
 * line list and the outcome are the state the two halves share.
 */
#include "board/DotManager.h"

#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/engine/Engine.h"

namespace qv {

void DotManager::Awake() {
    for (int i = 0; i < static_cast<int>(dots.size()); ++i) {
        if (DotController* dot = Dot(i)) {
            dot->dotIndex = i;
            dot->CheckRing();
        }
    }
}

void DotManager::Update() {
    // Runs whatever the game state, also while paused: a released drop completes.
    if (!gameManager || !gameManager->finishDrop) return;
    // Cleared before the evaluation, so one drop is judged and paid once and not again on the next
    // frame.
    gameManager->finishDrop = false;
    if (DotController* dot = Dot(dotIndex)) dot->CheckRing();
    CaculateCombo();
    StartSequence(DestroyRings());
}

namespace {
std::vector<RingController*> RingsOf(const DotController* dot) {
    return RingControllersUnder(dot ? &dot->Object() : nullptr);
}
}  // namespace

// The k-th mark belongs to the k-th ring found under the slot. Marks are only ever set here; a
// false entry leaves an earlier flag standing.
void DotManager::MarkRings(const std::array<std::vector<bool>, BoardModel::SLOT_COUNT>& marked,
                           const std::vector<DropEvaluation::LineMatch>& lines) {
    for (int i = 0; i < BoardModel::SLOT_COUNT; ++i) {
        const std::vector<RingController*> rings = RingsOf(Dot(i));
        const std::vector<bool>& marks = marked[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; k < rings.size() && k < marks.size(); ++k) {
            if (marks[k]) rings[k]->destroyed = true;
        }
    }
    for (const DropEvaluation::LineMatch& match : lines)
        AddForListLine(match.firstDot, match.secondDot, match.color);
}

void DotManager::CaculateCombo() {
    previousCombo_ = gameManager->combo;
    outcome_ = Model().OutcomeOfDrop(dotIndex, previousCombo_);
    MarkRings(outcome_.marked, outcome_.lines);
    gameManager->combo = outcome_.combo;
}

// Judges one line on its own: rings are flagged and markers recorded, but the combo and the stored
// outcome stay as they were.
int DotManager::ComboLine(int firstDot, int secondDot, int thirdDot) {
    DropEvaluation line;
    const BoardModel board = Model();
    // Every slot gets one false mark per ring before the match is tried.
    for (std::size_t i = 0; i < board.slots.size(); ++i)
        line.marked[i].assign(board.slots[i].rings.size(), false);
    const bool matched = board.MatchLine({firstDot, secondDot, thirdDot}, line);
    MarkRings(line.marked, line.lineMatches);
    return matched ? 1 : 0;
}

int DotManager::ComboDotIndex(int slotIndex) {
    DotController* dot = Dot(slotIndex);
    if (dot == nullptr || !dot->isSameColor) return 0;
    for (RingController* ring : RingsOf(dot))
        ring->destroyed = true;
    return 1;
}

void DotManager::AddForListLine(int firstDot, int secondDot, int colorIndex) {
    const DotController* middle = Dot(secondDot);
    const Vec2 position = middle ? middle->Object().Position().XY() : Vec2{};
    float angle = 0.0f;
    if (secondDot == 1 || secondDot == 7) {
        angle = 90.0f;
    } else if (secondDot == 4) {
        // At 0 degrees a marker follows a column and at 90 a row: 1-4-7 gives 0, 3-4-5 gives 90,
        // the diagonals 45 and 135. The middle row is recognised by slot 3 coming first. Side
        // columns, with 3 or 5 in the middle, keep the initial 0.
        switch (firstDot) {
            case 0:
                angle = 45.0f;
                break;
            case 1:
                angle = 0.0f;
                break;
            case 2:
                angle = 135.0f;
                break;
            case 3:
                angle = 90.0f;
                break;
            default:
                angle = 45.0f;
                break;
        }
    }
    const auto& colors = gameManager->ringColors;
    const Color color = colorIndex >= 0 && colorIndex < static_cast<int>(colors.size())
                            ? colors[static_cast<std::size_t>(colorIndex)]
                            : Color{};
    const Line candidate(position, angle, color);
    for (const Line& existing : listLine_) {
        if (existing == candidate) return;
    }
    listLine_.push_back(candidate);
}

}  // namespace qv
