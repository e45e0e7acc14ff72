#pragma once
// The "No ads today" button of the settings panel: made on each settings
// panel that opens, and shown only while the rewarded queue holds a video
// that can play now and no day without ads is running; an offer that could
// only fail or overlap is worse than none. Its press opens the rewarded
// manager's offer alert. On a panel whose rows are a column it is a row of it.
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace qv {

class GameObject;

class NoAdsTodayOffer : public Component {
public:
    /// The button as the scene draws it; its operation calls Offer.
    Template button;
    /// Where it sits on a panel's content that has no column, canvas units.
    Vec2 position{0.0f, -345.0f};

    /// The button's operation: the rewarded manager's offer alert.
    static void Offer();

protected:
    void Update() override;

private:
    std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>> made_;
};

}  // namespace qv
