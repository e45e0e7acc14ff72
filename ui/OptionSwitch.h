#pragma once
// The state shown on a switch of the player's options: its "on" mark is shown
// while the option is on, kept current every frame so it tells the truth
// however the option changed.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class PlayerOptions;
class GameObject;

class OptionSwitch : public Component {
public:
    /// Shown while the option is on.
    Ref<GameObject> onIndicator;
    /// Which option the switch shows.
    bool (PlayerOptions::*read)() const = nullptr;

    /// At once while the mark does not show the option yet.
    double SecondsUntilDue() const override;

protected:
    void Update() override;
};

}  // namespace qv
