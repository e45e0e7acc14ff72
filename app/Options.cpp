/*
 * Turns the program's arguments into an Options record, or into an error message and an exit
 * status. One pass runs from left to right: flags set a field, while options with a value fetch
 * the next argument through a small helper and check it. The first bad argument ends the parse
 * with nothing returned. Fields not named keep their defaults, and a repeated option takes its
 * last value. Options are not checked against each other, so --turns without --autoplay parses.
 */
#include "app/Options.h"

#include <charconv>

#include "platform/engine/AppPlatform.h"
#include "platform/engine/QuoteInput.h"
#include "platform/services/ScoresAddress.h"

namespace qv {

namespace {
// Accepts a text only if the whole of it is one number that fits T. An empty text, "12x", " 5",
// "+5" and an overflowing value all fail, and so does "-1" for the unsigned seed.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Without the end test "12x" would pass as 12. In that case out has already been written, so
    // callers must not use it after a false result.
    return ec == std::errc() && ptr == end;
}
}  // namespace

const char* VersionText() {
    // The static string keeps the returned pointer valid after the call; a local one would leave
    // it dangling.
    static const std::string text = std::string("quorvel ") + BuildVersion();
    return text.c_str();
}

std::string UsageText() {
    // Nothing ties this text to the branches of ParseOptions, so a new option, default or range
    // has to be entered in both places.
    return "usage: quorvel [options]\n"
           "  --headless         run the game without a window on fixed 1/60 s frames\n"
           "  --seed N           seed of all randomness (default: 1 headless, fresh in the "
           "window)\n"
           "  --data-dir DIR     folder of the stored settings\n"
           "  --script FILE      commands to play, one per line ('-' reads standard input)\n"
           "  --frames N         stop after N frames\n"
           "  --log              print the debug and error log to standard error\n"
           "  --state            print the state once more when the run ends\n"
           "  --autoplay         let the built-in player make the drops\n"
           "  --games N          with --autoplay, play N games in a row\n"
           "  --turns N          with --autoplay, stop after N drops, once the next set waits\n"
           "  --careless         with --autoplay, drop on the first slot that takes the set\n"
           "                     (short games, for soak runs)\n"
           "  --screenshot FILE  write a PNG of the last frame (headless: drawn in software)\n"
           "  --size WxH         window size in pixels (default 540x960)\n"
           "  --ads SETTINGS     simulated ad networks, e.g. fill=0.9,latency=1.5,admob.fail=1\n"
           "                     (keys fill latency fail showfail expiry video configure; 'off')\n"
           "  --now ISO-8601     start the local clock there, e.g. 2026-12-23T20:33:46+01:00\n"
           "  --ask-consent      ask about personalised ads at a first start, as the window does\n"
           "                     when played by hand\n"
           "  --scores URL       send finished games to the score service there\n"
           "                     (e.g. http://127.0.0.1:8080; default: the stored ScoresUrl)\n"
           "  --help, --version  print this text, or the version, and exit\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    // For callers that need only the message; the status is dropped.
    int status = 0;
    return ParseOptions(args, error, status);
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error,
                                    int& exitStatus) {
    // Set before anything is parsed and left at 1 on success too, so it means something only when
    // nothing is returned. Bad --ads and --now texts raise it to EXIT_BAD_AD_OPTION.
    exitStatus = 1;
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as the value and moves the index past it, so the loop does not
        // read it as an option. It is taken whatever it looks like: "--seed --log" tries "--log"
        // as the seed and fails.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // The pass goes on after this, so "--help --bogus" still ends as an unknown option.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "--state") {
            options.printState = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--careless") {
            options.careless = true;
        } else if (arg == "--ask-consent") {
            options.askAdConsent = true;
        } else if (arg == "--seed") {
            if (!value(text)) return std::nullopt;
            if (!ParseNumber(text, options.seed)) {
                error = "--seed takes a whole number, not " + QuoteInput(text);
                return std::nullopt;
            }
            // Tells an explicit "--seed 1" from the default, which is also 1.
            options.seedGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return std::nullopt;
            // An empty folder in Options stands for the default place, so an empty value given by
            // hand is refused instead of quietly meaning that.
            if (options.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
            // The folder is named in every storage message, so it must print as it is.
            if (!IsPrintablePath(options.dataDir)) {
                error = "--data-dir takes a folder name that prints, not " +
                        QuoteInput(options.dataDir);
                return std::nullopt;
            }
        } else if (arg == "--script") {
            if (!value(options.script)) return std::nullopt;
            if (options.script.empty()) {
                // Empty would silently mean "no script".
                error = "--script needs a file, or '-' for standard input";
                return std::nullopt;
            }
        } else if (arg == "--screenshot") {
            if (!value(options.screenshot)) return std::nullopt;
        } else if (arg == "--frames") {
            if (!value(text)) return std::nullopt;
            // Zero is allowed and means no limit, the same as leaving the option out.
            if (!ParseNumber(text, options.frames) || options.frames < 0) {
                error = "--frames takes a whole number of frames, not " + QuoteInput(text);
                return std::nullopt;
            }
        } else if (arg == "--games") {
            if (!value(text)) return std::nullopt;
            if (!ParseNumber(text, options.games) || options.games < 1) {
                error = "--games takes a number of games from 1, not " + QuoteInput(text);
                return std::nullopt;
            }
        } else if (arg == "--turns") {
            if (!value(text)) return std::nullopt;
            // Zero is the field's own value for no limit, but it cannot be asked for here; leaving
            // the option out does that.
            if (!ParseNumber(text, options.turns) || options.turns < 1) {
                error = "--turns takes a number of drops from 1, not " + QuoteInput(text);
                return std::nullopt;
            }
        } else if (arg == "--size") {
            if (!value(text)) return std::nullopt;
            // Splits at the first x. "540x960" gives 540 and 960, "540x" fails on its empty second
            // half, and "540x960x2" fails because "960x2" is not a whole number.
            const auto x = text.find('x');
            int w = 0;
            int h = 0;
            if (x == std::string::npos || !ParseNumber(text.substr(0, x), w) ||
                !ParseNumber(text.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT in pixels (64 to 8192), not " + QuoteInput(text);
                return std::nullopt;
            }
            // Stored only after both halves have passed, so width and height change together.
            options.width = w;
            options.height = h;
        } else if (arg == "--ads") {
            if (!value(text)) return std::nullopt;
            // The parser gets the error string itself, since no message is set in this branch. A
            // missing value has already returned above with status 1; only a bad text gives the
            // other status.
            auto settings = ParseAdsSettings(text, error);
            if (!settings) {
                exitStatus = EXIT_BAD_AD_OPTION;
                return std::nullopt;
            }
            options.ads = *settings;
        } else if (arg == "--scores") {
            if (!value(text)) return std::nullopt;
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It is case-sensitive, and an empty address fails it too.
            if (text.rfind("http://", 0) != 0 && text.rfind("https://", 0) != 0) {
                error = "--scores takes an http:// or https:// address, not " + QuoteInput(text);
                return std::nullopt;
            }
            // An empty result means that no problem was found; otherwise the text becomes the
            // message.
            if (const std::string problem = ScoresUrlProblem(text); !problem.empty()) {
                error = "--scores: " + problem;
                return std::nullopt;
            }
            options.scores = text;
        } else if (arg == "--now") {
            if (!value(text)) return std::nullopt;
            options.now = ParseIso8601(text);
            // An empty time in Options means the real clock, so a text that cannot be read must
            // stop the parse here rather than pass as no option at all.
            if (!options.now) {
                error = "--now takes a local time such as 2026-12-23T20:33:46+01:00, not " +
                        QuoteInput(text);
                exitStatus = EXIT_BAD_AD_OPTION;
                return std::nullopt;
            }
        } else {
            // Arguments without dashes end here as well, since the program takes no positional
            // ones.
            error = "unknown option " + QuoteInput(arg) + " (see --help)";
            return std::nullopt;
        }
    }
    return options;
}

}  // namespace qv
