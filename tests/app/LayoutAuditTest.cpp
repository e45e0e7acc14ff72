// Every screen the runner can reach, on four screen shapes, read from the
// state's "layout" and "textBoxes": no two controls overlap, no control leaves
// the screen or its safe area, nothing covering (the banner, a toast) lies over
// a control, the board or the holder, and every text fits its box.
//
// A new screen is one row of SCREENS: a name, the options, a script to reach
// it, and (for what no script can ask for) a call on the running session.
// Every screen is checked in every language the game has, as the system would pick it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/Language.h"
#include "platform/render/TextRenderer.h"
#include "tests/app/ScreenStates.h"

namespace qv::testing {
namespace {

// A toast composed as the game composes it, in the language of the run.
std::function<void(GameSession&)> ComposedToast(std::string source, std::string argument) {
    return [source, argument](GameSession& session) {
        ShowToast(session.engine, TrFormat(source, {Tr(argument)}));
    };
}

const std::vector<Screen>& Screens() {
    static const std::vector<Screen> screens{
        {"menu, new player", {}, "", "wait 120\n"},
        {"menu, networks off", NO_ADS, "", "wait 120\n"},
        {"menu, saved game", {}, PLAYING, "wait 120\n"},
        {"menu after a game, banner shown",
         {},
         "",
         GAME_OVER + "click HandlePlayButton\nwait 120\n"},
        {"menu after a day's game, streak shown",
         {},
         "",
         DAILY_GAME_OVER + "click HandlePlayButton\nwait 120\n"},
        {"menu, saved day's game",
         {},
         "click HandleDailyButton\nwait 40\nsetup holder SMALL 0\ndrop 4\nwait 90\n",
         "wait 120\n"},
        {"DAILY asks before it drops a saved game",
         {},
         PLAYING,
         "wait 120\nclick HandleDailyButton\nwait 20\n"},
        {"statistics panel", {}, GAME_OVER, "wait 120\nclick ShowStatsUI\nwait 40\n"},
        {"ad consent alert at the first start", {"--ask-consent"}, "", "wait 60\n"},
        {"ad consent alert from the settings",
         {},
         "",
         "wait 120\nclick ShowSettingsUI\nwait 40\nclick AdChoices\nwait 20\n"},
        {"play, first-game hint", {}, "", "play\nwait 60\n"},
        {"play", {}, "", PLAYING},
        {"play, networks off", NO_ADS, "", PLAYING},
        {"play, banner shown", {}, "", BANNER},
        {"play, achievement toast",
         {},
         "",
         BANNER,
         ComposedToast("Achievement unlocked: {0}", "A Hundred Rings"),
         "wait 5\n"},
        {"play, symbols and reduce motion",
         {},
         "",
         "wait 20\nclick ShowSettingsUI\nwait 30\nclick HandleSymbolsButton\nwait 2\n"
         "click HandleReduceMotionButton\nwait 2\nclick Close\nwait 30\n" +
             PLAYING},
        {"pause panel", {}, "", PLAYING + "click HandlePauseButton\nwait 40\n"},
        {"settings, video ready", {}, "", "wait 120\nclick ShowSettingsUI\nwait 40\n"},
        {"settings, no video", NO_ADS, "", "wait 120\nclick ShowSettingsUI\nwait 40\n"},
        {"settings, clipboard toast",
         {},
         "",
         "wait 120\nclick ShowSettingsUI\nwait 40\n",
         Toast("Copied to the clipboard"),
         "wait 5\n"},
        {"settings, symbols and reduce motion on",
         {},
         "",
         "wait 120\nclick ShowSettingsUI\nwait 40\nclick HandleSymbolsButton\nwait 2\n"
         "click HandleReduceMotionButton\nwait 20\n"},
        {"audio window", {}, "", "wait 120\nclick ShowAudioWindow\nwait 40\n"},
        {"score service entry, a long address typed",
         {},
         "",
         "wait 120\nclick ShowSettingsUI\nwait 40\nclick ScoresUrl\nwait 20\n"
         "type https://scores.a-very-long-host-name.example.org:8443/WWWWWWWWWWWWWWWWWWWW\nwait "
         "5\n"},
        {"score service entry refused",
         {},
         "",
         "wait 120\nclick ShowSettingsUI\nwait 40\nclick ScoresUrl\nwait 20\n"
         "type https://scores.example.org/WWWWWWWWWWWWWWWWWWWWWWWWWW?board=all\nanswer 0\nwait "
         "10\n"},
        {"leaderboard", {}, GAME_OVER, "wait 120\nclick ShowLeaderboardUI\nwait 40\n"},
        {"game over, new best", {}, "", GAME_OVER},
        {"game over, no new best", {}, GAME_OVER, GAME_OVER_NO_BEST},
        {"share panel", {}, "", GAME_OVER + "click ShowShareUI\nwait 40\n"},
        {"share panel, saved toast",
         {},
         "",
         GAME_OVER + "click ShowShareUI\nwait 40\n",
         ComposedToast("Saved to {0}", "/home/player/Pictures/Quorvel"),
         "wait 5\n"},
        {"exit alert on the menu", {}, "", "wait 120\nkey back\nwait 20\n"},
        {"exit alert in play", {}, "", PLAYING + "key back\nwait 20\nkey back\nwait 20\n"},
        {"Vantile alert", {}, "", "wait 120\nclick ShowVantileConfirmation\nwait 20\n"},
        {"no-ads offer alert",
         {},
         "",
         "wait 120\nclick ShowSettingsUI\nwait 40\nclick ShowAlertNoAdsConfirmation\nwait 20\n"},
        {"rewarded countdown",
         {},
         "",
         "wait 120\nclick ShowSettingsUI\nwait 40\nclick ShowAlertNoAdsConfirmation\nwait 20\n"
         "answer 0\nwait 60\n"},
        {"interstitial, close waiting", {}, "", PLAYING, ShowInterstitial, "wait 30\n"},
        {"interstitial, close live", {}, "", PLAYING, ShowInterstitial, "wait 150\n"},
    };
    static const std::vector<Screen> all = [] {
        std::vector<Screen> both = screens;
        for (const LeaderboardScreen& tab : LeaderboardScreens())
            both.push_back(tab.screen);
        return both;
    }();
    return all;
}

struct Rect {
    double x, y, w, h;
    static Rect Of(const Json& r) { return {r[0].number, r[1].number, r[2].number, r[3].number}; }
    bool Overlaps(const Rect& o) const {
        // Edges that only touch are no overlap; a tenth of a unit absorbs rounding.
        const double slack = 0.1;
        return x + w > o.x + slack && o.x + o.w > x + slack && y + h > o.y + slack &&
               o.y + o.h > y + slack;
    }
    bool Inside(const Rect& o) const {
        const double slack = 0.1;
        return x >= o.x - slack && y >= o.y - slack && x + w <= o.x + o.w + slack &&
               y + h <= o.y + o.h + slack;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "[" << r.x << "," << r.y << "," << r.w << "," << r.h << "]";
}

// What is wrong with the screen, one line a finding; empty when it holds together.
std::vector<std::string> Findings(const Json& state) {
    std::vector<std::string> found;
    const Rect canvas{0.0, 0.0, state["canvas"]["size"][0].number,
                      state["canvas"]["size"][1].number};
    const Rect safe = Rect::Of(state["canvas"]["safe"]);
    const auto& elements = state["layout"].items;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Json& a = elements[i];
        const Rect ra = Rect::Of(a["rect"]);
        if (a["kind"].text == "button" && !(ra.Inside(canvas) && ra.Inside(safe))) {
            std::ostringstream line;
            line << a["op"].text << " " << ra << " leaves the screen or its safe area " << safe;
            found.push_back(line.str());
        }
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const Json& b = elements[j];
            const Rect rb = Rect::Of(b["rect"]);
            if (!ra.Overlaps(rb)) continue;
            std::ostringstream line;
            line << a["op"].text << " " << ra << " lies over " << b["op"].text << " " << rb;
            found.push_back(line.str());
        }
    }
    const auto& texts = state["textBoxes"].items;
    // Two buttons of one column with an empty band between them taller than the smaller
    // one: a player reads it as a button that is missing.
    for (const Json& a : elements) {
        if (a["kind"].text != "button") continue;
        const Rect ra = Rect::Of(a["rect"]);
        for (const Json& b : elements) {
            if (b["kind"].text != "button") continue;
            const Rect rb = Rect::Of(b["rect"]);
            const double gap = rb.y - (ra.y + ra.h);
            if (std::abs((ra.x + ra.w / 2.0) - (rb.x + rb.w / 2.0)) > 1.0 || gap <= 0.0 ||
                gap < std::min(ra.h, rb.h))
                continue;
            const Rect band{std::min(ra.x, rb.x), ra.y + ra.h, std::max(ra.w, rb.w), gap};
            bool filled = false;
            for (const Json& other : elements)
                filled = filled || band.Overlaps(Rect::Of(other["rect"]));
            for (const Json& text : texts)
                filled = filled || band.Overlaps(Rect::Of(text["rect"]));
            if (filled) continue;
            std::ostringstream line;
            line << "an empty band of " << gap << " between " << a["op"].text << " " << ra
                 << " and " << b["op"].text << " " << rb << " where a button would fit";
            found.push_back(line.str());
        }
    }
    // A label drawn into its own button's icon (the kit names them NAMEIcon, NAMELabel).
    for (const Json& text : texts) {
        const Rect drawn = Rect::Of(text["rect"]);
        for (const Json& icon : state["icons"].items) {
            const std::string& glyphName = icon["name"].text;
            const std::string owner = glyphName.substr(0, glyphName.size() - 4);
            const Rect glyph = Rect::Of(icon["rect"]);
            if (text["name"].text.rfind(owner, 0) != 0 || !drawn.Overlaps(glyph)) continue;
            std::ostringstream line;
            line << "text " << text["name"].text << " '" << text["text"].text << "' " << drawn
                 << " runs into the icon " << icon["name"].text << " " << glyph;
            found.push_back(line.str());
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Two texts of one box (a row's label and its OFF) must not run into each other.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Rect box = Rect::Of(texts[i]["box"]);
            const Rect other = Rect::Of(texts[j]["box"]);
            if (box.x != other.x || box.y != other.y || box.w != other.w || box.h != other.h)
                continue;
            if (!Rect::Of(texts[i]["rect"]).Overlaps(Rect::Of(texts[j]["rect"]))) continue;
            found.push_back("text " + texts[i]["name"].text + " '" + texts[i]["text"].text +
                            "' runs into " + texts[j]["name"].text + " '" + texts[j]["text"].text +
                            "'");
        }
        const Json& text = texts[i];
        if (text["fits"].boolean) continue;
        std::ostringstream line;
        line << "text " << text["name"].text << " '" << text["text"].text << "' "
             << Rect::Of(text["rect"]) << " does not fit its box " << Rect::Of(text["box"]);
        found.push_back(line.str());
    }
    return found;
}

// The system's language for the runs of one test, English again after it.
class SystemLanguage {
public:
    explicit SystemLanguage(std::string code) : before_(language::systemLanguage) {
        language::systemLanguage = [code] { return code; };
    }
    ~SystemLanguage() {
        language::systemLanguage = before_;
        (void)language::Use(language::ENGLISH);
    }

private:
    std::function<std::string()> before_;
};

// Each shape's screens are dealt round-robin to this many tests, so ctest runs them side
// by side; together they still reach every screen on every shape.
constexpr int PARTS = 4;

class LayoutAudit : public ::testing::TestWithParam<std::tuple<Shape, std::string, int>> {};

TEST_P(LayoutAudit, EveryReachableScreenHoldsTogether) {
    const auto [shape, code, part] = GetParam();
    const SystemLanguage system(code);
    const std::vector<Screen>& screens = Screens();
    for (std::size_t i = static_cast<std::size_t>(part); i < screens.size(); i += PARTS) {
        const Screen& screen = screens[i];
        SCOPED_TRACE(std::string(screen.name) + " at " + std::to_string(shape.width) + "x" +
                     std::to_string(shape.height) + " in " + code);
        const auto state = ParseJson(Reach(screen, shape));
        if (!state.has_value()) {
            ADD_FAILURE() << "no state line";
            continue;
        }
        for (const std::string& finding : Findings(*state))
            ADD_FAILURE() << finding;
        // A text set around the catalogue shows its English source where a translation
        // exists: every such text on every screen, not only the ones someone remembered.
        for (const Json& text : (*state)["textBoxes"].items) {
            const std::string& shown = text["text"].text;
            if (Tr(shown) != shown)
                ADD_FAILURE() << "text " << text["name"].text << " '" << shown
                              << "' is shown in English; in " << code << " it is '" << Tr(shown)
                              << "'";
        }
    }
}

std::string PartName(const ::testing::TestParamInfo<std::tuple<Shape, std::string, int>>& param) {
    const Shape shape = std::get<0>(param.param);
    return std::to_string(shape.width) + "x" + std::to_string(shape.height) + "_" +
           std::get<1>(param.param) + "_part" + std::to_string(std::get<2>(param.param));
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, LayoutAudit,
                         ::testing::Combine(::testing::ValuesIn(SHAPES),
                                            ::testing::ValuesIn(language::Available()),
                                            ::testing::Range(0, PARTS)),
                         PartName);

const Json* Find(const Json& list, const std::string& key, const std::string& value) {
    for (const Json& item : list.items) {
        if (item[key].text == value) return &item;
    }
    return nullptr;
}

// The state's rectangles are where the controls are drawn, top-left origin, and a
// label grown past its button no longer fits.
TEST(LayoutState, RectsAreTheDrawnPlacesAndALabelTooWideDoesNotFit) {
    const Screen settings{"settings",
                          {},
                          "",
                          "wait 120\nclick ShowSettingsUI\nwait 40\n",
                          [](GameSession& session) {
                              GameObject* label = session.engine.Find("BtnCloseLabel");
                              ASSERT_NE(label, nullptr);
                              label->GetComponent<TextRenderer>()->text =
                                  "CLOSE THIS PANEL AND GO BACK";
                          },
                          "wait 1\n"};
    for (const Shape shape : {Shape{540, 960}, Shape{960, 540}}) {
        const auto state = ParseJson(Reach(settings, shape));
        ASSERT_TRUE(state.has_value());
        const double width = (*state)["canvas"]["size"][0].number;
        EXPECT_NEAR(width, shape.width >= shape.height ? 960.0 * shape.width / shape.height : 540.0,
                    0.1);
        EXPECT_NEAR((*state)["canvas"]["size"][1].number, 960.0, 0.1);
        const Json* close = Find((*state)["layout"], "op", "Close");
        ASSERT_NE(close, nullptr);
        const Rect r = Rect::Of((*close)["rect"]);
        // Centred across, in the lower half of the screen, the size it was built at.
        EXPECT_NEAR(r.x + r.w / 2.0, width / 2.0, 0.1);
        EXPECT_GT(r.y, 480.0);
        EXPECT_NEAR(r.w, 240.0, 0.1);
        const Json* sound = Find((*state)["layout"], "op", "ToggleSound");
        ASSERT_NE(sound, nullptr);
        EXPECT_LT(Rect::Of((*sound)["rect"]).y, r.y) << "SOUND above CLOSE";
        const Json* label = Find((*state)["textBoxes"], "name", "BtnCloseLabel");
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE((*label)["fits"].boolean);
        EXPECT_GT(Rect::Of((*label)["rect"]).w, r.w);
        const Json* title = Find((*state)["textBoxes"], "name", "Title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ((*title)["text"].text, "SETTINGS");
        EXPECT_TRUE((*title)["fits"].boolean);
    }
}

// The first game says what a coin buys beside the counter, on every shape, inside its
// own pill and clear of every control; after the first drop it is gone.
TEST(LayoutState, TheFirstGameHintSaysWhatACoinBuys) {
    const Screen hint{"first-game hint", {}, "", "play\nwait 60\n"};
    const Screen played{"after the first drop", {}, "", PLAYING};
    for (const Shape shape : SHAPES) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height));
        const auto state = ParseJson(Reach(hint, shape));
        ASSERT_TRUE(state.has_value());
        const Json* note = Find((*state)["textBoxes"], "name", "TxtHintCoinNote");
        ASSERT_NE(note, nullptr) << "no text says what a coin buys";
        EXPECT_EQ((*note)["text"].text, "Coins buy a new set");
        EXPECT_TRUE((*note)["fits"].boolean);
        const Rect drawn = Rect::Of((*note)["rect"]);
        for (const Json& element : (*state)["layout"].items) {
            EXPECT_FALSE(drawn.Overlaps(Rect::Of(element["rect"])))
                << "the note lies over " << element["op"].text;
        }
        const auto later = ParseJson(Reach(played, shape));
        ASSERT_TRUE(later.has_value());
        EXPECT_EQ(Find((*later)["textBoxes"], "name", "TxtHintCoinNote"), nullptr);
    }
}

