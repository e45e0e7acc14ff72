/*
 * Registers a settings window whose build function adds two option switches, either to the panel
 * of a template registered earlier or to a plain panel made here. RegisterSettingsSwitches looks
 * up the earlier template when it is called, so a scene's own panel has to be registered before
 * that. At build time the panel is made first, then the UIManager is looked up and
 * AddComfortSwitches hangs the switches on the panel. Clicks go to the UIManager, while the value
 * to read is given to each OptionSwitch as a PlayerOptions getter.
 */
#include "scenes/SettingsSwitches.h"

#include <functional>
#include <string>

#include "assets/Art.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "services/PlayerOptions.h"
#include "ui/OptionSwitch.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

constexpr const char* SETTINGS_WINDOW = "SettingsWindow";
// Base of the window's layers: the dim lies at 600, the panel face at 601, title and button faces
// at 602, and button labels at 603.
constexpr int ORDER_PANEL = 600;
const Color TEXT_WHITE = ColorFromHex(0xF4F7FB);
const Color SWITCH_FACE = ColorFromHex(0x2D6CDF);

GameObject& Element(Engine& engine, const std::string& name, GameObject& parent, Vec2 at) {
    GameObject& o = engine.CreateObject(name, &parent);
    o.SetLocalPosition({at.x, at.y, 0.0f});
    return o;
}

// Sits at the parent's origin, so text that belongs elsewhere needs a parent placed there.
TextRenderer& Label(Engine& engine, const std::string& name, GameObject& parent,
                    const std::string& value, float height, int order) {
    TextRenderer& text = Element(engine, name, parent, {0.0f, 0.0f}).AddComponent<TextRenderer>();
    text.text = value;
    text.height = height;
    text.color = TEXT_WHITE;
    text.order = order;
    return text;
}

GameObject& Face(Engine& engine, const std::string& name, GameObject& parent, Vec2 at, Vec2 size,
                 Color color, int order, const char* texture = ART_PANEL) {
    GameObject& o = Element(engine, name, parent, at);
    SpriteRenderer& sprite = o.AddComponent<SpriteRenderer>();
    sprite.texture = texture;
    sprite.size = size;
    sprite.color = color;
    sprite.order = order;
    return o;
}

// Reading and changing are kept apart: read is a const getter stored in the OptionSwitch, and
// toggle runs from the button, so this function never sets the option itself.
GameObject& Switch(Engine& engine, const std::string& name, GameObject& parent, Vec2 at,
                   const std::string& title, bool (PlayerOptions::*read)() const,
                   const std::string& operation, std::function<void()> toggle) {
    GameObject& o = Face(engine, name, parent, at, {360.0f, 84.0f}, SWITCH_FACE, ORDER_PANEL + 2);
    Button& button = o.AddComponent<Button>();
    button.size = {360.0f, 84.0f};
    button.Bind(operation, std::move(toggle));
    OptionSwitch& state = o.AddComponent<OptionSwitch>();
    state.title = title;
    state.read = read;
    // The component keeps a Ref to the label, which already shows the bare title.
    state.label =
        Ref<TextRenderer>(Label(engine, name + "Label", o, title, 34.0f, ORDER_PANEL + 3));
    return o;
}

// A panel of our own when the scene has none: a dimmed backdrop that takes the pointer,
// a title, and a button that closes it.
GameObject& PlainSettingsPanel(Engine& engine) {
    GameObject& panel = engine.CreateObject(SETTINGS_WINDOW);
    Face(engine, "SettingsDim", panel, {0.0f, 0.0f}, {4000.0f, 2000.0f},
         Color{0.02f, 0.04f, 0.09f, 0.7f}, ORDER_PANEL, ART_WHITE)
        .AddComponent<InputBlocker>();
    // A plain face: the button art stretched this far would bulge at its sides.
    Face(engine, "SettingsFace", panel, {0.0f, 0.0f}, {440.0f, 430.0f}, ColorFromHex(0x1B2B44),
         ORDER_PANEL + 1, ART_WHITE);
    // An empty element that carries the title's position, since Label takes none.
    Element(engine, "SettingsTitle", panel, {0.0f, 150.0f});
    Label(engine, "TxtSettings", *panel.FindChild("SettingsTitle"), "SETTINGS", 48.0f,
          ORDER_PANEL + 2);
    GameObject& close = Face(engine, "BtnCloseSettings", panel, {0.0f, -160.0f}, {220.0f, 76.0f},
                             ColorFromHex(0xF2994A), ORDER_PANEL + 2);
    Button& button = close.AddComponent<Button>();
    button.size = {220.0f, 76.0f};
    // The click handler holds a Ref and tests it, so a panel that is already gone is not removed
    // twice. The engine is captured by reference and must outlive the button.
    const Ref<GameObject> self(panel);
    button.Bind("CloseSettings", [self, &engine] {
        if (self) engine.Remove(*self.Get());
    });
    Label(engine, "BtnCloseSettingsLabel", close, "CLOSE", 34.0f, ORDER_PANEL + 3);
    return panel;
}

}  // namespace

void AddComfortSwitches(Engine& engine, GameObject& parent, Vec2 at, UIManager& screens) {
    // The handlers keep this bare pointer, so the UIManager has to live as long as the switches
    // do.
    UIManager* ui = &screens;
    Switch(engine, "BtnSymbols", parent, at, "Symbols", &PlayerOptions::Symbols,
           "HandleSymbolsButton", [ui] { ui->HandleSymbolsButton(); });
    // Rows are 84 high, so a step of 100 leaves a gap of 16 between the two switches.
    Switch(engine, "BtnReduceMotion", parent, {at.x, at.y - 100.0f}, "Reduce motion",
           &PlayerOptions::ReduceMotion, "HandleReduceMotionButton",
           [ui] { ui->HandleReduceMotionButton(); });
}

void RegisterSettingsSwitches(Engine& engine) {
    const Template* existing = engine.LoadResource(SETTINGS_WINDOW);
    // The template is copied before the same name is registered again, so the build function does
    // not depend on the entry it replaces. Call this once per registered panel: a second call
    // would take this template as its base and add the switches twice.
    const Template base = existing != nullptr ? *existing : Template{};
    engine.RegisterResource(
        SETTINGS_WINDOW,
        Template{SETTINGS_WINDOW, [base](Engine& e) -> GameObject& {
                     // An empty base tests false and selects the plain panel.
                     GameObject& panel = base ? base.build(e) : PlainSettingsPanel(e);
                     // Without a UIManager the panel is still returned, just without switches. On
                     // the plain panel they sit at y = 60 and -40, between the title at 150 and
                     // the close button at -160; on a scene's panel, at -230 and -330.
                     if (UIManager* screens = e.FindObjectOfType<UIManager>()) {
                         // Below the content a panel of the scene already has.
                         AddComfortSwitches(e, panel, {0.0f, base ? -230.0f : 60.0f}, *screens);
                     }
                     return panel;
                 }});
}

}  // namespace qv
