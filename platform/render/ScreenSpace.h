#pragma once
// A component whose subtree is laid out in screen pixels instead of world
// units. The draw step asks it where each element of the subtree lands; the
// interface layer above (platform/ui) provides the one kind, the canvas.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {

class GameObject;

class ScreenSpace : public Component {
public:
    /// Screen pixels per layout unit.
    virtual float Scale() const = 0;
    /// Screen point of an element of the subtree (origin bottom-left).
    virtual Vec2 ScreenPointOf(const GameObject& element) const = 0;
};

}  // namespace qv
