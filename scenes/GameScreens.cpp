// The canvas of the game scene: the heads-up display pinned to the top edge,
// the bottom row pinned to the bottom edge, the main menu, the combo banner,
// the game-over display and the share panel, wired to the screen manager.
#include "assets/Art.h"
#include "assets/Icons.h"
#include "core/AdsEvent.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameScene.h"
#include "scenes/SceneAssets.h"
#include "scenes/ScreenKit.h"
#include "ui/UIManager.h"

namespace qv {

using namespace kit;

namespace {

void StyleAlerts() {
    alerts::style.panelTexture = ART_CARD;
    alerts::style.buttonTexture = ART_PANEL;
    alerts::style.panel = CARD;
    alerts::style.title = TEXT_WHITE;
    alerts::style.message = TEXT_SOFT;
    alerts::style.firstButton = BUTTON_FACE;
    alerts::style.otherButton = BUTTON_QUIET;
    alerts::style.dim = DIM.WithAlpha(0.7f);
    alerts::style.panelWidth = PANEL_WIDTH;
    alerts::style.titleHeight = PANEL_TITLE;
    alerts::style.labelHeight = PANEL_LABEL;
    alerts::style.closeSize = {PANEL_CLOSE_WIDTH, PANEL_CLOSE_ROW};
}

void BuildHud(Engine& engine, GameObject& canvas, UIManager& ui) {
    UIManager* screens = &ui;
    // Pinned to the top edge: on a tall screen the score stays at the top.
    GameObject& hud = Anchored(engine, "Hud", canvas, {0.5f, 1.0f}, {0.0f, 0.0f}, {540.0f, 200.0f});
    TextRenderer& score =
        Text(engine, "TxtScore", hud, {0.0f, 12.0f}, "0", 84.0f, TEXT_WHITE, ORDER_UI);
    Animator& pulse = score.Object().AddComponent<Animator>();
    pulse.states.push_back({"NewScore", NewScoreClip()});
    ui.txtScore = Ref<TextRenderer>(score);
    Text(engine, "TxtBestLabel", hud, {-200.0f, 58.0f}, "BEST", 22.0f, TEXT_SOFT, ORDER_UI);
    ui.txtBestScore = Ref<TextRenderer>(
        Text(engine, "TxtBestScore", hud, {-200.0f, 22.0f}, "0", 38.0f, TEXT_WHITE, ORDER_UI));
    ui.btnPause = Ref<GameObject>(IconButton(
        engine, "BtnPause", hud, {205.0f, 32.0f}, 76.0f, BUTTON_QUIET, ICON_PAUSE,
        "HandlePauseButton", [screens] { screens->HandlePauseButton(); }, ORDER_UI));
    // The badge says what the number is: a combo, not a stray count.
    TextRenderer& combo =
        Text(engine, "TxtCombo", hud, {22.0f, -70.0f}, "x2", 30.0f, TEXT_GOLD, ORDER_UI + 1);
    combo.anchor = TextAnchor::LEFT;
    GameObject& pill = Element(engine, "ComboPill", combo.Object(), {-22.0f, 0.0f});
    Sprite(pill, ART_PILL, {164.0f, 48.0f}, ColorFromHex(0x3A2F12), ORDER_UI);
    Text(engine, "TxtComboLabel", combo.Object(), {-62.0f, 0.0f}, "COMBO", 18.0f, TEXT_GOLD,
         ORDER_UI + 1);
    ui.txtCombo = Ref<TextRenderer>(combo);
}

void BuildBottom(Engine& engine, GameObject& canvas, UIManager& ui) {
    UIManager* screens = &ui;
    // Pinned to the bottom edge; it rests 150 below the edge, so the banner
    // refresh (-84) raises it and the game-over slide (-300) takes it off screen.
    GameObject& bottom = Anchored(engine, "GameplayBottomPanel", canvas, {0.5f, 0.0f},
                                  {0.0f, -150.0f}, {540.0f, 0.0f});
    ui.gameplayBottomPanel = Ref<GameObject>(bottom);
    GameObject& change = MakeButton(
        engine, "BtnChangeRing", bottom, {190.0f, 238.0f}, {136.0f, 116.0f}, BUTTON_WARM,
        "HandleChangeRingButton", [screens] { screens->HandleChangeRingButton(); }, ORDER_UI);
    Text(engine, "TxtChangeLabel", change, {0.0f, 34.0f}, "NEW SET", 20.0f, TEXT_WHITE,
         ORDER_UI + 2);
    // The count is of coins: the coin beside it says so.
    GameObject& coin = Element(engine, "ChangeCoinIcon", change, {-24.0f, 0.0f});
    Sprite(coin, ICON_DISC, {26.0f, 26.0f}, TEXT_GOLD, ORDER_UI + 2);
    ui.txtChangeRing = Ref<TextRenderer>(
        Text(engine, "TxtChangeRing", change, {14.0f, 0.0f}, "0", 40.0f, TEXT_WHITE, ORDER_UI + 2));
    Text(engine, "TxtChangeCost", change, {0.0f, -36.0f}, "1 coin each", 15.0f, TEXT_WHITE,
         ORDER_UI + 2);
    // Said once, in the first game, level with the counter it explains and across the
    // holder from it (above, it would lie on the board); the hint shows and hides it.
    GameObject& note = Element(engine, "HintCoinNote", bottom, {-186.0f, 238.0f});
    Sprite(note, ART_PILL, {156.0f, 44.0f}, ColorFromHex(0x3A2F12), ORDER_UI + 1);
    Text(engine, "TxtHintCoinNote", note, {}, "Coins buy a new set", 15.0f, TEXT_GOLD,
         ORDER_UI + 2);
    note.SetActive(false);
    ui.btnChangeRing = Ref<GameObject>(change);
    // The refill comes from a watched rewarded video of the single-network controller.
    GameObject& watch = MakeButton(
        engine, "BtnWatchAd", bottom, {190.0f, 238.0f}, {136.0f, 116.0f}, BUTTON_GREEN,
        "ShowRewardedForCoins", [] { AdsEvent::ShowRewardedForCoins.Raise(); }, ORDER_UI);
    Text(engine, "TxtWatchLabel", watch, {0.0f, 30.0f}, "WATCH", 20.0f, TEXT_WHITE, ORDER_UI + 2);
    Text(engine, "TxtWatchGain", watch, {0.0f, -10.0f}, "+5 sets", 30.0f, TEXT_WHITE, ORDER_UI + 2);
    ui.btnWatchAd = Ref<GameObject>(watch);
}

// The menu's two big buttons trade places while a saved game waits.
constexpr float MENU_PRIMARY_Y = -76.0f;
constexpr float MENU_QUIET_Y = -170.0f;
// Without a saved game the quiet button is hidden, and DAILY moves up into the middle of
// the band it left rather than leaving a hole under PLAY.
constexpr float MENU_DAILY_Y = -245.0f;
constexpr float MENU_DAILY_ALONE_Y = -200.0f;

void BuildMenu(Engine& engine, GameObject& canvas, UIManager& ui) {
    UIManager* screens = &ui;
    GameObject& menu = Element(engine, "MainMenu", canvas, {0.0f, 0.0f});
    // Opaque: nothing of the gameplay display shows through the menu.
    GameObject& backdrop = Element(engine, "MenuBackdrop", menu, {0.0f, 0.0f});
    Sprite(backdrop, ART_WHITE, {4000.0f, 4000.0f}, ColorFromHex(0x0E1A2B), ORDER_MENU);
    backdrop.AddComponent<InputBlocker>();
    GameObject& glow = Element(engine, "MenuGlow", menu, {0.0f, 240.0f});
    Sprite(glow, ART_PARTICLE, {700.0f, 700.0f}, ColorFromHex(0x2D6CDF).WithAlpha(0.18f),
           ORDER_MENU + 1);

    // The logo: the three ring sizes nested, as on the board.
    const ArtRing sizes[] = {ArtRing::BIG, ArtRing::NORMAL, ArtRing::SMALL};
    const Color colours[] = {ColorFromHex(0xE69F00), ColorFromHex(0x56B4E9),
                             ColorFromHex(0x009E73)};
    for (int i = 0; i < 3; ++i) {
        GameObject& ring = Element(engine, "LogoRing" + std::to_string(i), menu, {0.0f, 330.0f});
        const float d = ArtRingWorldSize(sizes[i]) * 92.0f;
        Sprite(ring, ArtRingTexture(sizes[i]), {d, d}, colours[i], ORDER_MENU + 2 + i);
    }
    Text(engine, "TxtTitle", menu, {0.0f, 190.0f}, "Quorvel", 108.0f, TEXT_WHITE, ORDER_MENU + 6);
    Text(engine, "TxtTagline", menu, {0.0f, 122.0f}, "fill a slot or a line with one colour", 24.0f,
         TEXT_SOFT, ORDER_MENU + 6);
    Text(engine, "TxtMenuBest", menu, {0.0f, 66.0f}, "BEST", 22.0f, TEXT_SOFT, ORDER_MENU + 6);
    Text(engine, "MMBestScore", menu, {0.0f, 30.0f}, "0", 50.0f, TEXT_GOLD, ORDER_MENU + 6);
    // Below the world origin (a little right of and below the middle): a press there on
    // the menu takes no button.
    GameObject& start = MakeButton(
        engine, "BtnStart", menu, {0.0f, MENU_PRIMARY_Y}, {300.0f, 112.0f}, BUTTON_FACE,
        "HandlePlayButtonOnPause", [screens] { screens->HandlePlayButtonOnPause(); },
        ORDER_MENU + 6, "PLAY", 56.0f, ICON_PLAY);
    // Shown by the screen manager only while a saved game waits; then it is the
    // primary button, and PLAY (which would drop that game) the quiet one below.
    GameObject& resume = MakeButton(
        engine, "BtnContinue", menu, {0.0f, MENU_QUIET_Y}, {260.0f, 56.0f}, BUTTON_WARM, "Continue",
        [screens] { screens->HandleContinueButton(); }, ORDER_MENU + 6, "CONTINUE", 30.0f,
        ICON_PLAY);
    ui.btnContinue = Ref<GameObject>(resume);
    // The day's game, with the streak and the day's best on its second line.
    GameObject& daily = MakeButton(
        engine, "BtnDaily", menu, {0.0f, MENU_DAILY_Y}, {300.0f, 64.0f}, BUTTON_GREEN,
        "HandleDailyButton", [screens] { screens->HandleDailyButton(); }, ORDER_MENU + 6);
    Text(engine, "TxtDailyLabel", daily, {0.0f, 11.0f}, "DAILY", 28.0f, TEXT_WHITE, ORDER_MENU + 8);
    ui.txtDaily = Ref<TextRenderer>(
        Text(engine, "TxtDaily", daily, {0.0f, -17.0f}, "", 17.0f, TEXT_WHITE, ORDER_MENU + 8));
    Ref<GameObject> startRef(start);
    Ref<GameObject> resumeRef(resume);
    Ref<GameObject> dailyRef(daily);
    ui.arrangeMenu = [startRef, resumeRef, dailyRef](bool saved) {
        if (!startRef || !resumeRef || !dailyRef) return;
        GameObject& primary = saved ? *resumeRef : *startRef;
        GameObject& quiet = saved ? *startRef : *resumeRef;
        primary.SetLocalPosition({0.0f, MENU_PRIMARY_Y, 0.0f});
        Reshape(primary, {300.0f, 112.0f}, BUTTON_FACE, saved ? 44.0f : 56.0f);
        quiet.SetLocalPosition({0.0f, MENU_QUIET_Y, 0.0f});
        Reshape(quiet, {260.0f, 56.0f}, saved ? BUTTON_QUIET : BUTTON_WARM, 30.0f);
        dailyRef->SetLocalPosition({0.0f, saved ? MENU_DAILY_Y : MENU_DAILY_ALONE_Y, 0.0f});
    };
    IconButton(
        engine, "BtnSettings", menu, {-165.0f, -325.0f}, 84.0f, BUTTON_QUIET, ICON_GEAR,
        "ShowSettingsUI", [screens] { screens->ShowSettingsUI(); }, ORDER_MENU + 6);
    IconButton(
        engine, "BtnAudio", menu, {-55.0f, -325.0f}, 84.0f, BUTTON_QUIET, ICON_MUSIC,
        "ShowAudioWindow", [screens] { screens->ShowAudioWindow(); }, ORDER_MENU + 6);
    ui.leaderboardBtn2 = Ref<GameObject>(IconButton(
        engine, "BtnLeaderboardMenu", menu, {55.0f, -325.0f}, 84.0f, BUTTON_QUIET, ICON_LEADERBOARD,
        "ShowLeaderboardUI", [screens] { screens->ShowLeaderboardUI(); }, ORDER_MENU + 6));
    // A disc like its neighbours, with a word for the icon it has none of.
    GameObject& stats = Element(engine, "BtnStats", menu, {165.0f, -325.0f});
    Sprite(stats, ICON_DISC, {84.0f, 84.0f}, BUTTON_QUIET, ORDER_MENU + 6);
    Button& statsButton = stats.AddComponent<Button>();
    statsButton.size = {84.0f, 84.0f};
    statsButton.Bind("ShowStatsUI", [screens] { screens->ShowStatsUI(); });
    Text(engine, "BtnStatsLabel", stats, {0.0f, 0.0f}, "STATS", 19.0f, TEXT_WHITE, ORDER_MENU + 7);
    MakeButton(
        engine, "BtnVantile", menu, {0.0f, -404.0f}, {330.0f, 60.0f}, ColorFromHex(0x5B3FA8),
        "ShowVantileConfirmation", [screens] { screens->ShowVantileConfirmation(); },
        ORDER_MENU + 6, "Try Vantile", 28.0f, ICON_STAR);
    ui.mainMenu = Ref<GameObject>(menu);
}

void BuildGameOver(Engine& engine, GameObject& canvas, UIManager& ui) {
    UIManager* screens = &ui;
    constexpr int ORDER = 450;
    ui.blackPanel = Ref<GameObject>(Dim(engine, "BlackPanel", canvas, 0.74f, ORDER));
    // The card goes with the dimming when the review toggle hides the overlay.
    GameObject& card = Element(engine, "GameOverCard", *ui.blackPanel, {0.0f, 22.0f});
    Sprite(card, ART_CARD, {470.0f, 630.0f}, CARD.WithAlpha(0.92f), ORDER + 1);
    TextRenderer& caption = Text(engine, "TxtNoMoreMoves", canvas, {0.0f, 270.0f}, "No more moves",
                                 54.0f, TEXT_WHITE, ORDER + 10);
    ui.txtNoMoreMoves = Ref<TextRenderer>(caption);
    Text(engine, "TxtFinalLabel", caption.Object(), {0.0f, -74.0f}, "SCORE", 24.0f, TEXT_SOFT,
         ORDER + 10);
    ui.txtFinalScore =
        Ref<TextRenderer>(Text(engine, "TxtFinalScore", caption.Object(), {0.0f, -140.0f}, "0",
                               104.0f, TEXT_WHITE, ORDER + 10));
    ui.txtNewBest = Ref<TextRenderer>(Text(engine, "TxtNewBest", caption.Object(), {0.0f, -222.0f},
                                           "New best!", 42.0f, TEXT_GOLD, ORDER + 10));
    ui.txtFinalBest =
        Ref<TextRenderer>(Text(engine, "TxtFinalBest", caption.Object(), {0.0f, -222.0f}, "BEST 0",
                               32.0f, TEXT_SOFT, ORDER + 10));

    GameObject& overButtons = Element(engine, "GameOverButtons", canvas, {0.0f, 0.0f});
    ui.gameOverButtons = Ref<GameObject>(overButtons);
    ui.btnPlay = Ref<GameObject>(MakeButton(
        engine, "BtnPlay", overButtons, {0.0f, -70.0f}, {320.0f, 112.0f}, BUTTON_FACE,
        "HandlePlayButton", [screens] { screens->HandlePlayButton(); }, ORDER + 20, "PLAY AGAIN",
        40.0f));
    IconButton(
        engine, "BtnShare", overButtons, {-110.0f, -210.0f}, 84.0f, BUTTON_QUIET, ICON_SHARE,
        "ShowShareUI", [screens] { screens->ShowShareUI(); }, ORDER + 20);
    ui.leaderboardBtn = Ref<GameObject>(IconButton(
        engine, "BtnLeaderboard", overButtons, {0.0f, -210.0f}, 84.0f, BUTTON_QUIET,
        ICON_LEADERBOARD, "ShowLeaderboardUI", [screens] { screens->ShowLeaderboardUI(); },
        ORDER + 20));
    IconButton(
        engine, "BtnRate", overButtons, {110.0f, -210.0f}, 84.0f, BUTTON_QUIET, ICON_STAR, "Review",
        [screens] { screens->Review(); }, ORDER + 20);

    // Outside the overlay it toggles, pinned to the bottom where the change-ring button was.
    GameObject& corner =
        Anchored(engine, "GameOverCorner", canvas, {0.5f, 0.0f}, {0.0f, 0.0f}, {540.0f, 0.0f});
    ui.btnReview = Ref<GameObject>(IconButton(
        engine, "BtnReview", corner, {200.0f, 88.0f}, 84.0f, BUTTON_QUIET, ICON_EYE,
        "HandleReviewButton", [screens] { screens->HandleReviewButton(); }, ORDER + 30));
    ui.btnReview->SetActive(false);
    ui.blackPanel->SetActive(false);
    caption.Object().SetActive(false);
    overButtons.SetActive(false);
}

void BuildSharePanel(Engine& engine, GameObject& canvas, UIManager& ui) {
    UIManager* screens = &ui;
    constexpr int ORDER = 700;
    GameObject& share = Element(engine, "ShareUI", canvas, {0.0f, 0.0f});
    Dim(engine, "ShareDim", share, 0.8f, ORDER).AddComponent<InputBlocker>();
    GameObject& card = Element(engine, "ShareCard", share, {0.0f, 20.0f});
    Sprite(card, ART_CARD, {400.0f, 720.0f}, CARD, ORDER + 1);
    GameObject& preview = Element(engine, "SharedImage", card, {0.0f, 50.0f});
    RectTransform& rect = preview.AddComponent<RectTransform>();
    rect.size = {300.0f, 533.0f};
    Sprite(preview, "", rect.size, TEXT_WHITE, ORDER + 2);
    ui.sharedImage = Ref<GameObject>(preview);
    MakeButton(
        engine, "BtnShareNow", card, {-80.0f, -290.0f}, {200.0f, 84.0f}, BUTTON_FACE,
        "ShareScreenshot", [screens] { screens->ShareScreenshot(); }, ORDER + 3, "SHARE", 32.0f);
    IconButton(
        engine, "BtnShareClose", card, {110.0f, -290.0f}, 84.0f, BUTTON_QUIET, ICON_CLOSE,
        "HideShareUI", [screens] { screens->HideShareUI(); }, ORDER + 3);
    ui.shareUI = Ref<GameObject>(share);
}

}  // namespace

UIManager& BuildScreens(Engine& engine) {
    GameObject& canvasObject = engine.CreateObject("MainCanvas");
    canvasObject.AddComponent<Canvas>();
    ButtonInput& buttons = canvasObject.AddComponent<ButtonInput>();
    canvasObject.AddComponent<ButtonFocus>().color = TEXT_GOLD;

    GameObject& managerObject = Element(engine, "UIManager", canvasObject, {0.0f, 0.0f});
    UIManager& ui = managerObject.AddComponent<UIManager>();
    UIManager* screens = &ui;
    buttons.onClickSound = [screens] { screens->ButtonClickSound(); };
    StyleAlerts();
    ui.showMenuAtStart = true;
    ui.coinTexture = ICON_DISC;
    ui.coinColor = TEXT_GOLD;
    ui.floatingTextColor = TEXT_WHITE;
    ui.mainCanvas = Ref<GameObject>(canvasObject);

    BuildHud(engine, canvasObject, ui);
    BuildBottom(engine, canvasObject, ui);

    GameObject& banner = Element(engine, "ComboBanner", canvasObject, {0.0f, 252.0f});
    Animator& pop = banner.AddComponent<Animator>();
    pop.states.push_back({"ComboText", ComboTextClip()});
    ui.txtComboText = Ref<TextRenderer>(
        Text(engine, "TxtComboText", banner, {0.0f, 0.0f}, "combo x2", 66.0f, TEXT_GOLD, 420));

    BuildGameOver(engine, canvasObject, ui);
    BuildSharePanel(engine, canvasObject, ui);
    BuildMenu(engine, canvasObject, ui);
    return ui;
}

}  // namespace qv
