/*
 * Turns the stored play figures into label and value pairs and writes them into the panel's texts
 * once, when the panel starts. StatsRows only formats what it is given; Start reads the store,
 * asks for today's streak and matches row i to labels[i] and values[i]. Later changes in the store
 * do not reach an open panel.
 */
#include "ui/StatsController.h"

#include "platform/engine/Engine.h"
#include "platform/render/TextRenderer.h"
#include "services/DailyPuzzle.h"
#include "services/PlayStats.h"
#include "services/StoredSettings.h"

namespace qv {

std::vector<StatsRow> StatsRows(const PlayStats& stats, int dailyStreak) {
    const auto n = [](int value) { return std::to_string(value); };
    return {
        {"Games played", n(stats.gamesPlayed)},   {"Average score", n(stats.AverageScore())},
        {"Best score", n(stats.bestScore)},       {"Best combo", n(stats.bestCombo)},
        {"Rings cleared", n(stats.ringsCleared)}, {"Coins earned", n(stats.coinsEarned)},
        {"Coins spent", n(stats.coinsSpent)},     {"Daily streak", n(dailyStreak)},
        {"Best streak", n(stats.bestStreak)},
    };
}

void StatsController::Start() {
    SoundPanel::Start();
    Engine& engine = GetEngine();
    KeyValueStore& store = StoredSettings(engine);
    const std::vector<StatsRow> rows =
        StatsRows(PlayStats::Read(store), DailyPuzzle(store).Streak(DailyPuzzle::Today(engine)));
    // A text that is missing or empty is skipped, so with nine rows and eight labels the ninth
    // label is left out without an error.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < labels.size() && labels[i]) labels[i]->Translate(rows[i].label);
        if (i < values.size() && values[i]) values[i]->text = rows[i].value;
    }
}

void StatsController::Close() {
    CloseAnimated();
}

}  // namespace qv
