/*
 * Writes the state of a running session as one JSON object, built as text from front to back.
 * StateJson opens the object, writes the game and the board, and appends the pieces made by
 * Interface and OutsideServicesJson; these begin with a comma and are valid only inside the open
 * object. Strings pass through Quoted, which repairs bad UTF-8 before it escapes, so stored bytes
 * can't break the line. A missing game, score or coin manager gives 0, false or "None" in place of
 * its values, and the keys stay, so a reader can rely on them.
 */
#include "app/StateJson.h"

#include <cstdio>
#include <map>
#include <sstream>

#include "app/AdsStateJson.h"
#include "app/BoardReader.h"
#include "app/GameSession.h"
#include "app/LayoutJson.h"
#include "app/ScoreSubmitter.h"
#include "board/DotManager.h"
#include "board/GameSaver.h"
#include "core/DotController.h"
#include "core/GameManager.h"
#include "core/RingController.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/backends/headless/HeadlessAudioDevice.h"
#include "platform/engine/DesktopPreferences.h"
#include "platform/engine/Language.h"
#include "platform/render/TextRenderer.h"
#include "platform/services/FolderImageShare.h"
#include "platform/services/LocalGameServices.h"
#include "platform/services/TextShare.h"
#include "platform/services/UrlOpener.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "services/CoinManager.h"
#include "services/DailyPuzzle.h"
#include "services/PlayStats.h"
#include "services/PlayerOptions.h"
#include "services/ScoreManager.h"
#include "ui/ScreenshotSharer.h"
#include "ui/UIManager.h"

