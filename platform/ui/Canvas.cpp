#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace qv {

float Canvas::Scale() const {
    const Engine& engine = GetEngine();
    if (referenceWidth <= 0.0f || referenceHeight <= 0.0f) return 1.0f;
    // The whole design stays on screen: a narrow screen scales by its width.
    return std::min(static_cast<float>(engine.screenWidth) / referenceWidth,
                    static_cast<float>(engine.screenHeight) / referenceHeight);
}

Vec2 Canvas::ToScreen(Vec2 canvasPoint) const {
    const Engine& engine = GetEngine();
    const Vec2 centre{static_cast<float>(engine.screenWidth) * 0.5f,
                      static_cast<float>(engine.screenHeight) * 0.5f};
    return centre + canvasPoint * Scale();
}

Vec2 Canvas::FromScreen(Vec2 screen) const {
    const Engine& engine = GetEngine();
    const Vec2 centre{static_cast<float>(engine.screenWidth) * 0.5f,
                      static_cast<float>(engine.screenHeight) * 0.5f};
    const float scale = Scale();
    return scale > 0.0f ? (screen - centre) * (1.0f / scale) : Vec2{};
}

Vec2 Canvas::CanvasPointOf(const GameObject& element) const {
    Vec2 sum;
    for (const GameObject* o = &element; o != nullptr && o != &Object(); o = o->Parent()) {
        sum = sum + o->LocalPosition().XY();
    }
    return sum;
}

Canvas* Canvas::Of(const GameObject& element) {
    for (const GameObject* o = element.Parent(); o != nullptr; o = o->Parent()) {
        if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

}  // namespace qv
