/*
 * Carries out the settings panel's three actions: closing reuses the base panel's animated close,
 * while sharing and rating both use the AppListing address, which the share text receives as its
 * {0}.
 */
#include "ui/SettingsController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Language.h"
#include "platform/services/TextShare.h"
#include "platform/services/UrlOpener.h"
#include "ui/StoreLinks.h"

namespace qv {

void SettingsController::Close() {
    CloseAnimated();
}

void SettingsController::Share() {
    ShareText(GetEngine(), {Tr("Share 'Quorvel' via :"), Tr("Quorvel - Match 3 puzzle Game"),
                            TrFormat("You should try this ultimate match 3 game now! >> {0} <<",
                                     {AppListing()})});
}

void SettingsController::Review() {
    OpenURL(GetEngine(), AppListing());
}

}  // namespace qv
