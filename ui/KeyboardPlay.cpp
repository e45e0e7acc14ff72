#include "ui/KeyboardPlay.h"

#include <algorithm>
#include <functional>

#include "board/DotManager.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonFocus.h"
#include "ui/UIManager.h"

namespace qv {

namespace {
bool Shown(const Ref<GameObject>& object) {
    return object && object->ActiveInHierarchy();
}
}  // namespace

void KeyboardPlay::Start() {
    Place();
}

bool KeyboardPlay::InPlay() const {
    if (!gameManager || gameManager->gameOver) return false;
    if (gameManager->GetGameState() != GameState::Playing) return false;
    if (uIManager && Shown(uIManager->mainMenu)) return false;
    // Where a panel or an alert would take a press at home, the keys do not play either.
    const Engine& engine = GetEngine();
    const Camera* camera = engine.MainCamera();
    if (camera == nullptr) return false;
    const Vec2 home = gameManager->FirstRandomPointPosition();
    return !ButtonInput::InterfaceTakesPointer(
        engine, camera->WorldToScreenPoint({home.x, home.y, 0.0f}).XY());
}

void KeyboardPlay::Move(int rows, int cols) {
    // The edges hold: a board of nine has no wrap-around a player would expect.
    row_ = std::clamp(row_ + rows, 0, 2);
    col_ = std::clamp(col_ + cols, 0, 2);
}

const GameObject* KeyboardPlay::Target(bool& visible) const {
    const GameObject* slot = nullptr;
    if (dotManager && static_cast<std::size_t>(Slot()) < dotManager->dots.size()) {
        slot = dotManager->dots[static_cast<std::size_t>(Slot())].Get();
    }
    visible = shown_ && slot != nullptr && InPlay();
    return slot;
}

double KeyboardPlay::SecondsUntilDue() const {
    const GameObject* highlight = cursor.Get();
    if (highlight == nullptr) return NEVER_DUE;
    bool visible = false;
    const GameObject* slot = Target(visible);
    if (highlight->ActiveSelf() != visible) return 0.0;
    return visible && highlight->Position().XY() != slot->Position().XY() ? 0.0 : NEVER_DUE;
}

void KeyboardPlay::Place() {
    GameObject* highlight = cursor.Get();
    if (highlight == nullptr) return;
    bool visible = false;
    const GameObject* slot = Target(visible);
    if (highlight->ActiveSelf() != visible) highlight->SetActive(visible);
    if (visible) highlight->SetPosition(AtDepthZero(slot->Position().XY()));
}

void KeyboardPlay::Update() {
    Engine& engine = GetEngine();
    const InputState& input = engine.Input();
    if (input.pointerPressed) shown_ = false;
    // Keys that walked or pressed the buttons (an alert's, a panel's) play nothing more.
    if (ButtonFocus::TookKeys(engine)) {
        Place();
        return;
    }
    // P toggles: with the pause panel open it is that panel's CONTINUE.
    if (input.KeyPressed(Key::P) && engine.FindWithTag("PauseWindow") != nullptr &&
        !alerts::AnyOpen(engine)) {
        for (Button* button : ButtonInput::ReachableButtons(engine)) {
            if (button->operation == "Continue" && button->onClick) {
                const std::function<void()> click = button->onClick;
                click();
                break;
            }
        }
        Place();
        return;
    }
    // A button the keyboard has ringed takes Enter and Space instead of the board.
    const bool buttonTakes = ButtonFocus::Takes(engine);
    // Tab is the buttons' key, not the board's.
    const std::uint32_t boardKeys = input.keysPressed & ~static_cast<std::uint32_t>(Key::TAB);
    if (boardKeys != 0 && InPlay()) {
        shown_ = true;
        const bool paused = gameManager->isPaused;
        if (!paused) {
            if (input.KeyPressed(Key::LEFT)) Move(0, -1);
            if (input.KeyPressed(Key::RIGHT)) Move(0, 1);
            if (input.KeyPressed(Key::UP)) Move(-1, 0);
            if (input.KeyPressed(Key::DOWN)) Move(1, 0);
        }
        if (!paused && !buttonTakes &&
            (input.KeyPressed(Key::ENTER) || input.KeyPressed(Key::SPACE)) && dotManager) {
            if (const GameObject* slot = dotManager->dots[static_cast<std::size_t>(Slot())].Get()) {
                gameManager->ReleaseAt(slot->Position().XY());
            }
        }
        // The keys stand for buttons, so they work only where those buttons are shown.
        if (!paused && input.KeyPressed(Key::C) && uIManager && Shown(uIManager->btnChangeRing)) {
            uIManager->HandleChangeRingButton();
        }
        // A scene without a pause button still pauses: the key is the player's only way then.
        if (!paused && input.KeyPressed(Key::P) && uIManager &&
            (!uIManager->btnPause || Shown(uIManager->btnPause))) {
            uIManager->HandlePauseButton();
        }
    }
    Place();
}

}  // namespace qv
