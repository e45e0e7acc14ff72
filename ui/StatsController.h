#pragma once
// The statistics panel: one row per figure, label on the left, value on the
// right, filled from the store when the panel opens; close as the settings do.
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "ui/SoundPanel.h"

namespace qv {

class TextRenderer;
struct PlayStats;

/// One figure of the panel as the player reads it.
struct StatsRow {
    std::string label;
    std::string value;
};

/// The panel's rows, in the order shown: games, average and best score, best combo,
/// rings, coins earned and spent, the daily streak and the best streak.
std::vector<StatsRow> StatsRows(const PlayStats& stats, int dailyStreak);

class StatsController : public SoundPanel {
public:
    /// The rows' label and value texts, as many as StatsRows gives.
    std::vector<Ref<TextRenderer>> labels;
    std::vector<Ref<TextRenderer>> values;

    /// Slides out and fades, asks for the banner again, removes the panel 0.5 s later.
    void Close();

protected:
    void Start() override;
};

}  // namespace qv
