/*
 * Plays the game services locally: sign-in is a delayed call that succeeds, and scores and
 * achievements go into tables_, whether or not the sign-in has happened. The leaderboard display
 * is built from objects under one overlay root. Its panel and tabs last as long as the display,
 * while the body below them is thrown away and rebuilt for each tab or new online data. The
 * player's own tab reads tables_; the other two read the OnlineBoards service, which Update polls
 * by version number. overlay_ decides whether a display stands, so the tab and polling code checks
 * it first.
 */
#include "platform/services/LocalGameServices.h"

#include <ctime>

#include "platform/engine/Engine.h"
#include "platform/engine/Language.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace qv {

namespace {

// Above every screen of the game and below alerts and toasts; the display is modal.
constexpr int ORDER_OVERLAY = 900;
const Color DIM{0.02f, 0.04f, 0.09f, 0.8f};
const Color TEXT{0.96f, 0.97f, 0.98f, 1.0f};
const Color SOFT{0.62f, 0.70f, 0.78f, 1.0f};
const Color BEST{1.0f, 0.84f, 0.31f, 1.0f};
// The tabs' row: the card grows by it when the tabs stand.
constexpr float TAB_ROW = 100.0f;
const Vec2 TAB_SIZE{128.0f, 56.0f};

// The position is relative to the parent, so everything placed in the panel is measured from the
// panel's centre.
GameObject& Element(Engine& engine, const std::string& name, GameObject& parent, Vec2 at) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    return o;
}

// Hands back the sprite so that a caller can add a texture in the same statement.
SpriteRenderer& Quad(GameObject& o, Vec2 size, Color color, int order) {
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.size = size;
    sprite.color = color;
    sprite.order = order;
    return sprite;
}

// The order is fixed one step above the panel's card, level with the button faces. Text on a
// button needs ORDER_OVERLAY + 3 and is therefore built by hand in ShowLeaderboardUI.
void Label(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
           const std::string& value, float height, Color color, TextAnchor anchor) {
    TextRenderer& text = Element(engine, name, parent, at).AddComponent<TextRenderer>();
    text.Translate(value);
    text.height = height;
    text.color = color;
    text.anchor = anchor;
    text.order = ORDER_OVERLAY + 2;
}

}  // namespace

// Tables set before Awake are kept; otherwise new ones are made here, because the score and
// achievement methods use tables_ without a null check.
void LocalGameServices::Awake() {
    if (!tables_) tables_ = std::make_shared<GameServicesTables>(GetEngine().log);
}

void LocalGameServices::Start() {
    Authenticate();
}

// The two flags cover both the wait and the time after it, so repeated calls schedule one SignIn
// and the event is not raised twice.
void LocalGameServices::Authenticate() {
    if (signedIn_ || signingIn_) return;
    signingIn_ = true;
    Invoke(&LocalGameServices::SignIn, signInDelay);
}

// The flags change before the event is raised, so a handler that calls Authenticate again returns
// at once instead of scheduling another sign-in.
void LocalGameServices::SignIn() {
    signingIn_ = false;
    signedIn_ = true;
    GetEngine().log.Debug("game services: signed in as the local player");
    UserAuthenticated.Raise();
}

