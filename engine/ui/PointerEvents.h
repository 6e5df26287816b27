#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;

// One pointer (a finger, or the mouse) as the event system routes it.
// Positions are window pixels, origin top-left, like engine::Input touches.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0};
    Vec2 delta{0};                      // since the previous event of this pointer
    Vec2 pressPosition{0};              // where it went down
    GameObject* pressTarget = nullptr;  // the object that took the press
    GameObject* hitObject = nullptr;    // the topmost raycast target under the pointer (down and up events)
    bool dragging = false;
    bool used = false;  // a handler may mark the event as consumed
};

// Handlers are components that also implement one of these. The event system
// sends each event to the first object, from the element under the pointer up
// through its parents, that has a handler for it.
class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEvent& e) = 0;
};

// Sent to the object that took the press, wherever the pointer is released.
class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEvent& e) = 0;
};

// Sent when the pointer is released over the object that took the press
// (and no drag took the pointer away in between).
class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEvent& e) = 0;
};

// Drags begin once the pointer has moved past the drag threshold, or at once
// for handlers that ask for it (sliders, joysticks).
class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual bool dragStartsImmediately() const { return false; }
    virtual void onBeginDrag(PointerEvent&) {}
    virtual void onDrag(PointerEvent& e) = 0;
    virtual void onEndDrag(PointerEvent&) {}
};

// Mouse wheel over an element (desktop).
class ScrollHandler {
  public:
    virtual ~ScrollHandler() = default;
    virtual void onScroll(float delta, Vec2 position) = 0;
};

// Told when a pointer it owned went away without an up (object disabled,
// pointer cancelled), so held states can be cleared.
class PointerCancelHandler {
  public:
    virtual ~PointerCancelHandler() = default;
    virtual void onPointerCancel(PointerEvent& e) = 0;
};

}  // namespace engine
