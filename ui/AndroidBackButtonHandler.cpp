#include "ui/AndroidBackButtonHandler.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "ui/UIManager.h"

namespace qv {

namespace {

bool Within(const GameObject& object, const GameObject* ancestor) {
    for (const GameObject* o = &object; ancestor != nullptr && o != nullptr; o = o->Parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

}  // namespace

void AndroidBackButtonHandler::Update() {
    Engine& engine = GetEngine();
    if (!engine.Input().backReleased) return;
    // An open alert answers the key itself (with its last button).
    if (alerts::AnyOpen(engine)) return;
    const std::vector<Button*> reachable = ButtonInput::ReachableButtons(engine);
    for (Button* button : reachable) {
        if (button->operation == adCloseOperation && button->onClick) {
            button->onClick();
            return;
        }
    }
    // An advertisement whose close is not live yet keeps the key, as it keeps every press.
    if (alerts::holdWhile && alerts::holdWhile(engine)) return;
    const UIManager* screens = engine.FindObjectOfType<UIManager>();
    const GameObject* menu = screens ? screens->mainMenu.Get() : nullptr;
    for (Button* button : reachable) {
        const bool closes = std::find(closeOperations.begin(), closeOperations.end(),
                                      button->operation) != closeOperations.end();
        if (closes && button->onClick && !Within(button->Object(), menu)) {
            button->onClick();
            return;
        }
    }
    Alert* alert = alerts::Show(engine, title, message, yesButton, noButton, 1);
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
