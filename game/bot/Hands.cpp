/*
 * Turns wishes such as pushing the stick, dragging the view or holding fire into begin, move and
 * end touches, with one finger id per job so that jobs can overlap. The down flags remember which
 * fingers are on the screen, so a caller can repeat a stick or fire wish every frame without
 * landing the finger twice. beginFrame() has to come before the frame's other calls, as it lifts
 * the last tap and steps a running swipe.
 */
#include "game/bot/Hands.h"

#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/RectTransform.h"

namespace bot {

using engine::TouchPhase;
using engine::Vec2;

bool screenCentre(engine::GameObject* g, Vec2& out) {
    auto* rt = g ? g->getComponent<engine::RectTransform>() : nullptr;
    if (!rt) return false;
    out = rt->screenRect().center();
    return true;
}

void Hands::touch(int finger, int phase, Vec2 at) {
    world_.input().queueTouch(finger, TouchPhase(phase), at);
}

// Called after tap() in the same frame, this would lift the finger at once. A swipe over 3 frames
// moves on the next three calls and lifts on the fourth; swipeUp_ keeps swiping() true until that
// lift.
void Hands::beginFrame() {
    if (tapDown_) {
        touch(kTap, int(TouchPhase::Ended), tapAt_);
        tapDown_ = false;
    }
    if (swipeUp_) {
        touch(kSwipe, int(TouchPhase::Ended), swipeAt_);
        swipeUp_ = false;
    } else if (swipeLeft_ > 0) {
        swipeAt_ += swipeStep_;
        touch(kSwipe, int(TouchPhase::Moved), swipeAt_);
        if (--swipeLeft_ == 0) swipeUp_ = true;
    }
}

void Hands::stick(engine::GameObject* joystick, Vec2 v) {
    auto* js = joystick ? joystick->getComponent<engine::TouchJoystick>() : nullptr;
    if (!js || !js->activated() || glm::length(v) < 0.05f) {
        if (stickDown_) touch(kStick, int(TouchPhase::Ended), stickAt_);
        stickDown_ = stickMoved_ = false;
        return;
    }
    if (glm::length(v) > 1.f) v = glm::normalize(v);
    if (!stickDown_) {
        if (!screenCentre(joystick, stickCentre_)) return;
        stickAt_ = stickCentre_;
        touch(kStick, int(TouchPhase::Began), stickAt_);
        stickDown_ = true;
        return;  // the push comes next frame, as a finger lands before it slides
    }
    auto* rt = joystick->getComponent<engine::RectTransform>();
    engine::Vec2 size = rt->screenRect().size();
    float radius = 0.5f * std::min(size.x, size.y);
    // Forward is up the screen, where y shrinks, hence the minus. On a 200 by 240 rect the radius
    // is 100, so a full push forward ends 95 pixels above the centre.
    Vec2 to = stickCentre_ + Vec2(v.x, -v.y) * radius * 0.95f;
    // Measured from the last point sent, so small changes add up until they pass half a pixel.
    if (glm::length(to - stickAt_) > 0.5f) {
        stickAt_ = to;
        touch(kStick, int(TouchPhase::Moved), stickAt_);
    }
}

void Hands::look(Vec2 home, Vec2 pixels) {
    if (!lookDown_) {
        lookHome_ = lookAt_ = home;
        touch(kLook, int(TouchPhase::Began), lookAt_);
        lookDown_ = lookFresh_ = true;
        return;
    }
    if (lookFresh_) {  // the frame it landed turns nothing
        lookFresh_ = false;
        return;
    }
    if (glm::length(pixels) < 0.01f) return;
    // A thumb sweeps at most the pad's reach in one frame: a longer turn is
    // spread over frames, or it would lift off the pad every frame and never turn.
    if (glm::length(pixels) > kLookReach) pixels *= kLookReach / glm::length(pixels);
    Vec2 to = lookAt_ + pixels;
    // With the finger 100 pixels right of home, 60 more would make 160, past 140: that drag is
    // dropped and the next call lands afresh.
    if (glm::length(to - lookHome_) > kLookReach) {
        // Off the end of the pad: lift and land again at home, as a thumb does.
        touch(kLook, int(TouchPhase::Ended), lookAt_);
        lookDown_ = false;
        return;
    }
    lookAt_ = to;
    touch(kLook, int(TouchPhase::Moved), lookAt_);
}

void Hands::liftLook() {
    if (lookDown_) touch(kLook, int(TouchPhase::Ended), lookAt_);
    lookDown_ = false;
}

void Hands::fire(engine::GameObject* button, bool hold) {
    if (hold == fireDown_) return;
    if (hold) {
        // A button that can't be pressed leaves fireDown_ false, so the next call tries again.
        // Letting go needs no button, only the stored point.
        if (!button || !button->activeInHierarchy() || !screenCentre(button, fireAt_)) return;
        touch(kFire, int(TouchPhase::Began), fireAt_);
    } else {
        touch(kFire, int(TouchPhase::Ended), fireAt_);
    }
    fireDown_ = hold;
}

bool Hands::tap(Vec2 p) {
    if (tapDown_) return false;
    tapAt_ = p;
    touch(kTap, int(TouchPhase::Began), p);
    tapDown_ = true;
    return true;
}

bool Hands::tap(engine::GameObject* g) {
    Vec2 p;
    if (!g || !g->activeInHierarchy() || !screenCentre(g, p)) return false;
    return tap(p);
}

bool Hands::swipe(Vec2 from, Vec2 by, int frames) {
    // A count below one would also break the division that gives the step.
    if (swiping() || frames < 1) return false;
    swipeAt_ = from;
    swipeStep_ = by / float(frames);
    swipeLeft_ = frames;
    touch(kSwipe, int(TouchPhase::Began), from);
    return true;
}

// The null joystick takes stick() down its lifting path. A tap or swipe under way is left for
// beginFrame() to end.
void Hands::liftAll() {
    stick(nullptr, Vec2(0));
    liftLook();
    if (fireDown_) touch(kFire, int(TouchPhase::Ended), fireAt_);
    fireDown_ = false;
}

}  // namespace bot
