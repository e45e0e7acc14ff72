#pragma once
// A line of text anchored at its object, drawn through the main camera.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace qv {

enum class TextAnchor { LEFT, CENTER, RIGHT };

class TextRenderer : public Component {
public:
    std::string text;
    /// Line height at scale 1, world units.
    float height = 0.5f;
    Color color;
    TextAnchor anchor = TextAnchor::CENTER;
    int order = 100;
};

}  // namespace qv
