#pragma once
// The very first game shows how to play: a pointer glides from the holder to
// a slot that takes the waiting set, again and again, until the player's
// first accepted drop. Then "FirstGameHintDone" is stored and the hint never
// comes back. With reduced motion the pointer stands still halfway, aimed at
// the slot.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/StaticEvent.h"

namespace qv {

class DotManager;
class GameManager;
class GameObject;
class SpriteRenderer;

class FirstGameHint : public Component {
public:
    Ref<GameManager> gameManager;
    Ref<DotManager> dotManager;
    /// The pointer sprite; drawn pointing up at rotation 0.
    Ref<GameObject> pointer;
    /// What a coin buys, shown beside the coin counter while the pointer shows; may be empty.
    Ref<GameObject> note;
    /// Seconds of one glide from the holder to the slot, then a rest of restTime.
    float glideTime = 1.1f;
    float restTime = 0.5f;

    /// The slot the hint points at now; -1 while it is hidden.
    int Target() const { return target_; }
    bool Done() const { return done_; }
    /// Every frame while the pointer glides, or while it is to be shown or hidden.
    double SecondsUntilDue() const override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int ChooseTarget() const;
    bool Waiting() const;
    void Hide();

    Connection dropped_;
    int target_ = -1;
    float clock_ = 0.0f;
    bool done_ = false;
};

}  // namespace qv
