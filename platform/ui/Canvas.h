#pragma once
// A screen-space canvas: interface elements are the objects under it, placed
// in canvas units measured from the screen centre (y up). One canvas unit is
// one pixel of the 540x960 portrait design; the canvas scales so the whole
// design fits the screen, and the spare room of a wider or taller screen is
// shared out on both sides.
#include "platform/engine/Math.h"
#include "platform/render/ScreenSpace.h"
#include "platform/ui/RectTransform.h"

namespace qv {

class Canvas : public ScreenSpace {
public:
    /// Design size of the canvas, canvas units.
    float referenceWidth = 540.0f;
    float referenceHeight = 960.0f;

    /// Edges of the screen the platform keeps for itself (a notch, a gesture bar),
    /// screen pixels; elements anchored to an edge stay inside them.
    float safeTop = 0.0f;
    float safeBottom = 0.0f;

    /// Screen pixels per canvas unit.
    float Scale() const override;
    /// A canvas point to screen pixels (origin bottom-left).
    Vec2 ToScreen(Vec2 canvasPoint) const;
    /// A screen point to canvas units.
    Vec2 FromScreen(Vec2 screen) const;
    /// The safe area of the screen in canvas units: what anchors measure from.
    UiRect Rect() const;
    /// The rectangle of an element under this canvas, canvas units.
    UiRect RectOf(const GameObject& element) const;
    /// Canvas point of an element: the centre of its rectangle.
    Vec2 CanvasPointOf(const GameObject& element) const { return RectOf(element).centre; }
    /// Screen point of an element under this canvas.
    Vec2 ScreenPointOf(const GameObject& element) const override {
        return ToScreen(CanvasPointOf(element));
    }

    /// The canvas an element belongs to (its nearest ancestor with a canvas); null when none.
    static Canvas* Of(const GameObject& element);
};

}  // namespace qv
