#include "ui/SettingsController.h"

#include "platform/engine/Engine.h"
#include "platform/services/TextShare.h"
#include "platform/services/UrlOpener.h"
#include "ui/StoreLinks.h"

namespace qv {

void SettingsController::Close() {
    CloseAnimated();
}

void SettingsController::Share() {
    ShareText(GetEngine(),
              {"Share 'Quorvel' via :", "Quorvel - Match 3 puzzle Game",
               "You should try this ultimate match 3 game now! >> " + AppListing() + " <<"});
}

void SettingsController::Review() {
    OpenURL(GetEngine(), AppListing());
}

}  // namespace qv
