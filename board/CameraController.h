#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {

/// Shakes the camera's object about its rest position.
class CameraController : public Component {
public:
    /// Shake time given to each shake, in the units decreaseFactor consumes.
    float shakeDuration = 0.1f;
    /// Radius of the random offset, world units.
    float shakeAmount = 0.2f;
    /// The remaining shake time falls by this times the frame time each frame.
    float decreaseFactor = 0.3f;
    /// Rest position: the camera's local position when the component starts.
    Vec3 originalPos;

    /// Starts a shake; a shake under way restarts its shared remaining time.
    void ShakeCamera();
    Sequence Shake();
    float CurrentShakeDuration() const { return currentShakeDuration_; }

protected:
    void Start() override;

private:
    float currentShakeDuration_ = 0.0f;
};

}  // namespace qv
