#pragma once
// While a full-screen advertisement shows, the game is paused (no drags, no
// turn handshake) and silent; both come back as they were when it closes.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace qv {

class GameManager;

class AdOverlayGuard : public Component {
public:
    /// True while the guard holds the game paused and silent.
    bool Holding() const { return holding_; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Hold();
    void Release();

    bool holding_ = false;
    bool pausedByUs_ = false;
    bool mutedByUs_ = false;
    Ref<GameManager> game_;
};

}  // namespace qv
