// The app resource template of the statistics panel ("StatsWindow"), opened
// from the main menu by the screen manager.
#include "assets/Art.h"
#include "assets/Icons.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "scenes/GameScene.h"
#include "scenes/ScreenKit.h"
#include "services/PlayStats.h"
#include "ui/StatsController.h"

namespace qv {

using namespace kit;

namespace {

constexpr int ORDER = ORDER_PANEL;
constexpr float ROW_STEP = 58.0f;

Template StatsWindow() {
    return {"StatsWindow", [](Engine& engine) -> GameObject& {
                GameObject& root = engine.CreateObject("StatsWindow");
                StatsController& panel = root.AddComponent<StatsController>();
                StatsController* self = &panel;
                GameObject& backdrop = Dim(engine, "Backdrop", root, 0.72f, ORDER);
                backdrop.AddComponent<InputBlocker>();
                GameObject& content = Element(engine, "Content", root, {0.0f, 0.0f});
                GameObject& card = Element(engine, "Card", content, {0.0f, 0.0f});
                Sprite(card, ART_CARD, {440.0f, 800.0f}, CARD, ORDER + 1);
                Text(engine, "Title", content, {0.0f, 338.0f}, "STATISTICS", 42.0f, TEXT_WHITE,
                     ORDER + 2);
                // As many rows as there are figures; the controller writes them on opening.
                const std::size_t count = StatsRows(PlayStats{}, 0).size();
                const float top = 250.0f;
                for (std::size_t i = 0; i < count; ++i) {
                    const float y = top - ROW_STEP * static_cast<float>(i);
                    const std::string name = "StatsRow" + std::to_string(i);
                    GameObject& row = Element(engine, name, content, {0.0f, y});
                    Sprite(row, ART_PANEL, {380.0f, 50.0f},
                           BUTTON_QUIET.WithAlpha(i % 2 == 0 ? 0.55f : 0.3f), ORDER + 2);
                    TextRenderer& label = Text(engine, name + "Label", row, {-170.0f, 0.0f}, "",
                                               24.0f, TEXT_SOFT, ORDER + 3);
                    label.anchor = TextAnchor::LEFT;
                    TextRenderer& value = Text(engine, name + "Value", row, {170.0f, 0.0f}, "",
                                               28.0f, TEXT_WHITE, ORDER + 3);
                    value.anchor = TextAnchor::RIGHT;
                    panel.labels.emplace_back(label);
                    panel.values.emplace_back(value);
                }
                MakeButton(
                    engine, "BtnClose", content, {0.0f, -330.0f}, {220.0f, 80.0f}, BUTTON_FACE,
                    "Close", [self] { self->Close(); }, ORDER + 2, "CLOSE", 32.0f);
                panel.content = Ref<GameObject>(content);
                panel.panel = Ref<GameObject>(backdrop);
                panel.soundMixer = engine.Service<SoftwareMixer>();
                return root;
            }};
}

}  // namespace

void RegisterStatsPanel(Engine& engine) {
    engine.RegisterResource("StatsWindow", StatsWindow());
}

}  // namespace qv
