// The canvas of the game scene: heads-up texts, the main menu, the combo
// banner and the game-over display, wired to the screen manager.
#include "assets/Art.h"
#include "core/AdsEvent.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "scenes/GameScene.h"
#include "scenes/SceneAssets.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr int ORDER_UI = 300;
const Color TEXT_WHITE = ColorFromHex(0xF4F7FB);
const Color TEXT_SOFT = ColorFromHex(0x9FB3C8);
const Color TEXT_GOLD = ColorFromHex(0xFFD54F);
const Color BUTTON_FACE = ColorFromHex(0x2D6CDF);
const Color BUTTON_WARM = ColorFromHex(0xF2994A);

GameObject& Element(Engine& engine, const std::string& name, GameObject& parent, Vec2 at) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    return o;
}

TextRenderer& Text(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                   const std::string& value, float height, Color color, int order = ORDER_UI) {
    GameObject& o = Element(engine, name, parent, at);
    TextRenderer& text = o.AddComponent<TextRenderer>();
    text.text = value;
    text.height = height;
    text.color = color;
    text.order = order;
    return text;
}

SpriteRenderer& Panel(GameObject& o, Vec2 size, Color color, int order,
                      const char* texture = ART_PANEL) {
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.texture = texture;
    sprite.size = size;
    sprite.color = color;
    sprite.order = order;
    return sprite;
}

GameObject& MakeButton(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                       Vec2 size, const std::string& label, Color face, float labelHeight,
                       const std::string& operation, std::function<void()> onClick,
                       int order = ORDER_UI) {
    GameObject& o = Element(engine, name, parent, at);
    Panel(o, size, face, order);
    Button& button = o.AddComponent<Button>();
    button.size = size;
    button.Bind(operation, std::move(onClick));
    Text(engine, name + "Label", o, {0.0f, 0.0f}, label, labelHeight, TEXT_WHITE, order + 1);
    return o;
}

// Full-screen dimming; wide enough for any aspect the window takes.
GameObject& Dim(Engine& engine, const std::string& name, GameObject& parent, float alpha,
                int order) {
    GameObject& o = Element(engine, name, parent, {0.0f, 0.0f});
    Panel(o, {4000.0f, 2000.0f}, Color{0.02f, 0.04f, 0.09f, alpha}, order, ART_WHITE);
    return o;
}

}  // namespace

