/*
 * Works out what a drop does to a board held as plain values. OutcomeOfDrop drives the evaluation:
 * EvaluateDrop runs MatchLine over the lines through the slot, gathering marks and line records in
 * one DropEvaluation, and the combo, score and coins follow from its counts. Cleared then applies
 * those marks to make the next board. Marks are held by slot and ring index, so an outcome belongs
 * only to the board it was computed from.
 */
#include "core/BoardModel.h"

#include <algorithm>
#include <sstream>

namespace qv {

bool Sizes::Has(RingType type) const {
    switch (type) {
        case RingType::BIG_RING:
            return big;
        case RingType::NORMAL_RING:
            return normal;
        case RingType::SMALL_RING:
            return small;
    }
    return false;
}

void Sizes::Add(RingType type) {
    switch (type) {
        case RingType::BIG_RING:
            big = true;
            break;
        case RingType::NORMAL_RING:
            normal = true;
            break;
        case RingType::SMALL_RING:
            small = true;
            break;
    }
}

Sizes Slot::SizesHeld() const {
    Sizes held;
    for (const Ring& ring : rings)
        held.Add(ring.type);
    return held;
}

// The size test comes first because it guards the three indexed reads.
bool Slot::SameColor() const {
    return rings.size() == 3 && rings[0].color == rings[1].color &&
           rings[0].color == rings[2].color;
}

int DropEvaluation::MarkedCount() const {
    int count = 0;
    for (const std::vector<bool>& slot : marked)
        count += static_cast<int>(std::count(slot.begin(), slot.end(), true));
    return count;
}

const std::vector<std::array<int, 3>>& BoardModel::LinesThrough(int slot) {
    // The order a drop examines its lines in decides only the order of the
    // markers, never what clears; it is the game's own and not LINES order,
    // so each slot lists it, and the model tests check every list against LINES.
    static const std::array<std::vector<std::array<int, 3>>, SLOT_COUNT> table{{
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
    // Returned by reference for a slot off the board, so it has to outlive the call; a drop there
    // then examines no line.
    static const std::vector<std::array<int, 3>> none;
    return slot >= 0 && slot < SLOT_COUNT ? table[static_cast<std::size_t>(slot)] : none;
}

BoardModel BoardModel::Parse(const std::array<std::string, SLOT_COUNT>& texts) {
    BoardModel board;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        std::istringstream words(texts[i]);
        for (std::string word; words >> word;) {
            if (word.size() < 2) continue;
            Ring ring;
            switch (word[0]) {
                case 'B':
                    ring.type = RingType::BIG_RING;
                    break;
                case 'N':
                    ring.type = RingType::NORMAL_RING;
                    break;
                case 'S':
                    ring.type = RingType::SMALL_RING;
                    break;
                default:
                    // Continues the word loop, not the switch, so no ring is pushed for this word.
                    continue;
            }
            ring.color = std::stoi(word.substr(1));
            board.slots[i].rings.push_back(ring);
        }
    }
    return board;
}

// The full-slot test matters for an empty set, which the size comparison alone would accept. A
// slot holding big and small takes just the single normal ring, code 2.
bool BoardModel::Fits(const Sizes& slot, const Sizes& set) {
    if (slot.All()) return false;
    return !(set.big && slot.big) && !(set.normal && slot.normal) && !(set.small && slot.small);
}

std::vector<RingType> BoardModel::RingsOfSet(int code) {
    switch (code) {
        case 1:
            return {RingType::BIG_RING};
        case 2:
            return {RingType::NORMAL_RING};
        case 3:
            return {RingType::SMALL_RING};
        case 4:
            return {RingType::BIG_RING, RingType::NORMAL_RING};
        case 5:
            return {RingType::BIG_RING, RingType::SMALL_RING};
        case 6:
            return {RingType::NORMAL_RING, RingType::SMALL_RING};
        default:
            return {};
    }
}

std::vector<int> BoardModel::CandidateSets(const std::array<Sizes, SLOT_COUNT>& held) {
    std::vector<int> codes;
    auto add = [&codes](int code) {
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    };
    // Example: a first slot holding only a normal ring adds 1, 3 and 5; an empty second slot then
    // adds 2, 4 and 6 and ends the scan, giving 1, 3, 5, 2, 4, 6.
    for (const Sizes& slot : held) {
        for (int code = 1; code <= 6; ++code) {
            Sizes set;
            for (RingType type : RingsOfSet(code))
                set.Add(type);
            if (Fits(slot, set)) add(code);
        }
        // An empty slot takes every set; the slots after it cannot add more.
        if (slot.None()) break;
    }
    return codes;
}

// Needs the marks in `into` already sized to each slot's rings, as EvaluateDrop does. It only ever
// sets marks, so results from several lines add up.
bool BoardModel::MatchLine(const std::array<int, 3>& line, DropEvaluation& into) const {
    const auto [first, second, third] = line;
    for (int s : line) {
        if (s < 0 || s >= SLOT_COUNT) return false;
    }
    const auto& a = slots[static_cast<std::size_t>(first)].rings;
    const auto& b = slots[static_cast<std::size_t>(second)].rings;
    const auto& c = slots[static_cast<std::size_t>(third)].rings;
    bool matched = false;
    // Every triple of one colour, each ring in placement order: two rings of the
    // colour in one slot are both marked, and each triple makes a line record.
    for (std::size_t ia = 0; ia < a.size(); ++ia) {
        const int color = a[ia].color;
        for (std::size_t ib = 0; ib < b.size(); ++ib) {
            if (b[ib].color != color) continue;
            for (std::size_t ic = 0; ic < c.size(); ++ic) {
                if (c[ic].color != color) continue;
                into.marked[static_cast<std::size_t>(third)][ic] = true;
                into.marked[static_cast<std::size_t>(second)][ib] = true;
                into.marked[static_cast<std::size_t>(first)][ia] = true;
                // With two rings of the colour in the first slot and one in each of the others,
                // two records are made but four rings are marked.
                into.lineMatches.push_back({first, second, color});
                matched = true;
            }
        }
    }
    return matched;
}

DropEvaluation BoardModel::EvaluateDrop(int slot) const {
    DropEvaluation result;
    for (std::size_t i = 0; i < slots.size(); ++i)
        result.marked[i].assign(slots[i].rings.size(), false);
    // The lines share one set of marks, so a ring on two matching lines clears once. Two lines
    // crossing at the slot, one ring of the colour in each place, give two matched lines and five
    // marked rings.
    for (const auto& line : LinesThrough(slot)) {
        if (MatchLine(line, result)) ++result.matchedLines;
    }
    if (slot >= 0 && slot < SLOT_COUNT && slots[static_cast<std::size_t>(slot)].SameColor()) {
        result.sameColorSlot = true;
        // These rings clear even when no line matches; those a line has already marked are not
        // counted twice.
        std::fill(result.marked[static_cast<std::size_t>(slot)].begin(),
                  result.marked[static_cast<std::size_t>(slot)].end(), true);
    }
    return result;
}

int BoardModel::ComboAfter(int comboBefore, int step) {
    // A drop that matches nothing ends the run of clearing drops.
    return step > 0 ? comboBefore + step : 0;
}

int BoardModel::ScoreOf(int combo, int cleared) {
    return combo * cleared;
}

// Adding 4 before dividing rounds up: 5 rings give 1 coin, 6 give 2, 11 give 3.
int BoardModel::CoinsFor(int cleared) {
    return cleared >= 5 ? (cleared + 4) / 5 : 0;
}

DropOutcome BoardModel::OutcomeOfDrop(int slot, int comboBefore) const {
    const DropEvaluation drop = EvaluateDrop(slot);
    DropOutcome outcome;
    outcome.marked = drop.marked;
    // A line and colour can match through several triples; the board draws one marker.
    for (const DropEvaluation::LineMatch& match : drop.lineMatches) {
        // First and middle slot are enough to tell lines apart, since no two lines share both.
        if (std::find(outcome.lines.begin(), outcome.lines.end(), match) == outcome.lines.end())
            outcome.lines.push_back(match);
    }
    outcome.cleared = drop.MarkedCount();
    // The combo must be settled before the score, which uses the new value. From a combo of 1, a
    // step of 2 clearing five rings gives combo 3, 15 points and 1 coin; a miss gives zero for all
    // three.
    outcome.combo = ComboAfter(comboBefore, drop.ComboStep());
    outcome.score = ScoreOf(outcome.combo, outcome.cleared);
    outcome.coins = CoinsFor(outcome.cleared);
    return outcome;
}

BoardModel BoardModel::Cleared(const DropOutcome& outcome) const {
    BoardModel next;
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const std::vector<Ring>& rings = slots[s].rings;
        const std::vector<bool>& marked = outcome.marked[s];
        for (std::size_t r = 0; r < rings.size(); ++r) {
            // A ring without a mark entry stays, so a default outcome removes nothing. Survivors
            // keep their placement order.
            if (r >= marked.size() || !marked[r]) next.slots[s].rings.push_back(rings[r]);
        }
    }
    return next;
}

}  // namespace qv