namespace qv {

// The same words that ParseSize accepts in a script's setup command, so a ring read from the state
// can be set up again as written.
const char* RingSizeName(RingType type) {
    switch (type) {
        case RingType::BIG_RING:
            return "BIG";
        case RingType::NORMAL_RING:
            return "NORMAL";
        case RingType::SMALL_RING:
            return "SMALL";
    }
    // Reached only by a value outside the three enumerators.
    return "BIG";
}

namespace {

// Four significant digits: 1234.56 becomes 1235, and 123456 becomes 1.235e+05, which JSON also
// accepts as a number.
std::string Number(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4g", static_cast<double>(value));
    return buffer;
}

std::string Point(Vec2 p) {
    return "[" + Number(p.x) + "," + Number(p.y) + "]";
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 when the byte there
// does not start one (a stray continuation, an overlong form, a surrogate, past U+10FFFF,
// cut short).
std::size_t Utf8SequenceAt(const std::string& text, std::size_t at) {
    // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would then
    // compare as negative.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;  // The range of the second byte, which rules out the bad forms.
    unsigned char high = 0xbf;
    // 0xc0 and 0xc1 are left out as leads: they could only spell characters below 0x80, which fit
    // in one byte.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // The smallest character that needs three bytes is U+0800, or E0 A0 80; a lower second
        // byte would be an overlong form.
        if (lead == 0xe0) low = 0xa0;
        // ED 9F BF is U+D7FF, the last character before the surrogates.
        if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        // F0 90 80 80 is U+10000, the first character that needs four bytes.
        if (lead == 0xf0) low = 0x90;
        // F4 8F BF BF is U+10FFFF, the last code point there is.
        if (lead == 0xf4) high = 0x8f;
    } else {
        // A continuation byte with no lead before it, or a byte that can't begin a sequence.
        return 0;
    }
    // Must come before the bytes after the lead are read, since a string may end in the middle of
    // a sequence.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    }
    return length;
}

// Stored strings may hold any bytes; the line stays valid UTF-8, each byte that is not
// part of a well-formed sequence standing as U+FFFD.
std::string ValidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so a good character right after a broken lead is kept: E2
            // 41 gives one mark and then "A". A string cut off after E2 82 gives two marks, one
            // for each byte.
            ++at;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

std::string Quoted(const std::string& raw) {
    // Repaired before escaping, so the loop below can pass bytes from 0x80 up straight through as
    // parts of whole characters.
    const std::string text = ValidUtf8(raw);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // Stored strings may hold any byte; the line must stay one valid JSON line.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Joins the items into a JSON array. `write` must return finished JSON that is not empty, because
// a comma is set only once something stands after the opening bracket.
template <class List, class Write>
std::string Array(const List& items, Write write) {
    std::string out = "[";
    for (const auto& item : items) {
        if (out.size() > 1) out += ",";
        out += write(item);
    }
    return out + "]";
}

// Shown on screen: the text's object and all its parents shown.
std::string ShownText(const TextRenderer* text) {
    // A hidden or missing text gives a bare null, which a reader can tell from a shown text that
    // is empty, written as two quotes.
    if (text == nullptr || !text->IsActiveAndEnabled()) return "null";
    return Quoted(text->text);
}

// Walks the tree depth first and lists a parent before its children. An object counts as a panel
// when its tag is also the name of a resource the engine can load. A dead object ends the walk of
// its branch, children included, but an inactive one is not left out here.
void CollectPanels(const Engine& engine, const GameObject& object, std::vector<std::string>& out) {
    if (!object.Alive()) return;
    if (!object.tag.empty() && engine.LoadResource(object.tag) != nullptr)
        out.push_back(object.tag);
    for (const GameObject* child : object.Children())
        CollectPanels(engine, *child, out);
}

std::string Interface(const GameSession& session) {
    const Engine& engine = session.engine;
    std::ostringstream json;
    json << ",\"buttons\":" << Array(ButtonInput::ReachableButtons(engine), [](const Button* b) {
        return Quoted(b->operation);
    });
    std::vector<std::string> panels;
    for (const GameObject* root : engine.Roots())
        CollectPanels(engine, *root, panels);
    json << ",\"panels\":" << Array(panels, Quoted);
    json << ",\"alert\":";
    if (const Alert* alert = alerts::Topmost(engine)) {
        json << "{\"title\":" << Quoted(alert->title) << ",\"message\":" << Quoted(alert->message)
             << ",\"buttons\":" << Array(alert->buttons, Quoted) << "}";
    } else {
        json << "null";
    }
    const UIManager* screens = session.Screens();
    // Takes the field as a member pointer, so the check for missing screens is made in one place.
    // The null it then returns is written as null by ShownText.
    auto text = [screens](Ref<TextRenderer> UIManager::*field) -> const TextRenderer* {
        return screens ? (screens->*field).Get() : nullptr;
    };
    // This text is found by its object's name and not through a UIManager field, so renaming the
    // object turns the entry into null.
    const GameObject* best = engine.Find("MMBestScore");
    json << ",\"texts\":{\"txtScore\":" << ShownText(text(&UIManager::txtScore))
         << ",\"txtBestScore\":" << ShownText(text(&UIManager::txtBestScore))
         << ",\"txtChangeRing\":" << ShownText(text(&UIManager::txtChangeRing))
         << ",\"txtCombo\":" << ShownText(text(&UIManager::txtCombo))
         << ",\"txtComboText\":" << ShownText(text(&UIManager::txtComboText))
         << ",\"MMBestScore\":" << ShownText(best ? best->GetComponent<TextRenderer>() : nullptr)
         << "}";
    // Set to 0 first, so there is a number to print whatever the mixer answers.
    float sound = 0.0f;
    float music = 0.0f;
    session.Mixer().GetParameter("SoundVolume", sound);
    session.Mixer().GetParameter("MusicVolume", music);
    json << ",\"mixer\":{\"SoundVolume\":" << Number(sound) << ",\"MusicVolume\":" << Number(music)
         << "}";
    // The comfort options in force: the player's choice, else what the desktop or the
    // browser asks for.
    const PlayerOptions* chosen = engine.Service<PlayerOptions>();
    const DesktopPreferences* desktop = engine.Service<DesktopPreferences>();
    // Without the service, the options are made for this one snapshot from the store, with the
    // desktop's wish for reduced motion as the second argument, or false when no desktop
    // preferences are registered.
    const PlayerOptions comfort =
        chosen != nullptr
            ? *chosen
            : PlayerOptions(session.Store(), desktop != nullptr && desktop->reducedMotion);
    json << ",\"comfort\":{\"symbols\":" << (comfort.Symbols() ? "true" : "false")
         << ",\"reduceMotion\":" << (comfort.ReduceMotion() ? "true" : "false") << "}";
    json << ",\"store\":{";
    bool first = true;
    for (const auto& [key, value] : session.Store().Entries()) {
        if (!first) json << ",";
        first = false;
        json << Quoted(key) << ":";
        // An entry is a bare number or a quoted string. std::get throws for other types, so a new
        // kind of stored value needs a branch of its own here.
        if (const int* number = std::get_if<int>(&value)) {
            json << *number;
        } else {
            json << Quoted(std::get<std::string>(value));
        }
    }
    json << "}";
    json << ",\"opened\":" << Array(session.RecordedUrls().opened, Quoted);
    json << ",\"shared\":" << Array(session.RecordedShares().shared, [](const SharedText& s) {
        return "{\"title\":" + Quoted(s.title) + ",\"subject\":" + Quoted(s.subject) +
               ",\"text\":" + Quoted(s.text) + "}";
    });
    return json.str();
}

// Each ring is a pair of size and colour, such as ["BIG",2], and a place without rings gives [].
// StateJson passes null when there is no game or no slot object.
std::string Rings(const GameObject* parent) {
    std::string out = "[";
    bool first = true;
    for (const Ring& ring : RingsUnder(parent).rings) {
        if (!first) out += ",";
        first = false;
        out +=
            "[\"" + std::string(RingSizeName(ring.type)) + "\"," + std::to_string(ring.color) + "]";
    }
    return out + "]";
}

// The capture, the local game services' records, the shares and the quit request.
std::string OutsideServicesJson(const GameSession& session) {
    std::ostringstream json;
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance();
    json << ",\"screenshot\":";
    // Null until a sharer exists and holds a captured picture; only the size is written, not the
    // pixels.
    if (sharer != nullptr && sharer->capturedScreenshot) {
        json << "{\"width\":" << sharer->capturedScreenshot->width
             << ",\"height\":" << sharer->capturedScreenshot->height << "}";
    } else {
        json << "null";
    }
    const LocalGameServices* services = session.GameServicesStandIn();
    json << ",\"leaderboard\":[";
    if (services != nullptr) {
        bool first = true;
        for (const LeaderboardEntry& entry :
             services->Tables().Scores(services->displayedLeaderboard)) {
            json << (first ? "" : ",") << "{\"score\":" << entry.score
                 << ",\"date\":" << Quoted(entry.date) << "}";
            first = false;
        }
    }
    // Closes one array and opens the next in a single string, as the later sections do, so moving
    // a section means moving both halves of its brackets.
    json << "],\"achievements\":[";
    if (services != nullptr) {
        bool first = true;
        for (const std::string& name : services->Tables().Achievements()) {
            json << (first ? "" : ",") << Quoted(name);
            first = false;
        }
    }
    json << "],\"imageShares\":[";
    bool first = true;
    for (const FolderImageShare::Record& share : session.ImageShares().Shares()) {
        json << (first ? "" : ",") << "{\"file\":" << Quoted(share.file)
             << ",\"message\":" << Quoted(share.message) << "}";
        first = false;
    }
    json << "],\"quit\":" << (session.engine.quitRequested ? "true" : "false");
    return json.str();
}

}  // namespace

std::string StateJson(const GameSession& session) {
    const Engine& engine = session.engine;
    const GameManager* game = session.Game();
    const DotManager* board = session.Board();
    const ScoreManager* score = ScoreManager::Instance();
    const CoinManager* coins = CoinManager::Instance();

    std::ostringstream json;
    json << "{\"frame\":" << engine.time.frameCount;
    // "None" stands for no game manager, which keeps it apart from the names of real states.
    json << ",\"state\":" << Quoted(game ? GameStateName(game->GetGameState()) : "None");
    json << ",\"paused\":" << (game && game->isPaused ? "true" : "false");
    json << ",\"gameOver\":" << (game && game->gameOver ? "true" : "false");
    json << ",\"score\":" << (score ? score->Score() : 0);
    json << ",\"highScore\":" << (score ? score->HighScore() : 0);
    json << ",\"coins\":" << (coins ? coins->Coins() : 0);
    json << ",\"combo\":" << (game ? game->combo : 0);
    json << ",\"colors\":" << (game ? game->initialColorNumber : 0);

    json << ",\"slots\":[";
    // Filled in the same loop as the slots but written after the holder. Both arrays take one
    // element per dot, so entry 4 of "positions" is the place of entry 4 of "slots".
    std::string positions = "[";
    if (board != nullptr) {
        for (std::size_t i = 0; i < board->dots.size(); ++i) {
            const GameObject* slot = board->dots[i].Get();
            if (i > 0) {
                json << ",";
                positions += ",";
            }
            json << Rings(slot);
            // A slot whose object is gone still adds a default point; skipping it would shift the
            // places after it.
            positions += Point(slot ? slot->Position().XY() : Vec2{});
        }
    }
    json << "]";
    json << ",\"holder\":" << Rings(game ? game->randomPoint.Get() : nullptr);
    json << ",\"positions\":" << positions << "]";
    json << ",\"home\":" << Point(game ? game->FirstRandomPointPosition() : Vec2{});

    // Stays empty when the session has no headless audio device, which gives {}. Being a map, it
    // lists the names in sorted order.
    std::map<std::string, int> sounds;
    if (const HeadlessAudioDevice* audio = session.HeadlessAudio()) sounds = audio->SoundedCounts();
    json << ",\"sounds\":{";
    bool first = true;
    for (const auto& [name, count] : sounds) {
        if (!first) json << ",";
        first = false;
        json << Quoted(name) << ":" << count;
    }
    json << "}";
    json << Interface(session);
    json << OutsideServicesJson(session);
    const GameSaver* saver = engine.FindObjectOfType<GameSaver>();
    json << ",\"saved\":" << (saver && saver->HasSavedGame() ? "true" : "false");
    json << ",\"ads\":" << AdsStateJson(session);
    {
        // The day of the game on the board while a daily one is played, else today.
        const bool daily = game && !game->dailyDate.empty();
        // Kept apart from `date`, because the streak is counted up to today even when the board
        // holds another day's game. For a daily game still open after midnight, "date" and "best"
        // belong to the day before and "streak" to the new day.
        const std::string today = DailyPuzzle::Today(engine);
        const std::string date = daily ? game->dailyDate : today;
        KeyValueStore& store = session.Store();
        const DailyPuzzle records(store);
        // "playing" needs three things at once: a daily game, the Playing state and no game over.
        // A finished daily game still on the board keeps its date but gives false.
        json << ",\"daily\":{\"date\":" << Quoted(date) << ",\"best\":" << records.Best(date)
             << ",\"streak\":" << records.Streak(today) << ",\"playing\":"
             << (daily && game->GetGameState() == GameState::Playing && !game->gameOver ? "true"
                                                                                        : "false")
             << "}";
        // The totals are read from the store for each snapshot. The running streak comes from the
        // daily records instead, so it equals the one under "daily".
        const PlayStats stats = PlayStats::Read(store);
        json << ",\"stats\":{\"gamesPlayed\":" << stats.gamesPlayed
             << ",\"averageScore\":" << stats.AverageScore() << ",\"bestScore\":" << stats.bestScore
             << ",\"bestCombo\":" << stats.bestCombo << ",\"ringsCleared\":" << stats.ringsCleared
             << ",\"coinsEarned\":" << stats.coinsEarned << ",\"coinsSpent\":" << stats.coinsSpent
             << ",\"dailyStreak\":" << records.Streak(today)
             << ",\"bestStreak\":" << stats.bestStreak << "}";
    }
    json << ",\"language\":" << Quoted(language::Current());
    json << LayoutJson(session);
    const ScoreSubmitter& scores = session.Scores();
    json << ",\"scores\":{\"url\":" << Quoted(scores.Url()) << ",\"queued\":" << scores.Queued()
         << ",\"lastRank\":" << scores.LastRank() << "}";
    json << ",\"storeMode\":" << Quoted(session.StoreMode());
    {
        // The leaderboard display's tab while it stands, and the service's boards as read.
        const LocalGameServices* services = session.GameServicesStandIn();
        const std::string tab = services != nullptr ? services->LeaderboardTab() : "";
        json << ",\"leaderboardTab\":" << (tab.empty() ? "null" : Quoted(tab));
        json << ",\"boards\":{";
        // The comma below is left out for ALL only, so ALL must stay first in this list. A further
        // board can be added after it without another change to the commas.
        for (const OnlineBoard kind : {OnlineBoard::ALL, OnlineBoard::DAILY}) {
            const OnlineBoardView view = session.Boards().View(kind);
            json << (kind == OnlineBoard::ALL ? "" : ",") << Quoted(OnlineBoardName(kind))
                 << ":{\"status\":" << Quoted(OnlineBoardStatusName(view.status))
                 << ",\"rank\":" << view.playerRank << ",\"best\":" << view.playerBest
                 << ",\"entries\":[";
            // The rows keep the order of the view, and each carries its own rank, so the place in
            // the array need not equal the rank.
            for (std::size_t i = 0; i < view.rows.size(); ++i) {
                json << (i ? "," : "") << "{\"rank\":" << view.rows[i].rank
                     << ",\"name\":" << Quoted(view.rows[i].name)
                     << ",\"score\":" << view.rows[i].score << "}";
            }
            json << "]}";
        }
        json << "}";
    }
    // Closes the object opened with "frame"; a new field has to be written before this.
    json << "}";
    return json.str();
}

}  // namespace qv
