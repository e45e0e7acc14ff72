#include "board/CameraController.h"

#include "platform/engine/Engine.h"

namespace qv {

void CameraController::Start() {
    originalPos = Object().LocalPosition();
}

void CameraController::ShakeCamera() {
    StartSequence(Shake());
}

Sequence CameraController::Shake() {
    Engine& engine = GetEngine();
    currentShakeDuration_ = shakeDuration;
    // Several shakes share the remaining time; each restores the rest position at the end.
    for (;;) {
        if (currentShakeDuration_ <= 0.0f) {
            Object().SetLocalPosition(originalPos);
            co_return;
        }
        Object().SetLocalPosition(originalPos + engine.random.InsideUnitSphere() * shakeAmount);
        currentShakeDuration_ -= engine.time.deltaTime * decreaseFactor;
        co_await NextFrame();
    }
}

}  // namespace qv
