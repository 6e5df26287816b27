#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Component;
class GameObject;
class Input;
class UiSystem;

// Routes fingers (engine::Input touches) and the mouse's left button (pointer
// kMousePointerId) to UI elements: down to the element under the pointer, up and
// drag to the element that took the press, click on release over the pressed
// element. Each pointer is routed on its own, so several fingers work at once.
class EventSystem {
  public:
    static constexpr int kMousePointerId = -1;

    explicit EventSystem(UiSystem& ui) : ui_(ui) {}

    // Window pixels a pointer must travel before a press turns into a drag.
    float dragThreshold = 10.f;
    // The mouse acts as a pointer (off when the desktop controls turn it into touches).
    bool mousePointer = true;

    void process(Input& input);
    // Ends every pointer (as if cancelled): scene loads, losing focus.
    void cancelAll();

    bool isPointerDown(int pointerId) const;
    GameObject* pressTarget(int pointerId) const;
    GameObject* dragTarget(int pointerId) const;
    int activePointers() const { return int(pointers_.size()); }

  private:
    struct Pointer {
        int id = 0;
        Vec2 position{0};
        Vec2 pressPosition{0};
        Ref<GameObject> press;      // took the down (or the first clickable)
        Ref<GameObject> clickable;  // the click handler at press time
        Ref<GameObject> drag;       // the drag handler
        bool dragging = false;
        bool seen = false;
    };
    Pointer* find(int id);
    void down(int id, Vec2 pos);
    void move(Pointer& p, Vec2 pos);
    void up(Pointer& p, Vec2 pos, bool cancelled);
    PointerEvent makeEvent(const Pointer& p, Vec2 pos) const;

    UiSystem& ui_;
    std::vector<Pointer> pointers_;
};

}  // namespace engine
