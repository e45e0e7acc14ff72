/*
 * Converts between canvas units and screen pixels, and works out where an element lies by climbing
 * its parents. No result is stored: the screen size is read anew on each call, so a resized window
 * needs no notice. An element's rectangle is resolved from the top down, starting at the safe area
 * and passing through each parent's rectangle in turn.
 */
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
    // A screen of zero size gives scale 0; the canvas centre is returned instead of dividing by
    // it.
    return scale > 0.0f ? (screen - centre) * (1.0f / scale) : Vec2{};
}

UiRect Canvas::Rect() const {
    const Engine& engine = GetEngine();
    const float scale = Scale();
    if (scale <= 0.0f) return {};
    const float width = static_cast<float>(engine.screenWidth) / scale;
    // On a 1080x2400 screen with safeTop 120 the scale is 2, top is 1080 and bottom -1200: a
    // rectangle of 540 by 1140 units, centred at y -30.
    const float top = static_cast<float>(engine.screenHeight) * 0.5f - safeTop;
    const float bottom = -static_cast<float>(engine.screenHeight) * 0.5f + safeBottom;
    return {{0.0f, (top + bottom) * 0.5f / scale}, {width, (top - bottom) / scale}};
}

UiRect Canvas::RectOf(const GameObject& element) const {
    // Ends the recursion, at the canvas object or at any root.
    if (&element == &Object() || element.Parent() == nullptr) return Rect();
    const UiRect parent = RectOf(*element.Parent());
    if (const auto* rect = element.GetComponent<RectTransform>()) return rect->Place(parent);
    return {parent.centre + element.LocalPosition().XY(), parent.size};
}

Canvas* Canvas::Of(const GameObject& element) {
    // Starts at the parent, so a canvas on the element itself does not count.
    for (const GameObject* o = element.Parent(); o != nullptr; o = o->Parent()) {
        if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
    }
    return nullptr;
}

}  // namespace qv
