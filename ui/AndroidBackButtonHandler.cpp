#include "ui/AndroidBackButtonHandler.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"

namespace qv {

void AndroidBackButtonHandler::Update() {
    Engine& engine = GetEngine();
    if (!engine.Input().backReleased) return;
    // An open alert answers the key itself (with its last button).
    if (alerts::AnyOpen(engine)) return;
    for (Button* button : ButtonInput::ReachableButtons(engine)) {
        const bool closes = std::find(closeOperations.begin(), closeOperations.end(),
                                      button->operation) != closeOperations.end();
        if (closes && button->onClick) {
            button->onClick();
            return;
        }
    }
    Alert* alert = alerts::Show(engine, title, message, yesButton, noButton);
    if (alert == nullptr) return;
    Engine* owner = &engine;
    alert->OnComplete([owner](int index) { OnExitAnswered(*owner, index); });
}

void AndroidBackButtonHandler::OnExitAnswered(Engine& engine, int index) {
    if (index != 0) return;
    // Every stored value is committed as it is set; the backend ends its loop after this frame.
    engine.log.Debug("back key: quitting");
    engine.quitRequested = true;
}

}  // namespace qv
