#pragma once
// Stretches the sprite on its object over the main camera's whole view (with
// a margin for camera shake), so a backdrop covers every window shape.
#include "platform/engine/Component.h"

namespace qv {

class ViewFiller : public Component {
public:
    /// How much larger than the view the sprite is drawn.
    float margin = 1.1f;

protected:
    void Start() override { Fit(); }
    void Update() override { Fit(); }

private:
    void Fit();
};

}  // namespace qv
