#include "platform/services/LocalGameServices.h"

#include <ctime>

#include "platform/engine/Engine.h"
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

GameObject& Element(Engine& engine, const std::string& name, GameObject& parent, Vec2 at) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    return o;
}

SpriteRenderer& Quad(GameObject& o, Vec2 size, Color color, int order) {
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.size = size;
    sprite.color = color;
    sprite.order = order;
    return sprite;
}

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

void LocalGameServices::Awake() {
    if (!tables_) tables_ = std::make_shared<GameServicesTables>(GetEngine().log);
}

void LocalGameServices::Start() {
    Authenticate();
}

void LocalGameServices::Authenticate() {
    if (signedIn_ || signingIn_) return;
    signingIn_ = true;
    Invoke(&LocalGameServices::SignIn, signInDelay);
}

void LocalGameServices::SignIn() {
    signingIn_ = false;
    signedIn_ = true;
    GetEngine().log.Debug("game services: signed in as the local player");
    UserAuthenticated.Raise();
}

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
    HideLeaderboardUI();
    Engine& engine = GetEngine();
    GameObject& root = engine.CreateObject("LeaderboardOverlay");
    root.AddComponent<Canvas>();
    // Nothing under the display takes a click or a drag while it stands.
    root.AddComponent<InputBlocker>();
    overlay_ = Ref<GameObject>(root);

    GameObject& dim = Element(engine, "LeaderboardDim", root, {0.0f, 0.0f});
    Quad(dim, {4000.0f, 4000.0f}, DIM, ORDER_OVERLAY);
    // In the look of the game's panels: the alerts' card, type sizes and closing button.
    const AlertStyle& look = alerts::style;
    GameObject& panel = Element(engine, "LeaderboardPanel", root, {0.0f, 0.0f});
    Quad(panel, {look.panelWidth, 660.0f}, look.panel, ORDER_OVERLAY + 1).texture =
        look.panelTexture;
    Label(engine, "LeaderboardTitle", panel, {0.0f, 268.0f}, "LEADERBOARD", look.titleHeight,
          look.title, TextAnchor::CENTER);

    const auto scores = tables_->Scores(displayedLeaderboard);
    if (scores.empty()) {
        Label(engine, "LeaderboardEmpty", panel, {0.0f, 40.0f}, "No scores yet", 30.0f, SOFT,
              TextAnchor::CENTER);
    }
    const std::size_t rows = std::min(scores.size(), static_cast<std::size_t>(displayedRows));
    for (std::size_t i = 0; i < rows; ++i) {
        // The first row is the player's best: the one to find at a glance.
        const Color color = i == 0 ? BEST : TEXT;
        const float y = 210.0f - static_cast<float>(i) * 44.0f;
        const std::string n = std::to_string(i + 1);
        Label(engine, "LeaderboardRank" + n, panel, {-200.0f, y}, n + ".", 28.0f, SOFT,
              TextAnchor::LEFT);
        Label(engine, "LeaderboardScore" + n, panel, {-140.0f, y}, std::to_string(scores[i].score),
              30.0f, color, TextAnchor::LEFT);
        Label(engine, "LeaderboardDate" + n, panel, {205.0f, y}, scores[i].date, 24.0f,
              i == 0 ? BEST : SOFT, TextAnchor::RIGHT);
    }

    GameObject& close = Element(engine, "LeaderboardClose", panel, {0.0f, -255.0f});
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
}

void LocalGameServices::HideLeaderboardUI() {
    if (GameObject* overlay = overlay_.Get()) GetEngine().Remove(*overlay);
    overlay_ = nullptr;
}

}  // namespace qv
