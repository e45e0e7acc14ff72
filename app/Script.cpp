#include "app/Script.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace qv {

std::string ScriptError::Text() const {
    return "script line " + std::to_string(line) + ": " + message;
}

namespace {

bool ParseInt(const std::string& text, long long& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool ParseFloat(const std::string& text, float& out) {
    // strtof accepts forms from_chars on older libraries does not; the whole token must be used.
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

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

class LineParser {
public:
    LineParser(std::vector<std::string> words, int colorCount, ScriptError& error)
        : words_(std::move(words)), colorCount_(colorCount), error_(error) {}

    bool Parse(ScriptCommand& command) {
        const std::string& verb = words_[0];
        if (verb == "wait") {
            command.kind = ScriptCommand::Kind::WAIT;
            return Count(2) && Whole(words_[1], "frame count", 0, 100000000, command.frames);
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
            command.kind = ScriptCommand::Kind::KEY_BACK;
            if (!Count(2)) return false;
            if (words_[1] != "back") return Fail("the only key is 'back', not '" + words_[1] + "'");
            return true;
        }
        if (verb == "focus") {
            command.kind = ScriptCommand::Kind::FOCUS;
            if (!Count(2)) return false;
            if (words_[1] != "lost" && words_[1] != "gained") {
                return Fail("'focus' takes 'lost' or 'gained', not '" + words_[1] + "'");
            }
            command.focused = words_[1] == "gained";
            return true;
        }
        return Fail("unknown command '" + verb + "'");
    }

private:
    bool Fail(const std::string& message) {
        error_.message = message;
        return false;
    }

    bool Count(std::size_t expected) {
        if (words_.size() == expected) return true;
        return Fail("'" + words_[0] + "' takes " + std::to_string(expected - 1) + " argument" +
                    (expected == 2 ? "" : "s") + ", got " + std::to_string(words_.size() - 1));
    }

    bool Whole(const std::string& text, const char* what, long long low, long long high,
               long long& out) {
        if (!ParseInt(text, out) || out < low || out > high) {
            return Fail(std::string(what) + " must be a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high) + ", not '" + text + "'");
        }
        return true;
    }

    bool Coordinate(const std::string& text, float& out) {
        if (!ParseFloat(text, out)) return Fail("'" + text + "' is not a number");
        return true;
    }

    bool Clock(ScriptCommand& command) {
        command.kind = ScriptCommand::Kind::CLOCK;
        if (!Count(2)) return false;
        const std::string& text = words_[1];
        double seconds = 0.0;
        char* end = nullptr;
        if (text.size() > 1 && text[0] == '+') seconds = std::strtod(text.c_str() + 1, &end);
        if (end == nullptr || end != text.c_str() + text.size() || !std::isfinite(seconds) ||
            seconds < 0.0 || seconds > 1e9 || std::isspace(static_cast<unsigned char>(text[1]))) {
            return Fail("'clock' moves the clock forward: +SECONDS, not '" + text + "'");
        }
        command.seconds = seconds;
        return true;
    }

    bool Setup(ScriptCommand& command) {
        if (words_.size() < 2) return Fail("'setup' needs 'slot' or 'holder'");
        std::size_t first = 2;
        std::size_t maxRings = 3;
        if (words_[1] == "slot") {
            command.kind = ScriptCommand::Kind::SETUP_SLOT;
            long long slot = 0;
            if (words_.size() < 3 || !Whole(words_[2], "slot", 0, 8, slot)) {
                return words_.size() < 3 ? Fail("'setup slot' needs a slot index") : false;
            }
            command.slot = static_cast<int>(slot);
            first = 3;
        } else if (words_[1] == "holder") {
            command.kind = ScriptCommand::Kind::SETUP_HOLDER;
            maxRings = 2;
        } else {
            return Fail("'setup' needs 'slot' or 'holder', not '" + words_[1] + "'");
        }
        const std::size_t rest = words_.size() - first;
        if (rest == 0 || rest % 2 != 0) return Fail("rings are given as SIZE COLOR pairs");
        if (rest / 2 > maxRings) {
            return Fail("at most " + std::to_string(maxRings) + " rings fit there");
        }
        for (std::size_t i = first; i < words_.size(); i += 2) {
            RingType size{};
            if (!ParseSize(words_[i], size)) {
                return Fail("ring size must be BIG, NORMAL or SMALL, not '" + words_[i] + "'");
            }
            long long color = 0;
            if (!Whole(words_[i + 1], "colour", 0, colorCount_ - 1, color)) return false;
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

Result<std::vector<ScriptCommand>, ScriptError> ParseScript(std::istream& in, int colorCount) {
    std::vector<ScriptCommand> commands;
    ScriptError error;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::vector<std::string> tokens;
        for (std::string word; words >> word;)
            tokens.push_back(word);
        if (tokens.empty()) continue;
        ScriptCommand command;
        command.line = number;
        error.line = number;
        LineParser parser(std::move(tokens), colorCount, error);
        if (!parser.Parse(command)) return error;
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace qv
