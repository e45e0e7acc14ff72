// The app resource templates of the panels: "SettingsWindow", "PauseWindow"
// and the audio window ("AudioWindow") of the main menu. Each copy is a fresh
// build, placed by the screen manager under its canvas and above its siblings.
#include "ads/AdConsent.h"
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
#include "platform/ui/PanelColumn.h"
#include "scenes/GameScene.h"
#include "scenes/SceneAssets.h"
#include "scenes/ScreenKit.h"
#include "services/PlayerOptions.h"
#include "ui/LanguageRow.h"
#include "ui/OptionSwitch.h"
#include "ui/PauseController.h"
#include "ui/ScoresUrlEntry.h"
#include "ui/SettingsController.h"
#include "ui/UIManager.h"
#include "ui/WindowController.h"

namespace qv {

using namespace kit;

namespace {

constexpr int ORDER = ORDER_PANEL;

// The backdrop, which blocks what lies under the panel, and the card of its
// body with the title; the content's column lays the rows out on the card.
GameObject& Frame(Engine& engine, GameObject& root, const std::string& title,
                  GameObject*& backdrop) {
    backdrop = &Dim(engine, "Backdrop", root, 0.72f, ORDER);
    backdrop->AddComponent<InputBlocker>();
    GameObject& content = Element(engine, "Content", root, {0.0f, 0.0f});
    GameObject& card = Element(engine, "Card", content, {0.0f, 0.0f});
    Sprite(card, ART_CARD, {PANEL_WIDTH, 400.0f}, CARD, ORDER + 1);
    TextRenderer& heading =
        Text(engine, "Title", content, {0.0f, 0.0f}, title, PANEL_TITLE, TEXT_WHITE, ORDER + 2);
    PanelColumn& column = content.AddComponent<PanelColumn>();
    column.card = Ref<GameObject>(card);
    column.title = Ref<GameObject>(heading.Object());
    column.rowHeight = PANEL_ROW;
    column.lastHeight = PANEL_CLOSE_ROW;
    return content;
}

PanelColumn& ColumnOf(GameObject& content) {
    return *content.GetComponent<PanelColumn>();
}

// A plain row: a button with an icon and a label, as wide as the switches.
GameObject& ButtonRow(Engine& engine, GameObject& content, const std::string& name,
                      const char* icon, const std::string& label, const std::string& operation,
                      std::function<void()> onClick, Color face = BUTTON_QUIET) {
    GameObject& row =
        MakeButton(engine, name, content, {}, {PANEL_ROW_WIDTH, PANEL_ROW}, face, operation,
                   std::move(onClick), ORDER + 2, label, PANEL_LABEL, icon);
    ColumnOf(content).Add(row);
    return row;
}

// The closing row, always at the foot of the column.
GameObject& CloseRow(Engine& engine, GameObject& content, const std::string& name,
                     const std::string& label, const std::string& operation,
                     std::function<void()> onClick, const char* icon = nullptr) {
    GameObject& row =
        MakeButton(engine, name, content, {}, {PANEL_CLOSE_WIDTH, PANEL_CLOSE_ROW}, BUTTON_FACE,
                   operation, std::move(onClick), ORDER + 2, label, PANEL_LABEL, icon);
    PanelColumn& column = ColumnOf(content);
    column.last = Ref<GameObject>(row);
    column.Add(row);
    return row;
}

// A switch row: the button, its label, and an "ON" pill over an "OFF" text
// that shows when the pill is hidden.
GameObject& SwitchRow(Engine& engine, GameObject& content, const std::string& name,
                      const char* icon, const std::string& label, const std::string& operation,
                      std::function<void()> onClick, GameObject*& onIndicator) {
    GameObject& row = MakeButton(engine, name, content, {}, {PANEL_ROW_WIDTH, PANEL_ROW},
                                 BUTTON_QUIET, operation, std::move(onClick), ORDER + 2);
    const float half = PANEL_ROW_WIDTH * 0.5f;
    GameObject& glyph = Element(engine, name + "Icon", row, {-half + 36.0f, 0.0f});
    Sprite(glyph, icon, {44.0f, 44.0f}, TEXT_WHITE, ORDER + 3);
    // Left-aligned after the icon, so a long label ("Reduce motion") keeps the type size.
    TextRenderer& text = Text(engine, name + "Label", row, {-half + 70.0f, 0.0f}, label,
                              PANEL_LABEL, TEXT_WHITE, ORDER + 3);
    text.anchor = TextAnchor::LEFT;
    Text(engine, name + "Off", row, {half - 48.0f, 0.0f}, "OFF", PANEL_SMALL, TEXT_SOFT, ORDER + 3);
    GameObject& on = Element(engine, name + "On", row, {half - 48.0f, 0.0f});
    Sprite(on, ART_PILL, {76.0f, 42.0f}, BUTTON_GREEN, ORDER + 4);
    Text(engine, name + "OnLabel", on, {0.0f, 0.0f}, "ON", PANEL_SMALL, TEXT_WHITE, ORDER + 5);
    onIndicator = &on;
    ColumnOf(content).Add(row);
    return row;
}

// The language row: the button, its label, and the language in use by its own name at
// the right end, where the switches show ON and OFF.
GameObject& LanguageChoiceRow(Engine& engine, GameObject& content, std::function<void()> onClick) {
    GameObject& row =
        MakeButton(engine, "BtnLanguage", content, {}, {PANEL_ROW_WIDTH, PANEL_ROW}, BUTTON_QUIET,
                   "HandleLanguageButton", std::move(onClick), ORDER + 2);
    const float half = PANEL_ROW_WIDTH * 0.5f;
    GameObject& glyph = Element(engine, "BtnLanguageIcon", row, {-half + 36.0f, 0.0f});
    Sprite(glyph, ICON_GLOBE, {44.0f, 44.0f}, TEXT_WHITE, ORDER + 3);
    TextRenderer& text = Text(engine, "BtnLanguageLabel", row, {-half + 70.0f, 0.0f}, "Language",
                              PANEL_LABEL, TEXT_WHITE, ORDER + 3);
    text.anchor = TextAnchor::LEFT;
    TextRenderer& value =
        Text(engine, "BtnLanguageValue", row, {half - 20.0f, 0.0f},
             language::NativeName(language::Current()), PANEL_SMALL, TEXT_SOFT, ORDER + 3);
    value.anchor = TextAnchor::RIGHT;
    row.AddComponent<LanguageRow>().value = Ref<TextRenderer>(value);
    ColumnOf(content).Add(row);
    return row;
}

// Each row of a panel is one line below, in the order the column shows them;
// the closing row goes last whatever comes after it.
Template SettingsWindow() {
    return {"SettingsWindow", [](Engine& engine) -> GameObject& {
                GameObject& root = engine.CreateObject("SettingsWindow");
                SettingsController& panel = root.AddComponent<SettingsController>();
                SettingsController* self = &panel;
                GameObject* backdrop = nullptr;
                GameObject& content = Frame(engine, root, "SETTINGS", backdrop);
                GameObject* soundOn = nullptr;
                SwitchRow(
                    engine, content, "BtnSound", ICON_SPEAKER, "SOUND", "ToggleSound",
                    [self] { self->ToggleSound(); }, soundOn);
                // The player's comfort switches, each stored under its own key.
                Engine* owner = &engine;
                const auto comfort = [&](const std::string& name, const char* icon,
                                         const std::string& label, const std::string& operation,
                                         void (UIManager::*toggle)(),
                                         bool (PlayerOptions::*read)() const) {
                    GameObject* on = nullptr;
                    GameObject& row = SwitchRow(
                        engine, content, name, icon, label, operation,
                        [owner, toggle] {
                            if (auto* screens = owner->FindObjectOfType<UIManager>()) {
                                (screens->*toggle)();
                            }
                        },
                        on);
                    OptionSwitch& state = row.AddComponent<OptionSwitch>();
                    state.onIndicator = Ref<GameObject>(on);
                    state.read = read;
                    on->SetActive((PlayerOptions::Of(engine).*read)());
                };
                comfort("BtnSymbols", ART_RING_SYMBOLS[3], "Symbols", "HandleSymbolsButton",
                        &UIManager::HandleSymbolsButton, &PlayerOptions::Symbols);
                comfort("BtnReduceMotion", ICON_EYE, "Reduce motion", "HandleReduceMotionButton",
                        &UIManager::HandleReduceMotionButton, &PlayerOptions::ReduceMotion);
                LanguageChoiceRow(engine, content, [owner] {
                    if (auto* screens = owner->FindObjectOfType<UIManager>())
                        screens->HandleLanguageButton();
                });
                ButtonRow(engine, content, "BtnShareText", ICON_SHARE, "SHARE", "Share",
                          [self] { self->Share(); });
                ButtonRow(engine, content, "BtnRateUs", ICON_STAR, "RATE US", "Review",
                          [self] { self->Review(); });
                // The question about personalised ads, asked again; the answer is stored.
                ButtonRow(engine, content, "BtnAdChoices", ICON_EYE, "Ad choices", "AdChoices",
                          [owner] { AskAdConsent(*owner); });
                // Where the game's scores go beyond this machine: typed in, checked, kept.
                ButtonRow(engine, content, "BtnScoresUrl", ICON_LEADERBOARD, "Score service",
                          "ScoresUrl", [owner] { OpenScoresUrlEntry(*owner); });
                // Only where the platform can show the game on the whole screen.
                if (engine.Service<FullscreenSwitch>() != nullptr) {
                    ButtonRow(engine, content, "BtnFullscreen", ICON_FULLSCREEN, "FULLSCREEN",
                              "ToggleFullscreen", [owner] {
                                  if (auto* screen = owner->Service<FullscreenSwitch>())
                                      screen->Toggle();
                              });
                }
                // The "No ads today" offer joins the column above CLOSE while a video is ready.
                CloseRow(engine, content, "BtnClose", "CLOSE", "Close", [self] { self->Close(); });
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
                GameObject& content = Frame(engine, root, "PAUSED", backdrop);
                GameObject* soundOn = nullptr;
                SwitchRow(
                    engine, content, "BtnSound", ICON_SPEAKER, "SOUND", "ToggleSound",
                    [self] { self->ToggleSound(); }, soundOn);
                // Back to the main menu; the game waits there under CONTINUE.
                Engine* owner = &engine;
                ButtonRow(engine, content, "BtnRestart", nullptr, "MENU", "HandleRestartButton",
                          [owner] {
                              if (auto* screens = owner->FindObjectOfType<UIManager>()) {
                                  screens->HandleRestartButton();
                              }
                          });
                CloseRow(
                    engine, content, "BtnContinue", "CONTINUE", "Continue",
                    [self] { self->Continue(); }, ICON_PLAY);
                panel.content = Ref<GameObject>(content);
                panel.panel = Ref<GameObject>(backdrop);
                panel.btnSoundOn = Ref<GameObject>(soundOn);
                panel.soundMixer = engine.Service<SoftwareMixer>();
                return root;
            }};
}

// Sound shows as an indicator only: the window has no sound switch of its own.
Template AudioWindow() {
    return {"AudioWindow", [](Engine& engine) -> GameObject& {
                GameObject& root = engine.CreateObject("AudioWindow");
                Animator& animator = root.AddComponent<Animator>();
                animator.states.push_back({"Open", WindowOpenClip()});
                animator.states.push_back({"Done", WindowCloseClip()});
                animator.triggers["isDone"] = "Done";
                WindowController& window = root.AddComponent<WindowController>();
                WindowController* self = &window;
                GameObject* backdrop = nullptr;
                GameObject& content = Frame(engine, root, "AUDIO", backdrop);

                // Drawn as a switch row, dimmed, and deaf: it only shows the sound's state.
                GameObject* soundOn = nullptr;
                GameObject& soundRow = SwitchRow(engine, content, "SoundRow", ICON_SPEAKER, "SOUND",
                                                 "", nullptr, soundOn);
                soundRow.GetComponent<SpriteRenderer>()->color = BUTTON_QUIET.WithAlpha(0.6f);
                soundRow.GetComponent<Button>()->interactable = false;
                GameObject* musicOn = nullptr;
                SwitchRow(
                    engine, content, "BtnMusic", ICON_MUSIC, "MUSIC", "Music",
                    [self] { self->Music(); }, musicOn);
                ButtonRow(engine, content, "BtnRate", ICON_STAR, "RATE US", "Rate",
                          [self] { self->Rate(); });
                CloseRow(engine, content, "BtnClose", "CLOSE", "Close", [self] { self->Close(); });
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
