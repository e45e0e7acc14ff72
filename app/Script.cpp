/*
 * Turns the text of a headless script into a list of commands, or into the first error met.
 * ParseScript reads the stream in blocks and joins lines that cross a block border. It passes each
 * finished line through Words, which drops the comment and splits the rest, and then to a
 * LineParser made for that one line. Both share a single ScriptError: ParseScript writes the line
 * number before a line is parsed, and the failing check writes the message. A failure ends the
 * reading at once, so the commands collected up to then are dropped.
 */
#include "app/Script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qv {

std::string ScriptError::Text() const {
    return (line > 0 ? "script line " + std::to_string(line) : std::string("script")) + ": " +
           message;
}

namespace {

// The whole token must be a number: "12x" stops at the x and fails, an empty token fails, and so
// does a value too big for long long. from_chars takes no leading plus sign, so "+5" is refused
// too.
bool ParseInt(const std::string& text, long long& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseFloat(const std::string& text, float& out) {
    // strtof accepts forms from_chars on older libraries does not; the whole token must be used.
    if (text.empty()) return false;
    // strtof marks where it stopped, so "1.5px" is refused by the end test. The finite test
    // refuses "inf", "nan" and a value that overflows a float, such as 1e99.
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// The names match in capitals only; `out` is left as it was when the name is unknown.
bool ParseSize(const std::string& text, RingType& out) {
    if (text == "BIG") {
        out = RingType::BIG_RING;
    } else if (text == "NORMAL") {
        out = RingType::NORMAL_RING;
    } else if (text == "SMALL") {
        out = RingType::SMALL_RING;
    } else {
        return false;
    }
    return true;
}

// Holds the words of one line and a reference to the caller's error, which must outlive it. There
// must be at least one word, because Parse reads the first without asking; ParseScript skips lines
// that have none.
class LineParser {
public:
    LineParser(std::vector<std::string> words, int colorCount, ScriptError& error)
        : words_(std::move(words)), colorCount_(colorCount), error_(error) {}

    // The verb picks the branch, which sets the kind and checks the arguments. On false the
    // message is already in the shared error and the command may be half filled, so the caller
    // must drop it.
    bool Parse(ScriptCommand& command) {
        const std::string& verb = words_[0];
        // Tested before the plain wait, which would refuse "service" as a frame count. "wait
        // service 3" has three words, so it falls through to the next branch and fails there on
        // the count.
        if (verb == "wait" && words_.size() == 2 && words_[1] == "service") {
            command.kind = ScriptCommand::Kind::WAIT_SERVICE;
            return true;
        }
        if (verb == "wait") {
            command.kind = ScriptCommand::Kind::WAIT;
            // The count is tested first: it keeps a missing word from being read, and the && lets
            // the first failure's message stand. The other branches rely on the same order.
            return Count(2) && Whole(words_[1], "frame count", 0, 100000000, command.frames);
        }
        if (verb == "kill") {
            command.kind = ScriptCommand::Kind::KILL;
            return Count(1);
        }
        if (verb == "play" || verb == "state") {
            command.kind = verb == "play" ? ScriptCommand::Kind::PLAY : ScriptCommand::Kind::STATE;
            return Count(1);
        }
        if (verb == "press" || verb == "move" || verb == "release") {
            command.kind = verb == "press"  ? ScriptCommand::Kind::PRESS
                           : verb == "move" ? ScriptCommand::Kind::MOVE
                                            : ScriptCommand::Kind::RELEASE;
            return Count(3) && Coordinate(words_[1], command.point.x) &&
                   Coordinate(words_[2], command.point.y);
        }
        if (verb == "drop") {
            command.kind = ScriptCommand::Kind::DROP;
            long long slot = 0;
            // Slots run from 0 to 8. The number is read as long long and bounded first, so the
            // cast to int below loses nothing.
            if (!Count(2) || !Whole(words_[1], "slot", 0, 8, slot)) return false;
            command.slot = static_cast<int>(slot);
            return true;
        }
        if (verb == "setup") return Setup(command);
        if (verb == "clock") return Clock(command);
        if (verb == "click") {
            command.kind = ScriptCommand::Kind::CLICK;
            if (!Count(2)) return false;
            command.operation = words_[1];
            return true;
        }
        if (verb == "answer") {
            command.kind = ScriptCommand::Kind::ANSWER;
            long long button = 0;
            if (!Count(2) || !Whole(words_[1], "button index", 0, 9, button)) return false;
            command.button = static_cast<int>(button);
            return true;
        }
        if (verb == "key") {
            if (!Count(2)) return false;
            // "back" has a command kind of its own and no Key value, so it is taken out before the
            // key table is searched.
            if (words_[1] == "back") {
                command.kind = ScriptCommand::Kind::KEY_BACK;
                return true;
            }
            command.kind = ScriptCommand::Kind::KEY;
            return PlayKey(words_[1], command.key);
        }
        if (verb == "type") {
            command.kind = ScriptCommand::Kind::TYPE;
            if (!Count(2)) return false;
            command.text = words_[1];
            return true;
        }
        if (verb == "focus") {
            command.kind = ScriptCommand::Kind::FOCUS;
            if (!Count(2)) return false;
            if (words_[1] != "lost" && words_[1] != "gained") {
                return Fail("'focus' takes 'lost' or 'gained', not " + QuoteInput(words_[1]));
            }
            command.focused = words_[1] == "gained";
            return true;
        }
        return Fail("unknown command " + QuoteInput(verb));
    }

private:
    // Returns false so that a check can end with `return Fail(...)`. The line number is left
    // alone, since ParseScript has already set it.
    bool Fail(const std::string& message) {
        error_.message = message;
        return false;
    }

    // `expected` counts the verb as well, while the message counts arguments only: "press 10" is
    // tested with 3 and reports 2 arguments wanted, 1 given.
    bool Count(std::size_t expected) {
        if (words_.size() == expected) return true;
        return Fail(QuoteInput(words_[0]) + " takes " + std::to_string(expected - 1) + " argument" +
                    (expected == 2 ? "" : "s") + ", got " + std::to_string(words_.size() - 1));
    }

    // Both bounds are allowed values. `out` may already hold a number that is out of range when
    // this returns false, so it is to be used only after true.
    bool Whole(const std::string& text, const char* what, long long low, long long high,
               long long& out) {
        if (!ParseInt(text, out) || out < low || out > high) {
            return Fail(std::string(what) + " must be a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high) + ", not " + QuoteInput(text));
        }
        return true;
    }

    bool PlayKey(const std::string& text, Key& out) {
        // A key added here must also be named in the message below, which is written out by hand.
        static const std::pair<const char*, Key> keys[] = {
            {"left", Key::LEFT},   {"right", Key::RIGHT},
            {"up", Key::UP},       {"down", Key::DOWN},
            {"enter", Key::ENTER}, {"space", Key::SPACE},
            {"c", Key::C},         {"p", Key::P},
            {"tab", Key::TAB},     {"backspace", Key::BACKSPACE}};
        for (const auto& [name, key] : keys) {
            if (text == name) {
                out = key;
                return true;
            }
        }
        return Fail(
            "key must be back, left, right, up, down, enter, space, c, p, tab or backspace, not " +
            QuoteInput(text));
    }

    bool Coordinate(const std::string& text, float& out) {
        if (!ParseFloat(text, out)) return Fail(QuoteInput(text) + " is not a number");
        return true;
    }

    bool Clock(ScriptCommand& command) {
        command.kind = ScriptCommand::Kind::CLOCK;
        if (!Count(2)) return false;
        const std::string& text = words_[1];
        double seconds = 0.0;
        char* end = nullptr;
        if (text.size() > 1 && text[0] == '+') seconds = std::strtod(text.c_str() + 1, &end);
        // `end` is still null when the token lacks the plus sign or has nothing after it, and
        // testing that first guards the tests that follow. "+1.5" gives 1.5, while "+-5" is read
        // as -5 and refused as negative.
        if (end == nullptr || end != text.c_str() + text.size() || !std::isfinite(seconds) ||
            seconds < 0.0 || seconds > 1e9 || std::isspace(static_cast<unsigned char>(text[1]))) {
            return Fail("'clock' moves the clock forward: +SECONDS, not " + QuoteInput(text));
        }
        command.seconds = seconds;
        return true;
    }

    bool Setup(ScriptCommand& command) {
        if (words_.size() < 2) return Fail("'setup' needs 'slot' or 'holder'");
        // `first` is the index of the first SIZE word: 2 after "setup holder", 3 after "setup slot
        // I". For "setup slot 4 BIG 0 SMALL 2" it is 3, which leaves four words, or two rings.
        std::size_t first = 2;
        std::size_t maxRings = 3;
        if (words_[1] == "slot") {
            command.kind = ScriptCommand::Kind::SETUP_SLOT;
            long long slot = 0;
            if (words_.size() < 3 || !Whole(words_[2], "slot", 0, 8, slot)) {
                // Only the missing index needs a message here; for a bad one Whole has already
                // written it.
                return words_.size() < 3 ? Fail("'setup slot' needs a slot index") : false;
            }
            command.slot = static_cast<int>(slot);
            first = 3;
        } else if (words_[1] == "holder") {
            command.kind = ScriptCommand::Kind::SETUP_HOLDER;
            maxRings = 2;
        } else {
            return Fail("'setup' needs 'slot' or 'holder', not " + QuoteInput(words_[1]));
        }
        // The subtraction can't wrap below zero: the slot form has at least three words by now and
        // the holder form at least two.
        const std::size_t rest = words_.size() - first;
        if (rest == 0 || rest % 2 != 0) return Fail("rings are given as SIZE COLOR pairs");
        if (rest / 2 > maxRings) {
            return Fail("at most " + std::to_string(maxRings) + " rings fit there");
        }
        for (std::size_t i = first; i < words_.size(); i += 2) {
            RingType size{};
            if (!ParseSize(words_[i], size)) {
                return Fail("ring size must be BIG, NORMAL or SMALL, not " + QuoteInput(words_[i]));
            }
            long long color = 0;
            // A table of 5 colours allows 0 to 4.
            if (!Whole(words_[i + 1], "colour", 0, colorCount_ - 1, color)) return false;
            // One place holds at most one ring of each size. The search covers the rings of this
            // line only, because ParseScript passes in a fresh command each time.
            for (const auto& [held, unused] : command.rings) {
                if (held == size) return Fail("two rings of size " + words_[i]);
            }
            command.rings.emplace_back(size, static_cast<int>(color));
        }
        return true;
    }

    std::vector<std::string> words_;
    int colorCount_;
    ScriptError& error_;
};

}  // namespace

namespace {

// A carriage return counts as a blank, so lines ending in CR LF parse like the others. The newline
// is missing because ParseScript cuts the lines there.
constexpr bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The words of one line, up to a '#'.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    // Without a '#' find returns npos, and min turns that into the full length. The mark also ends
    // a word it touches: "click A#B" gives "click" and "A".
    const std::size_t end = std::min(text.find('#'), text.size());
    while (at < end) {
        while (at < end && IsSpace(text[at]))
            ++at;
        std::size_t stop = at;
        while (stop < end && !IsSpace(text[stop]))
            ++stop;
        // Blanks at the end of the line leave `stop` equal to `at`, and no empty word may be added
        // for them.
        if (stop > at) words.emplace_back(text, at, stop - at);
        at = stop;
    }
    return words;
}

// Past a run of empty lines (counting them), a block of bytes at a time: a script of
// billions of blank lines is read at the speed of memory.
const char* SkipEmptyLines(const char* at, const char* end, std::int64_t& number) {
    static const std::string BLOCK(64, '\n');
    // 130 newlines in a row take two blocks of 64 here and two single steps below.
    while (end - at >= 64 && std::memcmp(at, BLOCK.data(), 64) == 0) {
        at += 64;
        number += 64;
    }
    while (at < end && *at == '\n') {
        ++at;
        ++number;
    }
    return at;
}

}  // namespace

Result<std::vector<ScriptCommand>, ScriptError> ParseScript(std::istream& in, int colorCount) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    // Counts the lines finished so far, blank ones and comments included, so that errors give the
    // number an editor shows. The line still being gathered is `number` + 1.
    std::int64_t number = 0;
    // `number` must already include the line passed in. A blank line or a bare comment is a
    // success that adds no command.
    auto parseLine = [&](const std::string& text) {
        std::vector<std::string> tokens = Words(text);
        if (tokens.empty()) return true;
        ScriptCommand command;
        command.line = number;
        error.line = number;
        LineParser parser(std::move(tokens), colorCount, error);
        if (!parser.Parse(command)) return false;
        commands.push_back(std::move(command));
        return true;
    };
    // Checked as the text arrives, so an endless input (a device, a pipe that never
    // ends) stops at the bound instead of filling the memory.
    auto tooLong = [&](std::size_t lineBytes) {
        if (lineBytes <= MAX_SCRIPT_LINE_BYTES) return false;
        // The line has not been counted yet at either place that calls this, hence the 1.
        error.line = number + 1;
        error.message =
            "the line is longer than " + std::to_string(MAX_SCRIPT_LINE_BYTES) + " bytes";
        return true;
    };
    auto tooMany = [&] {
        if (number <= MAX_SCRIPT_LINES) return false;
        error.line = 0;
        error.message = "the script has more than " + std::to_string(MAX_SCRIPT_LINES) + " lines";
        return true;
    };
    std::string text;  // The line read so far.
    std::vector<char> buffer(64 * 1024);
    bool first = true;
    std::uint64_t total = 0;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually fills only part of the buffer and puts the stream in a failed
        // state, yet its bytes still count. They are handled before the loop tests the stream
        // again.
        const std::streamsize got = in.gcount();
        if (got <= 0) break;
        total += static_cast<std::uint64_t>(got);
        // Tested before the block is parsed; a script of exactly the limit still passes.
        if (total > MAX_SCRIPT_BYTES) {
            error.line = 0;
            error.message = "the script is larger than " +
                            std::to_string(MAX_SCRIPT_BYTES / (1024 * 1024)) + " MB";
            return error;
        }
        const char* at = buffer.data();
        const char* end = at + got;
        // An editor's UTF-8 byte-order mark is not part of the first command.
        if (first && got >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0) at += 3;
        first = false;
        while (at < end) {
            // Only done with no partial line pending: after "wait 10" at the end of a block, the
            // next newline ends that line and is not an empty one.
            if (text.empty()) at = SkipEmptyLines(at, end, number);
            if (tooMany()) return error;
            const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
            const char* newline = static_cast<const char*>(found);
            // The rest of the block has no newline, so it is kept and the next block is added to
            // it: "wa" and then "it 10" become "wait 10". The length is tested here as well, or a
            // line without end would grow with each block.
            if (newline == nullptr) {
                text.append(at, end);
                if (tooLong(text.size())) return error;
                break;
            }
            text.append(at, newline);
            if (tooLong(text.size())) return error;
            // Counted before parsing, so the error and the command both carry this line's own
            // number.
            ++number;
            if (tooMany()) return error;
            if (!parseLine(text)) return error;
            text.clear();
            at = newline + 1;
        }
    }
    // Where the read stopped is unknown: the stream drops the part of a chunk it read.
    if (in.bad()) {
        error.line = 0;
        error.message = "cannot be read to its end (a read error)";
        return error;
    }
    // The last line may lack its newline. Its length was tested when its bytes were added.
    if (!text.empty()) {
        ++number;
        if (!parseLine(text)) return error;
    }
    return commands;
}

}  // namespace qv
