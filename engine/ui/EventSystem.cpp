/*
 * Turns touches, the left mouse button and the wheel into handler calls on UI objects. Each frame
 * process takes the touches through down, move or up, then the mouse, and last cancels pointers
 * that got no news. down fixes the press, click and drag targets, and later steps send to these
 * rather than to what lies under the pointer. An entry stays in pointers_ from the end of down to
 * the start of up, and handlers may change that list while they run.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

GameObject* parentOf(GameObject* g) {
    auto* p = g->transform().parent();
    return p ? &p->gameObject() : nullptr;
}

template <class H>
bool hasHandler(GameObject& g) {
    for (auto& c : g.components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The first object from `from` up through its parents with a handler of type H.
template <class H>
GameObject* findHandler(GameObject* from) {
    for (GameObject* g = from; g; g = parentOf(g))
        if (hasHandler<H>(*g)) return g;
    return nullptr;
}

// A null or inactive target gets nothing. Each component is checked right before its call, so one
// disabled by an earlier handler is skipped.
template <class H, class Fn>
void send(GameObject* target, Fn&& fn) {
    if (!target || !target->activeInHierarchy()) return;
    // Index loop: a handler may add components.
    for (size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) fn(*h);
    }
}

}  // namespace

EventSystem::Pointer* EventSystem::find(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

bool EventSystem::isPointerDown(int id) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
}

GameObject* EventSystem::pressTarget(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return p.press.get();
    return nullptr;
}

GameObject* EventSystem::dragTarget(int id) const {
    for (auto& p : pointers_)
        if (p.id == id) return p.drag.get();
    return nullptr;
}

// delta runs from the pointer's stored position, so build the event before that is updated.
// hitObject is left to the caller.
PointerEvent EventSystem::makeEvent(const Pointer& p, Vec2 pos) const {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = pos;
    e.delta = pos - p.position;
    e.pressPosition = p.pressPosition;
    e.pressTarget = p.press.get();
    e.dragging = p.dragging;
    return e;
}

void EventSystem::down(int id, Vec2 pos) {
    if (Pointer* old = find(id)) up(*old, pos, true);
    Pointer p;
    p.id = id;
    p.position = pos;
    p.pressPosition = pos;
    p.seen = true;
    GameObject* hit = ui_.raycast(pos);
    PointerEvent e = makeEvent(p, pos);
    e.hitObject = hit;
    GameObject* downTarget = findHandler<PointerDownHandler>(hit);
    p.clickable = findHandler<PointerClickHandler>(hit);
    // Without a down handler the click handler's object stands in, so it still gets up and cancel.
    p.press = downTarget ? downTarget : p.clickable.get();
    p.drag = findHandler<DragHandler>(hit);
    e.pressTarget = p.press.get();
    send<PointerDownHandler>(downTarget, [&](PointerDownHandler& h) { h.onPointerDown(e); });
    bool immediate = false;
    send<DragHandler>(p.drag.get(),
                      [&](DragHandler& h) { immediate = immediate || h.dragStartsImmediately(); });
    if (immediate && p.drag) {
        p.dragging = true;
        e.dragging = true;
        send<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.onBeginDrag(e); });
    }
    // Stored only after the handlers ran: during onPointerDown, isPointerDown still answers false
    // for this id.
    pointers_.push_back(p);
}

void EventSystem::move(Pointer& p, Vec2 pos) {
    if (pos == p.position) return;
    PointerEvent e = makeEvent(p, pos);
    // The distance is measured straight from the press point, not along the path: with a threshold
    // of 10, going from (100, 100) to (106, 108) is exactly 10 and starts the drag. onBeginDrag
    // and the first onDrag then follow in this same call.
    if (p.drag && !p.dragging && glm::length(pos - p.pressPosition) >= dragThreshold) {
        p.dragging = true;
        e.dragging = true;
        // A drag taken by something other than the pressed element (a scroll view
        // under a button) releases the press: no click follows.
        if (p.press && p.press.get() != p.drag.get()) {
            send<PointerUpHandler>(p.press.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
            p.press = nullptr;
            p.clickable = nullptr;
            e.pressTarget = nullptr;
        }
        send<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.onBeginDrag(e); });
    }
    if (p.dragging) {
        send<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.onDrag(e); });
    }
    p.position = pos;
}

void EventSystem::up(Pointer& pointer, Vec2 pos, bool cancelled) {
    Pointer p = pointer;  // handlers may start new pointers
    // The index comes from the address, so the argument must be an element of pointers_. The
    // reference is not to be used past this line; the copy serves the rest.
    pointers_.erase(pointers_.begin() + (&pointer - pointers_.data()));
    // The last stretch counts as a move and may itself start a drag that takes the press away,
    // which leaves no click. It also updates p.position, so the release event has a zero delta.
    if (pos != p.position && !cancelled) move(p, pos);
    PointerEvent e = makeEvent(p, pos);
    GameObject* hit = ui_.raycast(pos);
    e.hitObject = hit;
    if (cancelled) {
        send<PointerCancelHandler>(p.press.get(), [&](PointerCancelHandler& h) { h.onPointerCancel(e); });
        if (p.dragging && p.drag.get() != p.press.get())
            send<PointerCancelHandler>(p.drag.get(), [&](PointerCancelHandler& h) { h.onPointerCancel(e); });
    } else {
        send<PointerUpHandler>(p.press.get(), [&](PointerUpHandler& h) { h.onPointerUp(e); });
        // The nearest click handler under the release point must be the one found at the press, so
        // letting go over another child of the same button still clicks.
        if (p.clickable && findHandler<PointerClickHandler>(hit) == p.clickable.get())
            send<PointerClickHandler>(p.clickable.get(),
                                      [&](PointerClickHandler& h) { h.onPointerClick(e); });
    }
    if (p.dragging) send<DragHandler>(p.drag.get(), [&](DragHandler& h) { h.onEndDrag(e); });
}

void EventSystem::process(Input& input) {
    for (auto& p : pointers_) p.seen = false;
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                down(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (Pointer* p = find(t.fingerId)) {
                    p->seen = true;
                    move(*p, t.position);
                } else if (t.phase == TouchPhase::Moved) {
                    // A finger we never saw go down (it began on another screen).
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                bool cancel = t.phase == TouchPhase::Canceled;
                if (!find(t.fingerId) && !cancel) {
                    // Down and up inside one frame: a quick tap still presses and clicks.
                    down(t.fingerId, t.position);
                }
                if (Pointer* p = find(t.fingerId)) up(*p, t.position, cancel);
                break;
            }
        }
    }
    if (mousePointer) {
        Vec2 m = input.mousePosition();
        if (input.getMouseButtonDown(MouseButton::Left)) down(kMousePointerId, m);
        // Also reached right after a press: move then returns at once since the position is the
        // same, and a button already released gives press and click in one frame.
        if (Pointer* p = find(kMousePointerId)) {
            p->seen = true;
            if (input.getMouseButtonUp(MouseButton::Left) || !input.getMouseButton(MouseButton::Left))
                up(*p, m, false);
            else
                move(*p, m);
        }
    } else if (Pointer* p = find(kMousePointerId)) {
        up(*p, p->position, true);
    }
    if (float w = input.mouseWheel(); w != 0.f) {
        Vec2 m = input.mousePosition();
        GameObject* hit = ui_.raycast(m);
        send<ScrollHandler>(findHandler<ScrollHandler>(hit), [&](ScrollHandler& h) { h.onScroll(w, m); });
    }
    // Fingers that vanished without an end are cancelled.
    for (size_t i = 0; i < pointers_.size();) {
        if (!pointers_[i].seen) {
            up(pointers_[i], pointers_[i].position, true);
            // up erased an entry and its handlers may have changed the list, so the scan starts
            // over. Pointers made by down count as seen and are not caught here.
            i = 0;
            continue;
        }
        ++i;
    }
}

// Takes the front until none is left, as up shrinks the list; pointers started by handlers
// meanwhile are ended too.
void EventSystem::cancelAll() {
    while (!pointers_.empty()) up(pointers_.front(), pointers_.front().position, true);
}

}  // namespace engine