// A second clearing in a row is a combo of two, and it is told by one text at a time:
// the popping banner while it shows, then the badge by the score.
TEST(LayoutState, AComboIsShownOnce) {
    const std::string combo =
        "play\nwait 40\n"
        "setup slot 4 BIG 0 NORMAL 0\nsetup holder SMALL 0\ndrop 4\nwait 120\n"
        "setup slot 4 BIG 1 NORMAL 1\nsetup holder SMALL 1\ndrop 4\n";
    for (const char* wait : {"wait 10\n", "wait 150\n"}) {
        SCOPED_TRACE(wait);
        const auto state = ParseJson(Reach({"combo", {}, "", combo + wait}, Shape{540, 960}));
        ASSERT_TRUE(state.has_value());
        std::vector<std::string> telling;
        for (const Json& text : (*state)["textBoxes"].items) {
            if (text["text"].text.find("x2") != std::string::npos)
                telling.push_back(text["name"].text);
        }
        ASSERT_EQ(telling.size(), 1u)
            << "the combo is told by " << ::testing::PrintToString(telling);
    }
}

// The audit's own eye: a layout with each kind of fault is found, a sound one is not.
TEST(LayoutAuditFindings, EachKindOfFaultIsFoundAndASoundScreenPasses) {
    struct Case {
        const char* layout;
        const char* texts;
        const char* finding;
        const char* icons = "[]";
    };
    const Case cases[] = {
        {R"([{"op":"A","kind":"button","rect":[10,10,100,50]},
             {"op":"B","kind":"button","rect":[10,70,100,50]}])",
         "[]", nullptr},
        {R"([{"op":"A","kind":"button","rect":[10,10,100,50]},
             {"op":"B","kind":"button","rect":[60,40,100,50]}])",
         "[]", "A [10,10,100,50] lies over B"},
        {R"([{"op":"A","kind":"button","rect":[500,10,100,50]}])", "[]", "leaves the screen"},
        {R"([{"op":"A","kind":"button","rect":[10,-5,100,50]}])", "[]", "leaves the screen"},
        {R"([{"op":"Banner","kind":"cover","rect":[0,900,540,50]},
             {"op":"Board","kind":"play","rect":[20,300,500,620]}])",
         "[]", "Banner [0,900,540,50] lies over Board"},
        {R"([{"op":"A","kind":"button","rect":[10,10,100,50]},
             {"op":"B","kind":"button","rect":[10,120,100,50]}])",
         "[]", "an empty band of 60 between A"},
        {R"([{"op":"A","kind":"button","rect":[10,10,100,50]},
             {"op":"B","kind":"button","rect":[10,120,100,50]}])",
         R"([{"name":"T","text":"BEST","rect":[30,80,60,20],"box":[30,80,60,20],"fits":true}])",
         nullptr},
        {"[]",
         R"([{"name":"BLabel","text":"CONTINUE","rect":[60,10,200,40],"box":[0,0,300,60],"fits":true}])",
         "text BLabel 'CONTINUE' [60,10,200,40] runs into the icon BIcon",
         R"([{"name":"BIcon","rect":[20,15,50,30]}])"},
        {"[]",
         R"([{"name":"BLabel","text":"PLAY","rect":[80,10,100,40],"box":[0,0,300,60],"fits":true}])",
         nullptr, R"([{"name":"BIcon","rect":[20,15,50,30]}])"},
        {"[]",
         R"([{"name":"TxtTitle","text":"Quorvel","rect":[10,10,200,40],"box":[0,0,540,960],"fits":true}])",
         nullptr, R"([{"name":"BIcon","rect":[20,15,50,30]}])"},
        {"[]", R"([{"name":"L","text":"CLOSE","rect":[0,0,9,9],"box":[0,0,5,5],"fits":false}])",
         "text L 'CLOSE'"},
        {"[]",
         R"([{"name":"L","text":"Reduce motion","rect":[10,10,150,30],"box":[0,0,340,84],"fits":true},
             {"name":"O","text":"OFF","rect":[150,12,40,24],"box":[0,0,340,84],"fits":true}])",
         "text L 'Reduce motion' runs into O 'OFF'"},
        {"[]",
         R"([{"name":"L","text":"SOUND","rect":[10,10,100,30],"box":[0,0,340,84],"fits":true},
             {"name":"O","text":"ON","rect":[50,12,40,24],"box":[40,0,80,40],"fits":true}])",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::string line =
            std::string(R"({"canvas":{"size":[540,960],"safe":[0,0,540,960]},)") +
            "\"layout\":" + c.layout + ",\"textBoxes\":" + c.texts + ",\"icons\":" + c.icons + "}";
        const auto state = ParseJson(line);
        ASSERT_TRUE(state.has_value()) << line;
        const auto found = Findings(*state);
        if (c.finding == nullptr) {
            EXPECT_TRUE(found.empty()) << found.front();
        } else {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_NE(found[0].find(c.finding), std::string::npos) << found[0];
        }
    }
}

}  // namespace
}  // namespace qv::testing
