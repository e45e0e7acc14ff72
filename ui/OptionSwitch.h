#pragma once
// The label of an on/off switch of the player's options ("Symbols: On"),
// kept current every frame so it tells the truth however the option changed.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class PlayerOptions;
class TextRenderer;

class OptionSwitch : public Component {
public:
    /// The text shown before the state ("Symbols").
    std::string title;
    Ref<TextRenderer> label;
    /// Which option the switch shows.
    bool (PlayerOptions::*read)() const = nullptr;

protected:
    void Update() override;
};

}  // namespace qv