UIManager& BuildScreens(Engine& engine) {
    GameObject& canvasObject = engine.CreateObject("MainCanvas");
    canvasObject.AddComponent<Canvas>();
    ButtonInput& buttons = canvasObject.AddComponent<ButtonInput>();

    GameObject& managerObject = Element(engine, "UIManager", canvasObject, {0.0f, 0.0f});
    UIManager& ui = managerObject.AddComponent<UIManager>();
    UIManager* screens = &ui;
    buttons.onClickSound = [screens] { screens->ButtonClickSound(); };
    alerts::style.panelTexture = ART_PANEL;
    alerts::style.buttonTexture = ART_PANEL;
    ui.showMenuAtStart = true;
    ui.mainCanvas = Ref<GameObject>(canvasObject);

    // Heads-up display.
    GameObject& hud = Element(engine, "Hud", canvasObject, {0.0f, 0.0f});
    TextRenderer& score = Text(engine, "TxtScore", hud, {0.0f, 392.0f}, "0", 84.0f, TEXT_WHITE);
    Animator& pulse = score.Object().AddComponent<Animator>();
    pulse.states.push_back({"NewScore", NewScoreClip()});
    ui.txtScore = Ref<TextRenderer>(score);
    Text(engine, "TxtBestLabel", hud, {-205.0f, 438.0f}, "BEST", 22.0f, TEXT_SOFT);
    ui.txtBestScore = Ref<TextRenderer>(
        Text(engine, "TxtBestScore", hud, {-205.0f, 404.0f}, "0", 38.0f, TEXT_WHITE));
    ui.txtCombo =
        Ref<TextRenderer>(Text(engine, "TxtCombo", hud, {195.0f, 400.0f}, "x2", 52.0f, TEXT_GOLD));

    GameObject& banner = Element(engine, "ComboBanner", canvasObject, {0.0f, 300.0f});
    Animator& pop = banner.AddComponent<Animator>();
    pop.states.push_back({"ComboText", ComboTextClip()});
    ui.txtComboText = Ref<TextRenderer>(
        Text(engine, "TxtComboText", banner, {0.0f, 0.0f}, "combo x2", 66.0f, TEXT_GOLD, 420));

    // Rests 16 units below where a banner refresh raises it, clear of the strip.
    GameObject& bottom = Element(engine, "GameplayBottomPanel", canvasObject, {0.0f, -100.0f});
    ui.gameplayBottomPanel = Ref<GameObject>(bottom);
    GameObject& change = MakeButton(
        engine, "BtnChangeRing", bottom, {190.0f, -292.0f}, {120.0f, 96.0f}, "", BUTTON_WARM, 22.0f,
        "HandleChangeRingButton", [screens] { screens->HandleChangeRingButton(); });
    Text(engine, "TxtChangeLabel", change, {0.0f, 22.0f}, "NEW SET", 20.0f, TEXT_WHITE,
         ORDER_UI + 2);
    ui.txtChangeRing = Ref<TextRenderer>(Text(engine, "TxtChangeRing", change, {0.0f, -14.0f}, "0",
                                              40.0f, TEXT_WHITE, ORDER_UI + 2));
    ui.btnChangeRing = Ref<GameObject>(change);
    // The refill comes from a watched rewarded video of the single-network controller.
    GameObject& watch = MakeButton(engine, "BtnWatchAd", bottom, {190.0f, -292.0f}, {120.0f, 96.0f},
                                   "+5", BUTTON_FACE, 34.0f, "ShowRewardedForCoins",
                                   [] { AdsEvent::ShowRewardedForCoins.Raise(); });
    ui.btnWatchAd = Ref<GameObject>(watch);

    // Main menu.
    GameObject& menu = Element(engine, "MainMenu", canvasObject, {0.0f, 0.0f});
    Dim(engine, "MenuDim", menu, 0.72f, 500).AddComponent<InputBlocker>();
    Text(engine, "TxtTitle", menu, {0.0f, 210.0f}, "Quorvel", 120.0f, TEXT_WHITE, 510);
    Text(engine, "TxtTagline", menu, {0.0f, 130.0f}, "fill a slot or a line with one colour", 24.0f,
         TEXT_SOFT, 510);
    Text(engine, "TxtMenuBest", menu, {0.0f, 40.0f}, "BEST", 24.0f, TEXT_SOFT, 510);
    Text(engine, "MMBestScore", menu, {0.0f, 0.0f}, "0", 48.0f, TEXT_GOLD, 510);
    MakeButton(
        engine, "BtnStart", menu, {0.0f, -130.0f}, {280.0f, 110.0f}, "PLAY", BUTTON_FACE, 54.0f,
        "HandlePlayButtonOnPause", [screens] { screens->HandlePlayButtonOnPause(); }, 510);
    ui.mainMenu = Ref<GameObject>(menu);

    // Game-over display.
    ui.blackPanel = Ref<GameObject>(Dim(engine, "BlackPanel", canvasObject, 0.6f, 450));
    ui.txtNoMoreMoves =
        Ref<TextRenderer>(Text(engine, "TxtNoMoreMoves", canvasObject, {0.0f, 150.0f},
                               "No more moves", 60.0f, TEXT_WHITE, 460));
    GameObject& overButtons = Element(engine, "GameOverButtons", canvasObject, {0.0f, 0.0f});
    ui.gameOverButtons = Ref<GameObject>(overButtons);
    ui.btnPlay = Ref<GameObject>(MakeButton(
        engine, "BtnPlay", overButtons, {0.0f, -40.0f}, {300.0f, 110.0f}, "PLAY AGAIN", BUTTON_FACE,
        44.0f, "HandlePlayButton", [screens] { screens->HandlePlayButton(); }, 470));
    ui.blackPanel->SetActive(false);
    ui.txtNoMoreMoves->Object().SetActive(false);
    overButtons.SetActive(false);
    return ui;
}

}  // namespace qv
