#pragma once
// The settings panel: sound switch, text share, rating link, close.
#include "ui/SoundPanel.h"

namespace qv {

class SettingsController : public SoundPanel {
public:
    SettingsController() { soundStatus = 1; }

    /// Slides out and fades, asks for the banner again, removes the panel 0.5 s later.
    void Close();
    /// Shares the game's store listing as a text.
    void Share();
    /// Opens this app's store listing.
    void Review();
};

}  // namespace qv