// A clock that is set replaces the system time, which makes the stored dates repeatable. Otherwise
// the text is local time to the minute, such as "2024-05-01 09:30": 16 characters and the
// terminator, well within the buffer.
std::string LocalGameServices::Now() const {
    if (clock) return clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

void LocalGameServices::ReportScore(std::int64_t score, const std::string& leaderboard) {
    tables_->AddScore(leaderboard, score, Now());
}

// Takes the first entry as the player's best, so it relies on the tables listing the highest score
// first. A board without scores answers with nullopt rather than 0. The lambda holds its own
// copies of the name and handler, since it runs after this call has returned.
void LocalGameServices::LoadPlayerScore(const std::string& leaderboard, ScoreLoaded handler) {
    if (!handler) return;
    // Read when the answer is given, as a service that looks it up remotely would.
    Invoke(
        [this, leaderboard, handler] {
            const auto scores = tables_->Scores(leaderboard);
            std::optional<std::int64_t> best;
            if (!scores.empty()) best = scores.front().score;
            handler(leaderboard, best);
        },
        loadDelay);
}

// The table's answer decides whether anything is announced: when AddAchievement returns false
// there is no log line and no toast. An achievement without an entry in achievementTitles is
// announced under its own name.
void LocalGameServices::UnlockAchievement(const std::string& achievement) {
    if (!tables_->AddAchievement(achievement, Now())) return;
    GetEngine().log.Debug("game services: unlocked " + achievement);
    const auto title = achievementTitles.find(achievement);
    if (showToast) {
        showToast(TrFormat("Achievement unlocked: {0}",
                           {title == achievementTitles.end() ? achievement : Tr(title->second)}));
    }
}

void LocalGameServices::ShowLeaderboardUI() {
    // An earlier display goes first, so two overlays never stand at once and overlay_ does not
    // lose track of one.
    HideLeaderboardUI();
    Engine& engine = GetEngine();
    GameObject& root = engine.CreateObject("LeaderboardOverlay");
    root.AddComponent<Canvas>();
    // Nothing under the display takes a click or a drag while it stands.
    root.AddComponent<InputBlocker>();
    overlay_ = Ref<GameObject>(root);
    // It opens on the player's own board, as it always has.
    tab_ = Tab::MINE;

    GameObject& dim = Element(engine, "LeaderboardDim", root, {0.0f, 0.0f});
    // Large enough to reach 2000 units from the centre on each side, so the dimming covers the
    // view around the panel.
    Quad(dim, {4000.0f, 4000.0f}, DIM, ORDER_OVERLAY);
    // In the look of the game's panels: the alerts' card, type sizes and closing button.
    const AlertStyle& look = alerts::style;
    // The tabs need a row of their own: the card grows by it, the rest keeps its spacing.
    const bool tabs = Online() != nullptr;
    // The card is centred, so growth is split evenly: with tabs it is 760 high, the title moves
    // from 268 up to 318 and the close button from -255 down to -305.
    const float grow = tabs ? TAB_ROW : 0.0f;
    GameObject& panel = Element(engine, "LeaderboardPanel", root, {0.0f, 0.0f});
    panel_ = Ref<GameObject>(panel);
    Quad(panel, {look.panelWidth, 660.0f + grow}, look.panel, ORDER_OVERLAY + 1).texture =
        look.panelTexture;
    Label(engine, "LeaderboardTitle", panel, {0.0f, 268.0f + grow * 0.5f}, "LEADERBOARD",
          look.titleHeight, look.title, TextAnchor::CENTER);

    // Cleared even when no tabs follow, because BuildBody takes a set tabs_[0] as the sign that
    // the tab row stands.
    for (Ref<GameObject>& tab : tabs_)
        tab = nullptr;
    if (tabs) {
        struct TabButton {
            Tab tab;
            const char* operation;
            const char* label;
        };
        const TabButton buttons[] = {{Tab::MINE, "LeaderboardMine", "Mine"},
                                     {Tab::GLOBAL, "LeaderboardGlobal", "Global"},
                                     {Tab::DAILY, "LeaderboardDaily", "Daily"}};
        // The middle tab sits at x 0 and its neighbours at 128 * 1.12 = 143.36 to either side,
        // leaving gaps of about 15 units. The row lies 62 below the title.
        for (int i = 0; i < 3; ++i) {
            const TabButton& b = buttons[i];
            GameObject& o = Element(
                engine, b.operation, panel,
                {TAB_SIZE.x * static_cast<float>(i - 1) * 1.12f, 268.0f + grow * 0.5f - 62.0f});
            Quad(o, TAB_SIZE, look.otherButton, ORDER_OVERLAY + 2).texture = look.buttonTexture;
            Button& button = o.AddComponent<Button>();
            button.size = TAB_SIZE;
            // Captured by value: the buttons array ends with this function, while the handler runs
            // on later presses.
            const Tab tab = b.tab;
            button.Bind(b.operation, [this, tab] { ShowTab(tab); });
            TextRenderer& label = o.AddComponent<TextRenderer>();
            label.Translate(b.label);
            label.height = look.labelHeight * 0.9f;
            label.color = look.buttonText;
            label.order = ORDER_OVERLAY + 3;
            // The index has to match the Tab value, since PaintTabs compares i with tab_ to find
            // the shown one. Reordering the array or the enum alone would highlight the wrong
            // button.
            tabs_[i] = Ref<GameObject>(o);
        }
    }

    GameObject& close = Element(engine, "LeaderboardClose", panel, {0.0f, -255.0f - grow * 0.5f});
    Quad(close, look.closeSize, look.firstButton, ORDER_OVERLAY + 2).texture = look.buttonTexture;
    Button& button = close.AddComponent<Button>();
    button.size = look.closeSize;
    // Named as the panels' close, so the back key closes the display as it closes them.
    button.Bind("Close", [this] { HideLeaderboardUI(); });
    TextRenderer& label = close.AddComponent<TextRenderer>();
    label.Translate("CLOSE");
    label.height = look.labelHeight;
    label.color = look.buttonText;
    label.order = ORDER_OVERLAY + 3;
    // Comes last because it reads panel_, tabs_ and tab_, all set above.
    BuildBody();
}

// Gives null both for a missing service and for one that is not available now. Availability is
// asked anew on each call, so callers check the result each time instead of relying on the tabs
// being there.
OnlineBoards* LocalGameServices::Online() const {
    OnlineBoards* online = GetEngine().Service<OnlineBoards>();
    return online != nullptr && online->Available() ? online : nullptr;
}

void LocalGameServices::ShowTab(Tab tab) {
    // The player's own tab needs no service, so it can still be chosen when the online boards have
    // become unavailable.
    if (!overlay_ || (tab != Tab::MINE && Online() == nullptr)) return;
    tab_ = tab;
    // Each visit reads the board again: it is the other players' news.
    if (tab != Tab::MINE)
        Online()->Refresh(tab == Tab::GLOBAL ? OnlineBoard::ALL : OnlineBoard::DAILY);
    // Rebuilds at once, without waiting for the refresh: the body shows what the service holds
    // now, and Update replaces it when the version changes.
    BuildBody();
}

std::string LocalGameServices::LeaderboardTab() const {
    if (!overlay_) return "";
    switch (tab_) {
        case Tab::MINE:
            return "mine";
        case Tab::GLOBAL:
            return "global";
        case Tab::DAILY:
            return "daily";
    }
    return "";
}

void LocalGameServices::PaintTabs() {
    const AlertStyle& look = alerts::style;
    for (int i = 0; i < 3; ++i) {
        GameObject* tab = tabs_[i].Get();
        if (tab == nullptr) continue;
        // The shown tab wears the emphasised face, as an alert's chosen button does.
        tab->GetComponent<SpriteRenderer>()->color =
            static_cast<int>(tab_) == i ? look.firstButton : look.otherButton;
    }
}

// Replaces everything below the title and tabs. Rows and notes are children of one body object, so
// removing that object clears them together and the buttons keep their state. Rows start at 210
// without tabs and at 210 - 50 + 35 = 195 with them.
void LocalGameServices::BuildBody() {
    GameObject* panel = panel_.Get();
    if (panel == nullptr) return;
    PaintTabs();
    if (GameObject* old = body_.Get()) GetEngine().Remove(*old);
    GameObject& body = Element(GetEngine(), "LeaderboardBody", *panel, {0.0f, 0.0f});
    body_ = Ref<GameObject>(body);
    // The first row's height: under the tabs when they stand.
    const float top = tabs_[0] ? 210.0f - TAB_ROW * 0.5f + 35.0f : 210.0f;
    if (tab_ == Tab::MINE) {
        BuildMine(body, top);
    } else {
        BuildOnline(body, top, tab_ == Tab::GLOBAL ? OnlineBoard::ALL : OnlineBoard::DAILY);
    }
}

void LocalGameServices::BuildMine(GameObject& body, float top) {
    Engine& engine = GetEngine();
    const auto scores = tables_->Scores(displayedLeaderboard);
    if (scores.empty()) {
        Label(engine, "LeaderboardEmpty", body, {0.0f, 40.0f}, "No scores yet", 30.0f, SOFT,
              TextAnchor::CENTER);
    }
    // With no scores this is 0 and the loop is skipped, leaving just the note above.
    const std::size_t rows = std::min(scores.size(), static_cast<std::size_t>(displayedRows));
    for (std::size_t i = 0; i < rows; ++i) {
        // The first row is the player's best: the one to find at a glance.
        const Color color = i == 0 ? BEST : TEXT;
        // Rows step down by 44, so a top of 210 gives 210, 166, 122 and so on.
        const float y = top - static_cast<float>(i) * 44.0f;
        const std::string n = std::to_string(i + 1);
        Label(engine, "LeaderboardRank" + n, body, {-200.0f, y}, n + ".", 28.0f, SOFT,
              TextAnchor::LEFT);
        Label(engine, "LeaderboardScore" + n, body, {-140.0f, y}, std::to_string(scores[i].score),
              30.0f, color, TextAnchor::LEFT);
        Label(engine, "LeaderboardDate" + n, body, {205.0f, y}, scores[i].date, 24.0f,
              i == 0 ? BEST : SOFT, TextAnchor::RIGHT);
    }
}

void LocalGameServices::BuildOnline(GameObject& body, float top, OnlineBoard board) {
    Engine& engine = GetEngine();
    const OnlineBoards* online = Online();
    if (online == nullptr) return;
    const OnlineBoardView view = online->View(board);
    // Remembers which data this body shows; Update compares it with the service's version to know
    // when to rebuild. The value comes from the same view as the rows, so the two agree.
    shownVersion_ = view.version;
    using Status = OnlineBoardView::Status;
    // IDLE counts as waiting too, so a board not yet asked for shows the ellipsis instead of
    // claiming that there are no scores.
    const bool waiting = view.status == Status::LOADING || view.status == Status::IDLE;
    // These notes stand in for missing rows only. Rows from an earlier load stay visible during a
    // refresh or an outage, and the standing line below tells their state.
    if (view.rows.empty()) {
        if (waiting) {
            Label(engine, "LeaderboardLoading", body, {0.0f, 40.0f}, "\u2026", 44.0f, SOFT,
                  TextAnchor::CENTER);
        } else if (view.status == Status::OFFLINE) {
            Label(engine, "LeaderboardOffline", body, {0.0f, 60.0f}, "Offline", 30.0f, TEXT,
                  TextAnchor::CENTER);
            Label(engine, "LeaderboardOfflineNote", body, {0.0f, 15.0f},
                  "The score service did not answer", 24.0f, SOFT, TextAnchor::CENTER);
        } else {
            Label(engine, "LeaderboardEmpty", body, {0.0f, 40.0f}, "No scores yet", 30.0f, SOFT,
                  TextAnchor::CENTER);
        }
    }
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        // A playerRank of 0 means the player is not on the board, so no row is marked. The printed
        // rank comes from the row itself, while the object names count positions from 1.
        const OnlineBoardRow& row = view.rows[i];
        // The player's own row is the one to find at a glance.
        const bool own = view.playerRank > 0 && row.rank == view.playerRank;
        const float y = top - static_cast<float>(i) * 44.0f;
        const std::string n = std::to_string(i + 1);
        Label(engine, "LeaderboardRank" + n, body, {-200.0f, y}, std::to_string(row.rank) + ".",
              28.0f, SOFT, TextAnchor::LEFT);
        Label(engine, "LeaderboardName" + n, body, {-140.0f, y}, row.name, 26.0f, own ? BEST : TEXT,
              TextAnchor::LEFT);
        Label(engine, "LeaderboardScore" + n, body, {205.0f, y}, std::to_string(row.score), 30.0f,
              own ? BEST : TEXT, TextAnchor::RIGHT);
    }
    // Under the rows: where the player stands, or what keeps the board from coming.
    std::string standing;
    // The order matters: the player's standing is given only for a READY board. An empty board
    // that is loading or offline gets no line here, as its note already says so.
    if (!view.rows.empty() && waiting) {
        standing = "\u2026";
    } else if (!view.rows.empty() && view.status == Status::OFFLINE) {
        standing = "Offline: this board may be old";
    } else if (view.status == Status::READY) {
        standing = view.playerRank > 0
                       ? TrFormat("{0} \u00b7 #{1} \u00b7 best {2}",
                                  {online->PlayerName(), std::to_string(view.playerRank),
                                   std::to_string(view.playerBest)})
                       : TrFormat("{0} \u00b7 not on this board yet", {online->PlayerName()});
    }
    if (!standing.empty()) {
        // Placed 40 below the tenth row whatever the number of rows, so it does not jump between
        // boards: with a top of 195 the tenth row is at -201 and this line at -241, above the
        // close button at -305.
        Label(engine, "LeaderboardStanding", body, {0.0f, top - 9.0f * 44.0f - 40.0f}, standing,
              24.0f, view.playerRank > 0 ? BEST : SOFT, TextAnchor::CENTER);
    }
}

