/*
 * Ends a pause: shows the main canvas, clears the game's pause flag, resumes the screens and then
 * closes the panel.
 */
#include "ui/PauseController.h"

#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "services/SoundManager.h"
#include "ui/UIManager.h"

namespace qv {

void PauseController::Continue() {
    Engine& engine = GetEngine();
    if (UIManager* screens = engine.FindObjectOfType<UIManager>()) {
        if (screens->mainCanvas) screens->mainCanvas->SetActive(true);
    }
    if (UIManager* screens = engine.FindObjectOfType<UIManager>()) {
        // Cleared before ResumeAfterPause, which therefore runs with the game no longer marked
        // paused.
        if (screens->gameManager) screens->gameManager->isPaused = false;
        screens->ResumeAfterPause();
    }
    CloseAnimated();
}

}  // namespace qv
