#pragma once
// Shows the "No ads today" button only while the rewarded queue holds a video
// that can play now: an offer that could only fail is worse than none. The
// component sits on the panel, above the button it shows and hides.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class GameObject;

class NoAdsTodayOffer : public Component {
public:
    Ref<GameObject> button;

    /// The button's operation: the rewarded manager's offer alert.
    static void Offer();

protected:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace qv
