/*
 * Collects raw input events between frames and turns them into the state game code reads. The
 * queue functions build an event and pass it to push, which shows it to the recorder and appends
 * it to queue_. Keys, mouse, touches and focus change only when beginFrame applies that queue in
 * order. It first clears what lasts a single frame, then works through the events, and leaves
 * held-back touches queued for its next call.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

// Null when no touch has that id. The pointer goes into touches_, so it must not be kept past the
// next beginFrame, which erases and adds elements.
const Touch* Input::touch(int fingerId) const {
    for (auto& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

void Input::push(const Event& e) {
    // Dropped before the recorder sees it, so a recording made during a replay holds only journal
    // events.
    if (replaying_) return;
    if (recorder_) recorder_(e);
    queue_.push_back(e);
}
void Input::queue(const InputEvent& e) {
    push(e);
}
// Goes round the replaying_ test in push, which would otherwise drop the journal's own events.
void Input::queueFromJournal(const InputEvent& e) {
    if (recorder_) recorder_(e);
    queue_.push_back(e);
}

void Input::queueKey(Key k, bool down) {
    push({Event::KeyE, uint8_t(k), down});
}
void Input::queueMouseButton(MouseButton b, bool down) {
    push({Event::MouseE, uint8_t(b), down});
}
void Input::queueMouseMove(Vec2 p) {
    Event e{Event::MoveE};
    e.pos = p;
    push(e);
}
void Input::queueMouseMotion(Vec2 rel) {
    Event e{Event::MotionE};
    e.pos = rel;
    push(e);
}
void Input::queueWheel(float dy) {
    Event e{Event::WheelE};
    e.pos = {0, dy};
    push(e);
}
void Input::queueFocus(bool focused) {
    Event e{Event::FocusE};
    e.down = focused;
    push(e);
}
void Input::queueTouch(int fingerId, TouchPhase phase, Vec2 position) {
    Event e{Event::TouchE};
    e.finger = fingerId;
    e.phase = phase;
    e.pos = position;
    push(e);
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    mouseDelta_ = {0, 0};
    wheel_ = 0;
    focusLost_ = focusGained_ = false;
    // Touches that ended last frame leave; the rest become stationary until they move.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {0, 0};
    }
    // A finger that goes down and up within one frame is seen down this frame and
    // up the next, so a quick tap is never lost; its later events wait with it.
    std::vector<Event> later;
    // begunNow lists fingers whose Began was applied in this call, heldBack those whose end was
    // put off. With Began, Ended, Began from one finger in the queue, the first applies now and
    // the other two wait in order.
    std::vector<int> begunNow, heldBack;
    auto has = [](const std::vector<int>& v, int f) { return std::find(v.begin(), v.end(), f) != v.end(); };
    for (auto& e : queue_) {
        if (e.kind == Event::TouchE) {
            if (has(heldBack, e.finger)) {
                later.push_back(e);
                continue;
            }
            if (e.phase == TouchPhase::Began) {
                begunNow.push_back(e.finger);
            } else if ((e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) &&
                       has(begunNow, e.finger)) {
                heldBack.push_back(e.finger);
                later.push_back(e);
                continue;
            }
        }
        switch (e.kind) {
            case Event::KeyE:
                // Only a change counts, so a repeated down event is no new press. Down and up in
                // one frame set both flags and leave held_ false.
                if (e.down && !held_[e.code]) down_[e.code] = true;
                if (!e.down && held_[e.code]) up_[e.code] = true;
                held_[e.code] = e.down;
                break;
            case Event::MouseE:
                if (e.down && !mouseHeld_[e.code]) mouseDown_[e.code] = true;
                if (!e.down && mouseHeld_[e.code]) mouseUp_[e.code] = true;
                mouseHeld_[e.code] = e.down;
                break;
            case Event::MoveE:
                // Moves add up: from x 10 to 15 to 12 the delta is 2, and mouse_ ends at 12.
                mouseDelta_ += e.pos - mouse_;
                mouse_ = e.pos;
                break;
            case Event::MotionE:
                // Relative motion carries no absolute position, so mouse_ stays where it was.
                mouseDelta_ += e.pos;
                break;
            case Event::WheelE:
                wheel_ += e.pos.y;
                break;
            case Event::FocusE:
                // Only a change counts (a window reports focus and minimising separately);
                // away and back within one frame is still seen as away this frame.
                if (e.down != focused_) {
                    if (e.down)
                        focusGained_ = true;
                    else
                        focusLost_ = true;
                }
                focused_ = e.down;
                break;
            case Event::TouchE: {
                auto it = std::find_if(touches_.begin(), touches_.end(),
                                       [&](const Touch& t) { return t.fingerId == e.finger; });
                if (e.phase == TouchPhase::Began) {
                    // An id already listed is overwritten, which keeps touches_ to one entry per
                    // finger.
                    if (it == touches_.end())
                        touches_.push_back({e.finger, TouchPhase::Began, e.pos, {0, 0}});
                    else
                        *it = {e.finger, TouchPhase::Began, e.pos, {0, 0}};
                } else if (it != touches_.end()) {
                    it->deltaPosition += e.pos - it->position;
                    it->position = e.pos;
                    // Began stays visible for its first frame even if it also moved.
                    if (it->phase != TouchPhase::Began || e.phase == TouchPhase::Ended ||
                        e.phase == TouchPhase::Canceled)
                        it->phase = e.phase;
                }
                break;
            }
        }
    }
    // The waiting touches now head the queue, ahead of anything queued after this call.
    queue_ = std::move(later);
}

}  // namespace engine
