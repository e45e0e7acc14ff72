#include "board/CameraController.h"

#include "platform/engine/Engine.h"
#include "services/PlayerOptions.h"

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
        // With reduced motion the shake still runs its course and draws its numbers, so the
        // random sets that follow are the same ones; only the camera stays put.
        const Vec3 offset = engine.random.InsideUnitSphere() * shakeAmount;
        if (!PlayerOptions::Of(engine).ReduceMotion())
            Object().SetLocalPosition(originalPos + offset);
        currentShakeDuration_ -= engine.time.deltaTime * decreaseFactor;
        co_await NextFrame();
    }
}

}  // namespace qv
