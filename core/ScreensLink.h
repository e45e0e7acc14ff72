#pragma once
// The screen manager as the game core and the board see it: the first-load
// flag, the combo text that anchors the combo burst, and the two calls they
// make into the screens. The interface layer's UIManager is the one kind;
// the lower layers hold it through this face so that they need no include
// from the layer above.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class TextRenderer;

class ScreensLink : public Component {
public:
    /// True from program start until a screen manager first starts; never set again.
    static inline bool firstLoad = true;

    /// "x" and the combo; also anchors the combo burst.
    Ref<TextRenderer> txtCombo;

    /// Once per turn: offers the change-ring button, or the watch-ad button when no coins are left.
    virtual void CheckAndShowWatchAdOption() = 0;
    /// Shows the "combo x" banner for the given seconds.
    virtual void ShowComboText(float waitTime) = 0;
};

}  // namespace qv
