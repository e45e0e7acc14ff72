#include "board/DotManager.h"

#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/engine/Engine.h"

namespace qv {

const std::vector<std::array<int, 3>>& DotManager::LinesThrough(int slot) {
    // Each slot's lines in the order they are examined; the order decides the
    // order of the markers, not the outcome.
    static const std::array<std::vector<std::array<int, 3>>, 9> table{{
        {{0, 1, 2}, {0, 4, 8}, {0, 5, 6}},
        {{0, 1, 2}, {1, 4, 7}},
        {{0, 1, 2}, {2, 3, 8}, {2, 4, 6}},
        {{2, 3, 8}, {3, 4, 5}},
        {{1, 4, 7}, {0, 4, 8}, {2, 4, 6}, {3, 4, 5}},
        {{0, 5, 6}, {3, 4, 5}},
        {{0, 5, 6}, {6, 7, 8}, {2, 4, 6}},
        {{6, 7, 8}, {1, 4, 7}},
        {{2, 3, 8}, {6, 7, 8}, {0, 4, 8}},
    }};
    static const std::vector<std::array<int, 3>> none;
    return slot >= 0 && slot < 9 ? table[static_cast<std::size_t>(slot)] : none;
}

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
    gameManager->finishDrop = false;
    if (DotController* dot = Dot(dotIndex)) dot->CheckRing();
    CaculateCombo();
    StartSequence(DestroyRings());
}

void DotManager::CaculateCombo() {
    previousCombo_ = gameManager->combo;
    int total = previousCombo_;
    for (const auto& lineOfThree : LinesThrough(dotIndex)) {
        total += ComboLine(lineOfThree[0], lineOfThree[1], lineOfThree[2]);
    }
    total += ComboDotIndex(dotIndex);
    gameManager->combo = total;
    if (gameManager->combo == previousCombo_) gameManager->combo = 0;
}

namespace {
std::vector<RingController*> RingsOf(const DotController* dot) {
    std::vector<RingController*> rings;
    if (dot == nullptr) return rings;
    for (GameObject* child : dot->Object().Children()) {
        if (auto* ring = child->GetComponent<RingController>()) rings.push_back(ring);
    }
    return rings;
}
}  // namespace

int DotManager::ComboLine(int firstDot, int secondDot, int thirdDot) {
    bool matched = false;
    const auto first = RingsOf(Dot(firstDot));
    const auto second = RingsOf(Dot(secondDot));
    const auto third = RingsOf(Dot(thirdDot));
    for (RingController* a : first) {
        const int c = a->colorIndex;
        for (RingController* b : second) {
            if (b->colorIndex != c) continue;
            for (RingController* cRing : third) {
                if (cRing->colorIndex != c) continue;
                cRing->destroyed = true;
                b->destroyed = true;
                a->destroyed = true;
                AddForListLine(firstDot, secondDot, c);
                matched = true;
            }
        }
    }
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
