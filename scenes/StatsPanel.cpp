// The app resource template of the statistics panel ("StatsWindow"), opened
// from the main menu by the screen manager.
#include "assets/Art.h"
#include "assets/Icons.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelColumn.h"
#include "scenes/GameScene.h"
#include "scenes/ScreenKit.h"
#include "services/PlayStats.h"
#include "ui/StatsController.h"

namespace qv {

using namespace kit;

namespace {

// Base of the panel's layers: the backdrop sits at ORDER, the card at +1, the title, row plates
// and close button at +2, and the row texts at +3, so each text stays above its plate.
constexpr int ORDER = ORDER_PANEL;
// Distance from one row's top to the next; with rows 50 high it leaves a gap of 58 - 50 = 8.
constexpr float ROW_STEP = 58.0f;
constexpr float ROW_HEIGHT = 50.0f;

// Pairs the resource name with a builder; nothing is created until the builder is called with an
// engine.
Template StatsWindow() {
    return {"StatsWindow", [](Engine& engine) -> GameObject& {
                GameObject& root = engine.CreateObject("StatsWindow");
                StatsController& panel = root.AddComponent<StatsController>();
                // The close callback runs after this builder has returned, so it captures a copy
                // of this pointer and relies on the controller still existing when the button is
                // pressed.
                StatsController* self = &panel;
                GameObject& backdrop = Dim(engine, "Backdrop", root, 0.72f, ORDER);
                backdrop.AddComponent<InputBlocker>();
                // The panels' one look: their card, title and closing row, and a column
                // that keeps the rows in order and the card their height.
                GameObject& content = Element(engine, "Content", root, {0.0f, 0.0f});
                GameObject& card = Element(engine, "Card", content, {0.0f, 0.0f});
                Sprite(card, ART_CARD, {PANEL_WIDTH, 400.0f}, CARD, ORDER + 1);
                TextRenderer& heading = Text(engine, "Title", content, {0.0f, 0.0f}, "STATISTICS",
                                             PANEL_TITLE, TEXT_WHITE, ORDER + 2);
                PanelColumn& column = content.AddComponent<PanelColumn>();
                column.card = Ref<GameObject>(card);
                column.title = Ref<GameObject>(heading.Object());
                column.rowHeight = ROW_HEIGHT;
                column.gap = ROW_STEP - ROW_HEIGHT;
                column.lastHeight = PANEL_CLOSE_ROW;
                // As many rows as there are figures; the controller writes them on opening.
                const std::size_t count = StatsRows(PlayStats{}, 0).size();
                // Row plates reach 20 beyond PANEL_ROW_WIDTH on each side. The texts are set in by
                // the same 20, so they start and end at plus and minus half of PANEL_ROW_WIDTH.
                const float half = PANEL_ROW_WIDTH * 0.5f + 20.0f;
                // The count comes from StatsRows run on empty stats, so it fits only while
                // StatsRows gives the same number of rows for real figures.
                for (std::size_t i = 0; i < count; ++i) {
                    const std::string name = "StatsRow" + std::to_string(i);
                    GameObject& row = Element(engine, name, content, {0.0f, 0.0f});
                    Sprite(row, ART_PANEL, {half * 2.0f, ROW_HEIGHT},
                           BUTTON_QUIET.WithAlpha(i % 2 == 0 ? 0.55f : 0.3f), ORDER + 2);
                    TextRenderer& label = Text(engine, name + "Label", row, {-half + 20.0f, 0.0f},
                                               "", PANEL_SMALL, TEXT_SOFT, ORDER + 3);
                    label.anchor = TextAnchor::LEFT;
                    TextRenderer& value = Text(engine, name + "Value", row, {half - 20.0f, 0.0f},
                                               "", PANEL_LABEL, TEXT_WHITE, ORDER + 3);
                    value.anchor = TextAnchor::RIGHT;
                    // Pushed in pairs, so labels[i] and values[i] belong to the same row.
                    panel.labels.emplace_back(label);
                    panel.values.emplace_back(value);
                    column.Add(row);
                }
                GameObject& close = MakeButton(
                    engine, "BtnClose", content, {}, {PANEL_CLOSE_WIDTH, PANEL_CLOSE_ROW},
                    BUTTON_FACE, "Close", [self] { self->Close(); }, ORDER + 2, "CLOSE",
                    PANEL_LABEL);
                // The closing row is named as the column's last because it has its own height
                // (lastHeight), and it is added after the rows to keep its place below them.
                column.last = Ref<GameObject>(close);
                column.Add(close);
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
