/*
 * Turns a game into keyed lines of text and back, and judges whether a game can be played on.
 * Decode checks form only: the version first, then known keys in free order, none repeated and
 * none of the required ones left out. Misfit checks meaning against the board's rules, so a
 * decoded game needs it before play. Decode gives its reason through a parameter, Misfit as its
 * result.
 */
#include "core/SavedGame.h"

#include <charconv>
#include <map>
#include <sstream>

#include "core/GameRecord.h"
#include "platform/engine/QuoteInput.h"
#include "platform/engine/Random.h"
#include "services/DailyPuzzle.h"

namespace qv {

namespace {

// These letters are part of the stored text and must stay the inverse of SizeOf; changing one
// makes existing saves unreadable.
char SizeLetter(RingType type) {
    switch (type) {
        case RingType::BIG_RING:
            return 'B';
        case RingType::NORMAL_RING:
            return 'N';
        case RingType::SMALL_RING:
            break;
    }
    return 'S';
}

std::optional<RingType> SizeOf(char letter) {
    switch (letter) {
        case 'B':
            return RingType::BIG_RING;
        case 'N':
            return RingType::NORMAL_RING;
        case 'S':
            return RingType::SMALL_RING;
        default:
            return std::nullopt;
    }
}

const char* SizeName(RingType type) {
    switch (type) {
        case RingType::BIG_RING:
            return "big";
        case RingType::NORMAL_RING:
            return "normal";
        case RingType::SMALL_RING:
            break;
    }
    return "small";
}

// The whole text must be the number: "12x" stops early and fails, though `out` then already holds
// 12. Empty text, a leading space or plus sign, and values too large for an int fail too.
bool ParseInt(const std::string& text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

// Each ring brings its own leading space, so an empty list adds nothing after the key. A big ring
// of colour 2 and a small one of colour 0 give " B2 S0".
std::string Rings(const std::vector<SavedRing>& rings) {
    std::string out;
    for (const SavedRing& ring : rings) {
        out += ' ';
        out += SizeLetter(ring.type);
        out += std::to_string(ring.color);
    }
    return out;
}

// Reads to the end of the line, and no words at all is a valid empty list. "B-1" passes here,
// because the colour's range is left to Misfit. Rings read before a bad word stay in `rings`,
// which does no harm as Decode then gives up the whole game.
bool ParseRings(std::istringstream& words, std::vector<SavedRing>& rings, std::string& why) {
    for (std::string word; words >> word;) {
        const std::optional<RingType> size = word.empty() ? std::nullopt : SizeOf(word[0]);
        SavedRing ring;
        if (!size || !ParseInt(word.substr(1), ring.color)) {
            why = QuoteInput(word) + " is not a ring";
            return false;
        }
        ring.type = *size;
        rings.push_back(ring);
    }
    return true;
}

// Compares each pair once and reports the first clash; `where` opens the message.
std::string SizesMisfit(const std::vector<SavedRing>& rings, const std::string& where) {
    for (std::size_t i = 0; i < rings.size(); ++i) {
        for (std::size_t j = i + 1; j < rings.size(); ++j) {
            if (rings[i].type == rings[j].type) {
                return where + " holds two " + SizeName(rings[i].type) + " rings";
            }
        }
    }
    return "";
}

}  // namespace

// The turn stays NONE and turnSlot -1 from the defaults, which is what marks the game as at rest.
SavedGame SavedGame::AtRest(const BoardModel& board, const Slot& holder,
                            const GameCounters& counters) {
    SavedGame game;
    for (std::size_t i = 0; i < game.slots.size(); ++i)
        game.slots[i] = board.slots[i].rings;
    game.holder = holder.rings;
    game.score = counters.score;
    game.combo = counters.combo;
    game.colorCount = counters.colorCount;
    game.colorStep = counters.colorStep;
    game.coinsSpent = counters.coinsSpent;
    return game;
}

std::string SavedGame::Encode() const {
    std::ostringstream out;
    out << "version " << FORMAT_VERSION << "\n";
    for (std::size_t i = 0; i < slots.size(); ++i)
        out << "slot" << i << Rings(slots[i]) << "\n";
    out << "holder" << Rings(holder) << "\n";
    out << "score " << score << "\n";
    out << "combo " << combo << "\n";
    out << "colors " << colorCount << "\n";
    out << "colorStep " << colorStep << "\n";
    out << "coinsSpent " << coinsSpent << "\n";
    out << "random " << randomState << "\n";
    // Only a save made in the middle of a turn has this line, so saves at rest read the
    // same in every version.
    if (turn == TurnUnderWay::DROP) out << "turn drop " << turnSlot << "\n";
    if (turn == TurnUnderWay::RING_CHANGE) out << "turn change\n";
    // Empty texts are left out, and Decode leaves a missing one empty, so the game comes back
    // equal.
    if (!dailyDate.empty()) out << "daily " << dailyDate << "\n";
    if (!dealState.empty()) out << "deal " << dealState << "\n";
    if (!record.empty()) out << "record " << record << "\n";
    return out.str();
}

std::optional<SavedGame> SavedGame::Decode(const std::string& text, std::string& why) {
    std::istringstream in(text);
    std::string line;
    // Fails only for a text without a single character; a lone line break gives an empty line and
    // fails the version check below.
    if (!std::getline(in, line)) {
        why = "it is empty";
        return std::nullopt;
    }
    {
        std::istringstream words(line);
        std::string key;
        std::string number;
        int version = 0;
        words >> key >> number;
        if (key != "version" || !ParseInt(number, version)) {
            why = "it does not start with its format version";
            return std::nullopt;
        }
        // Judged before the other lines are read, so a text of another format is refused for its
        // version and not for some entry unknown here.
        if (version != FORMAT_VERSION) {
            why = "its format version is " + number + ", this program reads " +
                  std::to_string(FORMAT_VERSION);
            return std::nullopt;
        }
    }

    SavedGame game;
    // Each key points at the field it fills, so `game` must stay in place while this map is used.
    // The same keys join the required list below: a counter added here is both read and demanded.
    std::map<std::string, int*> numbers{{"score", &game.score},
                                        {"combo", &game.combo},
                                        {"colors", &game.colorCount},
                                        {"colorStep", &game.colorStep},
                                        {"coinsSpent", &game.coinsSpent}};
    std::map<std::string, bool> seen;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        // Looking up a new key inserts it as false, so only a second line with that key stops
        // here.
        if (seen[key]) {
            why = QuoteInput(key) + " is given twice";
            return std::nullopt;
        }
        seen[key] = true;
        // Takes exactly slot0 to slot8. The length test comes first so that key[4] exists;
        // "slot10" has six characters and ends as an unknown entry.
        if (key.size() == 5 && key.compare(0, 4, "slot") == 0 && key[4] >= '0' && key[4] <= '8') {
            if (!ParseRings(words, game.slots[static_cast<std::size_t>(key[4] - '0')], why)) {
                return std::nullopt;
            }
        } else if (key == "holder") {
            if (!ParseRings(words, game.holder, why)) return std::nullopt;
        } else if (auto it = numbers.find(key); it != numbers.end()) {
            std::string value;
            std::string extra;
            words >> value >> extra;
            // A missing value leaves an empty text, which ParseInt refuses, and `extra` catches a
            // second word as in "score 12 3".
            if (!ParseInt(value, *it->second) || !extra.empty()) {
                why = "'" + key + "' is not a whole number";
                return std::nullopt;
            }
        } else if (key == "random") {
            // Takes the rest of the line with its inner spaces, since these texts may be more than
            // one word; only the blanks after the key are dropped.
            std::getline(words >> std::ws, game.randomState);
        } else if (key == "daily") {
            std::getline(words >> std::ws, game.dailyDate);
        } else if (key == "deal") {
            std::getline(words >> std::ws, game.dealState);
        } else if (key == "record") {
            std::getline(words >> std::ws, game.record);
        } else if (key == "turn") {
            std::string kind;
            std::string slot;
            std::string extra;
            words >> kind >> slot >> extra;
            // A change takes no slot and a drop needs exactly one number. Whether that slot is on
            // the board is left to Misfit.
            if (kind == "change" && slot.empty()) {
                game.turn = TurnUnderWay::RING_CHANGE;
            } else if (kind == "drop" && ParseInt(slot, game.turnSlot) && extra.empty()) {
                game.turn = TurnUnderWay::DROP;
            } else {
                why = "'turn' is neither a drop to a slot nor a ring change";
                return std::nullopt;
            }
        } else {
            why = "unknown entry " + QuoteInput(key);
            return std::nullopt;
        }
    }
    // The turn, daily, deal and record lines are not listed, so a text without them is accepted
    // and those fields keep their defaults.
    std::vector<std::string> required{"holder", "random"};
    for (int i = 0; i < 9; ++i)
        required.push_back("slot" + std::to_string(i));
    for (const auto& [key, unused] : numbers)
        required.push_back(key);
    for (const std::string& key : required) {
        if (!seen[key]) {
            why = "'" + key + "' is missing";
            return std::nullopt;
        }
    }
    return game;
}

// Returns the first misfit found. The order matters: the slots are checked one by one and copied
// into a board model, which the line check and its messages then rely on.
std::string SavedGame::Misfit(int colorTableSize) const {
    const auto colourMisfit = [colorTableSize](const std::vector<SavedRing>& rings,
                                               const std::string& where) -> std::string {
        for (const SavedRing& ring : rings) {
            if (ring.color < 0 || ring.color >= colorTableSize) {
                return where + " has colour " + std::to_string(ring.color) + ", outside the " +
                       std::to_string(colorTableSize) + " colours";
            }
        }
        return "";
    };
    BoardModel board;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::string where = "slot " + std::to_string(i);
        if (slots[i].size() > 3) return where + " holds more than three rings";
        if (std::string why = SizesMisfit(slots[i], where); !why.empty()) return why;
        if (std::string why = colourMisfit(slots[i], where); !why.empty()) return why;
        board.slots[i].rings = slots[i];
        if (board.slots[i].SameColor()) {
            return where + " is full of one colour, which would have cleared";
        }
    }
    if (holder.empty() || holder.size() > 2) return "the holder holds no set of one or two rings";
    if (std::string why = SizesMisfit(holder, "the holder"); !why.empty()) return why;
    if (std::string why = colourMisfit(holder, "the holder"); !why.empty()) return why;
    // A finished turn has cleared every match the board's rules see.
    for (const auto& line : BoardModel::LINES) {
        DropEvaluation found;
        // Each line starts with a fresh result holding one unset flag per ring, so the first match
        // reported below belongs to this line.
        for (std::size_t i = 0; i < found.marked.size(); ++i)
            found.marked[i].assign(board.slots[i].rings.size(), false);
        if (board.MatchLine(line, found)) {
            return "colour " + std::to_string(found.lineMatches.front().color) + " lies on slots " +
                   std::to_string(line[0]) + ", " + std::to_string(line[1]) + " and " +
                   std::to_string(line[2]) + ", which would have cleared";
        }
    }
    if (colorCount < 1 || colorCount > colorTableSize) {
        return std::to_string(colorCount) + " colours in play do not fit the table";
    }
    // The clearing multiplies the combo by up to 27 rings and adds the score to it, so
    // counters beyond these bounds would overflow there; no game gets near them.
    const std::pair<const char*, std::pair<int, int>> counters[] = {
        {"score", {score, MAX_SCORE}},
        {"combo", {combo, MAX_COMBO}},
        {"colorStep", {colorStep, MAX_SCORE}},
        {"coinsSpent", {coinsSpent, MAX_SCORE}}};
    // At both bounds the clearing gives 1,000,000 * 27 + 1,000,000,000 = 1,027,000,000, which is
    // below the 32-bit limit of 2,147,483,647.
    for (const auto& [name, counter] : counters) {
        if (counter.first < 0 || counter.first > counter.second) {
            return std::string(name) + " " + std::to_string(counter.first) + " is outside 0 to " +
                   std::to_string(counter.second);
        }
    }
    if (turn == TurnUnderWay::DROP) {
        // Must come before the slot is used as an index: Decode takes any whole number here, and
        // the default is -1.
        if (turnSlot < 0 || turnSlot >= static_cast<int>(slots.size())) {
            return "the turn under way drops to slot " + std::to_string(turnSlot) +
                   ", which is not on the board";
        }
        Slot slot;
        slot.rings = slots[static_cast<std::size_t>(turnSlot)];
        Slot set;
        set.rings = holder;
        // The slots hold the board before the drop, so the set must still fit there for the turn
        // to be played out again.
        if (!BoardModel::Fits(slot.SizesHeld(), set.SizesHeld())) {
            return "the turn under way drops the set to slot " + std::to_string(turnSlot) +
                   ", which has no room for it";
        }
    }
    if (!Random::IsState(randomState)) return "the random generator's state is unreadable";
    if (!dailyDate.empty() && !DailyPuzzle::DayNumber(dailyDate)) {
        return "its daily day '" + dailyDate + "' is no date";
    }
    if (!dealState.empty() && !Random::IsState(dealState)) return "the deal's state is unreadable";
    // An empty record is accepted; one that is present only has to decode, and the result is
    // dropped.
    if (!record.empty()) {
        std::string why;
        if (!GameRecord::Decode(record, why)) return "the game's record is unreadable: " + why;
    }
    return "";
}

}  // namespace qv
