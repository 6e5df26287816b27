#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class GameObject;

// Where an element sits in canvas space after layout: the world point of its
// pivot, its accumulated scale and rotation, and its own rect around the pivot.
// Canvas space is in reference units (1280x720 by default), origin at the
// canvas's bottom-left corner, y up.
struct UiPlacement {
    Vec2 origin{0};   // the pivot's point in canvas space
    Vec2 scale{1};    // accumulated local scale of the element and its ancestors
    float angle = 0;  // accumulated rotation about z, radians, counter-clockwise
    Rect local;       // the element's rect relative to its pivot (unscaled)
    Canvas* canvas = nullptr;
    float pixelsPerUnit = 1.f;   // the canvas's scale to the window
    float screenHeight = 720.f;  // window height in pixels

    // Canvas space <-> window pixels (origin top-left, y down).
    Vec2 toScreen(Vec2 canvasPoint) const {
        return {canvasPoint.x * pixelsPerUnit, screenHeight - canvasPoint.y * pixelsPerUnit};
    }
    Vec2 fromScreen(Vec2 screen) const {
        return {screen.x / pixelsPerUnit, (screenHeight - screen.y) / pixelsPerUnit};
    }

    Vec2 toWorld(Vec2 local) const;
    Vec2 toLocal(Vec2 world) const;
    // Axis-aligned bounds of the element in canvas space.
    Rect worldBounds() const;
    // The same bounds in window pixels.
    Rect screenBounds() const;
    // The four corners in canvas space: bottom-left, bottom-right, top-right, top-left.
    void corners(Vec2 out[4]) const;
};

// The rectangle of a UI element, laid out relative to its parent's rect.
//
// Anchors are fractions of the parent's rect (0,0 = bottom-left, 1,1 = top-right,
// y up as in the usual UI systems). The element's anchored position is the
// GameObject's Transform::localPosition() x/y (z is ignored), so tweens that move
// localPosition move UI elements too; localScale scales the element about its
// pivot and a rotation about z turns it. Units are canvas reference units.
//
// Objects in a UI tree without a RectTransform behave as a rect filling their
// parent, offset by their local position.
class RectTransform : public Component {
  public:
    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.f, 100.f};

    template <class F>
    static void fields(F& f) {
        f("anchorMin", &RectTransform::anchorMin);
        f("anchorMax", &RectTransform::anchorMax);
        f("pivot", &RectTransform::pivot);
        f("sizeDelta", &RectTransform::sizeDelta);
    }

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 p);

    // Corner offsets from the anchors: the lower-left and upper-right corners.
    Vec2 offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1) - pivot); }
    void setOffsetMin(Vec2 v);
    void setOffsetMax(Vec2 v);

    // Anchors both ends of one axis to a parent edge, placing the element inset
    // units from that edge with the given size along the axis.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Sets all four anchors at once; keeps sizeDelta and the anchored position.
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretch over the whole parent with no margins.
    void stretchToParent();

    // The element's rect relative to its pivot, in its own (unscaled) units.
    Rect rect() const;
    // After layout (computed on demand, always current): bounds in canvas space
    // and in window pixels (origin top-left, as input touches and the draw list use).
    Rect worldRect() const;
    Rect screenRect() const;
    UiPlacement placement() const;

    // The root canvas this element is drawn on (null outside any canvas).
    Canvas* canvas() const;
    bool containsScreenPoint(Vec2 screen) const;
    // A window pixel point in the element's local space (relative to the pivot, y up).
    Vec2 screenToLocal(Vec2 screen) const;
    Vec2 localToScreen(Vec2 local) const;
};

// Layout for any object, with or without a RectTransform.
UiPlacement uiPlacement(const GameObject& object);
// One step of layout: an object's placement given its parent's.
UiPlacement uiChildPlacement(const UiPlacement& parent, const GameObject& object);

// Canvas space <-> window pixels for a canvas (null canvas: 1 unit = 1 pixel, 720 high).
Vec2 canvasToScreen(const Canvas* canvas, Vec2 p);
Vec2 screenToCanvas(const Canvas* canvas, Vec2 p);

}  // namespace engine
