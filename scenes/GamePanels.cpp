// The app resource templates of the panels: "SettingsWindow", "PauseWindow"
// and the audio window ("AudioWindow") of the main menu. Each copy is a fresh
// build, placed by the screen manager under its canvas and above its siblings.
#include "assets/Art.h"
#include "assets/ArtSymbols.h"
#include "assets/Icons.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Engine.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/services/FullscreenSwitch.h"
#include "platform/ui/Button.h"
#include "scenes/GameScene.h"
#include "scenes/SceneAssets.h"
#include "scenes/ScreenKit.h"
#include "services/PlayerOptions.h"
#include "ui/OptionSwitch.h"
#include "ui/PauseController.h"
#include "ui/SettingsController.h"
#include "ui/UIManager.h"
#include "ui/WindowController.h"

namespace qv {

using namespace kit;

namespace {

constexpr int ORDER = ORDER_PANEL;

// The backdrop, which blocks what lies under the panel, and the card of its body.
GameObject& Frame(Engine& engine, GameObject& root, const std::string& title, Vec2 cardSize,
                  GameObject*& backdrop) {
    backdrop = &Dim(engine, "Backdrop", root, 0.72f, ORDER);
    backdrop->AddComponent<InputBlocker>();
    GameObject& content = Element(engine, "Content", root, {0.0f, 0.0f});
    GameObject& card = Element(engine, "Card", content, {0.0f, 0.0f});
    Sprite(card, ART_CARD, cardSize, CARD, ORDER + 1);
    Text(engine, "Title", content, {0.0f, cardSize.y * 0.5f - 62.0f}, title, 44.0f, TEXT_WHITE,
         ORDER + 2);
    return content;
}

// A switch row: the button, its label, and an "ON" pill over an "OFF" text
// that shows when the pill is hidden.
GameObject& SwitchRow(Engine& engine, GameObject& content, const std::string& name, Vec2 at,
                      const char* icon, const std::string& label, const std::string& operation,
                      std::function<void()> onClick, GameObject*& onIndicator,
                      float labelHeight = 30.0f) {
    GameObject& row = MakeButton(engine, name, content, at, {320.0f, 92.0f}, BUTTON_QUIET,
                                 operation, std::move(onClick), ORDER + 2);
    GameObject& glyph = Element(engine, name + "Icon", row, {-118.0f, 0.0f});
    Sprite(glyph, icon, {48.0f, 48.0f}, TEXT_WHITE, ORDER + 3);
    Text(engine, name + "Label", row, {-20.0f, 0.0f}, label, labelHeight, TEXT_WHITE, ORDER + 3);
    Text(engine, name + "Off", row, {100.0f, 0.0f}, "OFF", 24.0f, TEXT_SOFT, ORDER + 3);
    GameObject& on = Element(engine, name + "On", row, {100.0f, 0.0f});
    Sprite(on, ART_PILL, {92.0f, 44.0f}, BUTTON_GREEN, ORDER + 4);
    Text(engine, name + "OnLabel", on, {0.0f, 0.0f}, "ON", 24.0f, TEXT_WHITE, ORDER + 5);
    onIndicator = &on;
    return row;
}

Template SettingsWindow() {
    return {"SettingsWindow", [](Engine& engine) -> GameObject& {
                GameObject& root = engine.CreateObject("SettingsWindow");
                SettingsController& panel = root.AddComponent<SettingsController>();
                SettingsController* self = &panel;
                GameObject* backdrop = nullptr;
                GameObject& content = Frame(engine, root, "SETTINGS", {420.0f, 780.0f}, backdrop);
                GameObject* soundOn = nullptr;
                SwitchRow(
                    engine, content, "BtnSound", {0.0f, 220.0f}, ICON_SPEAKER, "SOUND",
                    "ToggleSound", [self] { self->ToggleSound(); }, soundOn);
                // The player's comfort switches, each stored under its own key.
                Engine* owner = &engine;
                const auto comfort = [&](const std::string& name, Vec2 at, const char* icon,
                                         const std::string& label, const std::string& operation,
                                         void (UIManager::*toggle)(),
                                         bool (PlayerOptions::*read)() const) {
                    GameObject* on = nullptr;
                    GameObject& row = SwitchRow(
                        engine, content, name, at, icon, label, operation,
                        [owner, toggle] {
                            if (auto* screens = owner->FindObjectOfType<UIManager>()) {
                                (screens->*toggle)();
                            }
                        },
                        on, 21.0f);
                    OptionSwitch& state = row.AddComponent<OptionSwitch>();
                    state.onIndicator = Ref<GameObject>(on);
                    state.read = read;
                    on->SetActive((PlayerOptions::Of(engine).*read)());
                };
                comfort("BtnSymbols", {0.0f, 110.0f}, ART_RING_SYMBOLS[3], "Symbols",
                        "HandleSymbolsButton", &UIManager::HandleSymbolsButton,
                        &PlayerOptions::Symbols);
                comfort("BtnReduceMotion", {0.0f, 0.0f}, ICON_EYE, "Reduce motion",
                        "HandleReduceMotionButton", &UIManager::HandleReduceMotionButton,
                        &PlayerOptions::ReduceMotion);
                MakeButton(
                    engine, "BtnShareText", content, {0.0f, -110.0f}, {320.0f, 92.0f}, BUTTON_QUIET,
                    "Share", [self] { self->Share(); }, ORDER + 2, "SHARE", 30.0f, ICON_SHARE);
                MakeButton(
                    engine, "BtnRateUs", content, {0.0f, -220.0f}, {320.0f, 92.0f}, BUTTON_QUIET,
                    "Review", [self] { self->Review(); }, ORDER + 2, "RATE US", 30.0f, ICON_STAR);
                MakeButton(
                    engine, "BtnClose", content, {0.0f, -325.0f}, {220.0f, 80.0f}, BUTTON_FACE,
                    "Close", [self] { self->Close(); }, ORDER + 2, "CLOSE", 32.0f);
                // Only where the platform can show the game on the whole screen.
                if (engine.Service<FullscreenSwitch>() != nullptr) {
                    IconButton(engine, "BtnFullscreen", content, {165.0f, -325.0f}, 72.0f,
                               BUTTON_QUIET, ICON_FULLSCREEN, "ToggleFullscreen", [owner] {
                                   if (auto* screen = owner->Service<FullscreenSwitch>())
                                       screen->Toggle();
                               }, ORDER + 2);
                }
                panel.content = Ref<GameObject>(content);
                panel.panel = Ref<GameObject>(backdrop);
                panel.btnSoundOn = Ref<GameObject>(soundOn);
                panel.soundMixer = engine.Service<SoftwareMixer>();
                return root;
            }};
}

Template PauseWindow() {
    return {"PauseWindow", [](Engine& engine) -> GameObject& {
                GameObject& root = engine.CreateObject("PauseWindow");
                PauseController& panel = root.AddComponent<PauseController>();
                PauseController* self = &panel;
                GameObject* backdrop = nullptr;
                GameObject& content = Frame(engine, root, "PAUSED", {420.0f, 520.0f}, backdrop);
                GameObject* soundOn = nullptr;
                SwitchRow(
                    engine, content, "BtnSound", {0.0f, 90.0f}, ICON_SPEAKER, "SOUND",
                    "ToggleSound", [self] { self->ToggleSound(); }, soundOn);
                MakeButton(
                    engine, "BtnContinue", content, {0.0f, -40.0f}, {320.0f, 104.0f}, BUTTON_FACE,
                    "Continue", [self] { self->Continue(); }, ORDER + 2, "CONTINUE", 34.0f,
                    ICON_PLAY);
                // The screen manager's restart: a new game after 0.2 s.
                Engine* owner = &engine;
                MakeButton(
                    engine, "BtnRestart", content, {0.0f, -165.0f}, {220.0f, 76.0f}, BUTTON_QUIET,
                    "HandleRestartButton",
                    [owner] {
                        if (auto* screens = owner->FindObjectOfType<UIManager>()) {
                            screens->HandleRestartButton();
                        }
                    },
                    ORDER + 2, "RESTART", 28.0f, ICON_REFRESH);
                panel.content = Ref<GameObject>(content);
                panel.panel = Ref<GameObject>(backdrop);
                panel.btnSoundOn = Ref<GameObject>(soundOn);
                panel.soundMixer = engine.Service<SoftwareMixer>();
                return root;
            }};
}

// Sound shows as an indicator only: the window has no sound switch of its own.
Template AudioWindow() {
    return {
        "AudioWindow", [](Engine& engine) -> GameObject& {
            GameObject& root = engine.CreateObject("AudioWindow");
            Animator& animator = root.AddComponent<Animator>();
            animator.states.push_back({"Open", WindowOpenClip()});
            animator.states.push_back({"Done", WindowCloseClip()});
            animator.triggers["isDone"] = "Done";
            WindowController& window = root.AddComponent<WindowController>();
            WindowController* self = &window;
            GameObject* backdrop = nullptr;
            GameObject& content = Frame(engine, root, "AUDIO", {420.0f, 560.0f}, backdrop);

            GameObject& soundRow = Element(engine, "SoundRow", content, {0.0f, 110.0f});
            Sprite(soundRow, ART_PANEL, {320.0f, 92.0f}, BUTTON_QUIET.WithAlpha(0.6f), ORDER + 2);
            GameObject& glyph = Element(engine, "SoundIcon", soundRow, {-118.0f, 0.0f});
            Sprite(glyph, ICON_SPEAKER, {48.0f, 48.0f}, TEXT_WHITE, ORDER + 3);
            Text(engine, "SoundLabel", soundRow, {-20.0f, 0.0f}, "SOUND", 30.0f, TEXT_WHITE,
                 ORDER + 3);
            Text(engine, "SoundOff", soundRow, {100.0f, 0.0f}, "OFF", 24.0f, TEXT_SOFT, ORDER + 3);
            GameObject& soundOn = Element(engine, "SoundOn", soundRow, {100.0f, 0.0f});
            Sprite(soundOn, ART_PILL, {92.0f, 44.0f}, BUTTON_GREEN, ORDER + 4);
            Text(engine, "SoundOnLabel", soundOn, {0.0f, 0.0f}, "ON", 24.0f, TEXT_WHITE, ORDER + 5);

            GameObject* musicOn = nullptr;
            SwitchRow(
                engine, content, "BtnMusic", {0.0f, 0.0f}, ICON_MUSIC, "MUSIC", "Music",
                [self] { self->Music(); }, musicOn);
            MakeButton(
                engine, "BtnRate", content, {0.0f, -110.0f}, {320.0f, 92.0f}, BUTTON_QUIET, "Rate",
                [self] { self->Rate(); }, ORDER + 2, "RATE US", 30.0f, ICON_STAR);
            MakeButton(
                engine, "BtnClose", content, {0.0f, -215.0f}, {220.0f, 80.0f}, BUTTON_FACE, "Close",
                [self] { self->Close(); }, ORDER + 2, "CLOSE", 32.0f);
            window.soundOnBtn = Ref<GameObject>(soundOn);
            window.musicOnBtn = Ref<GameObject>(musicOn);
            window.soundMixer = engine.Service<SoftwareMixer>();
            window.musicMixer = engine.Service<SoftwareMixer>();
            return root;
        }};
}

}  // namespace

void RegisterPanels(Engine& engine) {
    engine.RegisterResource("SettingsWindow", SettingsWindow());
    engine.RegisterResource("PauseWindow", PauseWindow());
    engine.RegisterResource("AudioWindow", AudioWindow());
}

}  // namespace qv
