#pragma once
// The pause panel: sound switch and continue, which resumes the game.
#include "ui/SoundPanel.h"

namespace qv {

class PauseController : public SoundPanel {
public:
    /// Its start takes the switch from the mixer before any press.
    PauseController() { soundStatus = 0; }

    /// Shows the main canvas, resumes the game and its music, then closes like the settings.
    void Continue();
};

}  // namespace qv