// Compares versions instead of rebuilding each frame, so the body's objects are recreated only
// when the service has something new. The player's own tab is not polled and changes only when it
// is built again.
void LocalGameServices::Update() {
    if (!overlay_ || tab_ == Tab::MINE) return;
    const OnlineBoards* online = Online();
    if (online == nullptr) return;
    const OnlineBoard board = tab_ == Tab::GLOBAL ? OnlineBoard::ALL : OnlineBoard::DAILY;
    if (online->View(board).version != shownVersion_) BuildBody();
}

double LocalGameServices::SecondsUntilDue() const {
    // While a board is on its way the display looks for it a few times a second, so a
    // window that sleeps between inputs still shows it when it comes.
    if (!overlay_ || tab_ == Tab::MINE) return NEVER_DUE;
    const OnlineBoards* online = Online();
    if (online == nullptr) return NEVER_DUE;
    const auto status =
        online->View(tab_ == Tab::GLOBAL ? OnlineBoard::ALL : OnlineBoard::DAILY).status;
    // Only LOADING asks for a wake-up every 0.1 seconds; any other status lets the window sleep.
    // The wake-up itself changes nothing: Update does the rebuilding.
    return status == OnlineBoardView::Status::LOADING ? 0.1 : NEVER_DUE;
}

// Harmless when no display stands, which ShowLeaderboardUI relies on. Clearing overlay_ makes
// ShowTab, Update and SecondsUntilDue return early from then on.
void LocalGameServices::HideLeaderboardUI() {
    if (GameObject* overlay = overlay_.Get()) GetEngine().Remove(*overlay);
    overlay_ = nullptr;
}

}  // namespace qv
