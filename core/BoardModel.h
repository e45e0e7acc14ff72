#pragma once
// The rules of the board as plain values: nine slots of rings, the eight
// lines, which sizes fit, the candidate sets for generation, the evaluation
// of a drop and its whole outcome (what clears, the markers, the combo, the
// score and the coins). No engine in here: the components (DotController,
// DotManager, GameManager) read their scene objects into this model and ask
// it, the built-in player plans on it, and a program without the scene can
// replay games on it (the qv_rules library).
//
// Slots are numbered so that the middle row runs the other way:
//     0 1 2
//     5 4 3
//     6 7 8
#include <array>
#include <string>
#include <vector>

#include "core/RingType.h"

namespace qv {

/// One ring: its size and its colour (an index into the game's colour table).
struct Ring {
    RingType type = RingType::BIG_RING;
    int color = 0;
    bool operator==(const Ring&) const = default;
};

/// Which sizes a slot holds (or a set brings).
struct Sizes {
    bool big = false;
    bool normal = false;
    bool small = false;
    bool Has(RingType type) const;
    void Add(RingType type);
    bool None() const { return !big && !normal && !small; }
    bool All() const { return big && normal && small; }
    bool operator==(const Sizes&) const = default;
};

/// The rings of one slot in the order they were placed.
struct Slot {
    std::vector<Ring> rings;
    Sizes SizesHeld() const;
    /// Three rings, all of one colour.
    bool SameColor() const;
    bool operator==(const Slot&) const = default;
};

/// What one drop does to the board.
struct DropEvaluation {
    /// One record per matching ring triple on a line: the line's first and middle slot and
    /// the colour, in examination order (a line and colour may repeat).
    struct LineMatch {
        int firstDot;
        int secondDot;
        int color;
        bool operator==(const LineMatch&) const = default;
    };
    /// Per slot, per ring (placement order): marked for clearing.
    std::array<std::vector<bool>, 9> marked;
    std::vector<LineMatch> lineMatches;
    /// Lines through the slot that carry a match (one each, however many colours).
    int matchedLines = 0;
    /// The receiving slot holds three rings of one colour.
    bool sameColorSlot = false;

    /// What the drop adds to the combo count; 0 means it matched nothing.
    int ComboStep() const { return matchedLines + (sameColorSlot ? 1 : 0); }
    int MarkedCount() const;
};

/// Everything a drop earns, as the clearing plays it out.
struct DropOutcome {
    /// Per slot, per ring (placement order): cleared by this drop.
    std::array<std::vector<bool>, 9> marked;
    /// One per line and colour that matched, in the order their markers are drawn.
    std::vector<DropEvaluation::LineMatch> lines;
    /// How many rings clear.
    int cleared = 0;
    /// The combo after the drop: the one before plus the drop's step, or 0 after a miss.
    int combo = 0;
    /// The points the drop earns: the new combo times the rings cleared.
    int score = 0;
    /// The coins the drop earns: one per five rings started, from five rings up.
    int coins = 0;
};

class BoardModel {
public:
    static constexpr int SLOT_COUNT = 9;
    /// The lines of the board, each with its middle slot second.
    static constexpr std::array<std::array<int, 3>, 8> LINES{
        {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 5, 6}, {1, 4, 7}, {2, 3, 8}, {0, 4, 8}, {2, 4, 6}}};
    /// The lines through each slot, in the order a drop there examines them; empty outside 0..8.
    static const std::vector<std::array<int, 3>>& LinesThrough(int slot);

    std::array<Slot, SLOT_COUNT> slots;

    /// A board from nine slot texts, each a list of SIZE+COLOUR words placed left to right
    /// ("B0 N3", "S2", ""): a fixture a test can read. Unknown words are ignored.
    static BoardModel Parse(const std::array<std::string, SLOT_COUNT>& texts);

    /// True when no ring of the set has a size the slot holds (and the slot is not full).
    static bool Fits(const Sizes& slot, const Sizes& set);

    /// The set codes generation may draw from, given what each slot holds: a slot with
    /// nothing takes every set and ends the scan; otherwise each slot adds the sets that fit
    /// it. Each code once, in the order first found; empty when every slot is full.
    static std::vector<int> CandidateSets(const std::array<Sizes, SLOT_COUNT>& held);
    /// The rings of a set code 1..6, larger size first; empty for an unknown code.
    static std::vector<RingType> RingsOfSet(int code);

    /// Marks and counts what a drop into the slot matches, the board holding the dropped
    /// rings already.
    DropEvaluation EvaluateDrop(int slot) const;
    /// The whole outcome of a drop into the slot (the board holding the dropped rings
    /// already) after a run of clearing drops that built `comboBefore`.
    DropOutcome OutcomeOfDrop(int slot, int comboBefore) const;
    /// The board once the outcome's marked rings have gone: what the next turn starts from.
    BoardModel Cleared(const DropOutcome& outcome) const;
    /// The combo after a drop whose step is `step` (0: it matched nothing).
    static int ComboAfter(int comboBefore, int step);
    /// The points of a clearing: the combo (after the drop) times the rings it clears.
    static int ScoreOf(int combo, int cleared);
    /// The coins of a clearing: none below five rings, else one per five started.
    static int CoinsFor(int cleared);

    /// Marks into `into` every ring of one colour that lies on all three slots of the line
    /// and records each triple; true when some colour does.
    bool MatchLine(const std::array<int, 3>& line, DropEvaluation& into) const;
};

}  // namespace qv
