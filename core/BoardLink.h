#pragma once
// The board evaluation as the game core sees it: the nine slots, the slot of
// the last accepted drop and the flag that hands the turn back. The board
// layer's DotManager is the one kind; the game core holds it through this
// face so that it needs no include from the layer above.
#include <vector>

#include "core/BoardModel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class DotController;
class GameObject;

class BoardLink : public Component {
public:
    /// The nine slot objects, by board index.
    std::vector<Ref<GameObject>> dots;
    /// The slot of the last accepted drop; written by drag and drop before the rings move.
    int dotIndex = 0;
    /// Set at the end of the clearing sequence; consumed by the game core.
    bool finishCheckAfterDestroy = false;

    /// The slot component of a board index; null when out of range or gone.
    DotController* Dot(int index) const;
    /// The board as it stands in the scene: the rings of every slot in placement order.
    /// The one reader of the board; the rules, the saver, the player and the state ask it.
    BoardModel Model() const;
};

}  // namespace qv
