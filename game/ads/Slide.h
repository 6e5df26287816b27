/*
 * Moves a dialog's panel along local x in two chained tweens; a null panel is ignored.
 */
#pragma once
// The dialogs' slide in and out along x: to an overshoot, then to rest.
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace slide {

// With from -650 and overshoot 10, the panel jumps to -650, reaches 10 after t1 seconds and
// settles at 0 after t2 more.
inline void in(engine::GameObject* panel, float from, float overshoot, float t1, float t2) {
    if (!panel) return;
    auto p = panel->transform().localPosition();
    p.x = from;
    panel->transform().setLocalPosition(p);
    engine::tween::moveLocalX(*panel, overshoot, t1).then(engine::tween::moveLocalX(*panel, 0.f, t2));
}

inline void out(engine::GameObject* panel, float back, float to, float t1, float t2) {
    if (!panel) return;
    engine::tween::moveLocalX(*panel, back, t1).then(engine::tween::moveLocalX(*panel, to, t2));
}

inline engine::GameObject* firstChild(engine::GameObject& g) {
    auto* t = g.transform().childCount() > 0 ? g.transform().child(0) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

}  // namespace slide
