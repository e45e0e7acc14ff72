#pragma once
// What the screens ask of the outside services, answered by the ones this
// program has: the game services behind the engine's GameServices, and the
// screenshot sharer's capture. It sits on the screen manager's object and
// looks them up at each call, since the sharer and the services outlive the
// scene while the screens do not.
#include "platform/engine/Component.h"
#include "ui/GameServicesAccess.h"
#include "ui/ScreenshotAccess.h"

namespace qv {

class OutsideServicesLink : public Component, public GameServicesAccess, public ScreenshotAccess {
public:
    bool IsInitialized() const override;
    void Initialize() override;
    void ShowLeaderboardUI() override;

    const CapturedScreenshot* Captured() const override;
    void ShareScreenshot() override;

private:
    mutable CapturedScreenshot captured_;
};

}  // namespace qv
