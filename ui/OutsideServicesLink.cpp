/*
 * Forwards the screens' requests to the engine's game services and to the screenshot sharer,
 * looking up the target on each call. When the target is absent, a request does nothing and a
 * query answers false or null.
 */
#include "ui/OutsideServicesLink.h"

#include "platform/engine/Engine.h"
#include "platform/services/GameServices.h"
#include "ui/ScreenshotSharer.h"

namespace qv {

bool OutsideServicesLink::IsInitialized() const {
    const GameServices* services = GetEngine().Service<GameServices>();
    return services != nullptr && services->SignedIn();
}

void OutsideServicesLink::Initialize() {
    if (GameServices* services = GetEngine().Service<GameServices>()) services->Authenticate();
}

void OutsideServicesLink::ShowLeaderboardUI() {
    if (GameServices* services = GetEngine().Service<GameServices>()) services->ShowLeaderboardUI();
}

const CapturedScreenshot* OutsideServicesLink::Captured() const {
    const ScreenshotSharer* sharer = ScreenshotSharer::Instance();
    if (sharer == nullptr || !sharer->capturedScreenshot) return nullptr;
    // The caller gets a pointer to this member, so the next call rewrites what it sees, and it
    // must not outlive this component.
    captured_ = {ScreenshotSharer::CAPTURED_TEXTURE, sharer->capturedScreenshot->width,
                 sharer->capturedScreenshot->height};
    return &captured_;
}

void OutsideServicesLink::ShareScreenshot() {
    if (ScreenshotSharer* sharer = ScreenshotSharer::Instance()) sharer->ShareScreenshot();
}

}  // namespace qv
