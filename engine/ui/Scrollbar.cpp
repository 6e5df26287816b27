/*
 * Turns presses and drags into a value from 0 to 1 and shows it through the handle's anchors. The
 * pointer handlers map the screen point to a track fraction and derive a value, which set()
 * stores, draws and announces in that order. A press has to come before a drag, because it records
 * the grip offset that the drag subtracts.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const std::vector<std::string>& enumNames(Scrollbar::Direction) {
    static const std::vector<std::string> n = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return n;
}

namespace {
int axisOf(Scrollbar::Direction d) {
    return (d == Scrollbar::Direction::BottomToTop || d == Scrollbar::Direction::TopToBottom) ? 1 : 0;
}
bool reversed(Scrollbar::Direction d) {
    return d == Scrollbar::Direction::RightToLeft || d == Scrollbar::Direction::TopToBottom;
}
float clean(float v) {
    return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f);
}
}  // namespace

void Scrollbar::set(float v, bool notify) {
    v = clean(v);
    // Snaps to evenly spaced stops, both ends included: with 5 steps, 0.6 becomes round(2.4) / 4 =
    // 0.5. A count of 1 would divide by zero, so it is treated as continuous.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    if (notify) onValueChanged.invoke(v);
}

void Scrollbar::setValue(float v) {
    set(v, true);
}
void Scrollbar::setValueWithoutNotify(float v) {
    set(v, false);
}

void Scrollbar::setSize(float s) {
    size_ = clean(s);
    updateVisuals();
}

void Scrollbar::start() {
    value_ = clean(value_);
    size_ = clean(size_);
    updateVisuals();
}

void Scrollbar::updateVisuals() {
    if (!handleRect) return;
    int axis = axisOf(direction);
    float s = clean(size_);
    // The handle travels only over the part of the track it does not cover: value 0.5 with size
    // 0.2 spans 0.4 to 0.6. Reversed directions mirror the span, so 0.2 to 0.4 becomes 0.6 to 0.8.
    float lo = clean(value_) * (1.f - s), hi = lo + s;
    if (reversed(direction)) {
        float l = 1.f - hi;
        hi = 1.f - lo;
        lo = l;
    }
    handleRect->anchorMin[axis] = lo;
    handleRect->anchorMax[axis] = hi;
}

void Scrollbar::lateUpdate() {
    Selectable::lateUpdate();
    updateVisuals();
}

namespace {
// The pointer's position along the track, 0..1 from the track's start.
bool trackFraction(const Scrollbar& bar, Vec2 screen, float& t) {
    RectTransform* area = nullptr;
    if (bar.handleRect && bar.handleRect->transform().parent())
        area = bar.handleRect->transform().parent()->gameObject().getComponent<RectTransform>();
    if (!area) area = bar.gameObject().getComponent<RectTransform>();
    if (!area) return false;
    Rect r = area->rect();
    Vec2 p = area->screenToLocal(screen);
    int axis = axisOf(bar.direction);
    float len = axis == 0 ? r.width() : r.height();
    if (len <= 0.f) return false;
    t = ((axis == 0 ? p.x : p.y) - (axis == 0 ? r.min.x : r.min.y)) / len;
    // Not clamped here: a pointer beyond the track gives a fraction outside 0..1, and set() limits
    // the resulting value.
    if (reversed(bar.direction)) t = 1.f - t;
    return true;
}
}  // namespace

void Scrollbar::onPointerDown(PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (!isInteractable()) return;
    float t;
    if (!trackFraction(*this, e.position, t)) return;
    float s = clean(size_);
    float lo = clean(value_) * (1.f - s);
    if (t >= lo && t <= lo + s) {
        grabOffset_ = t - lo;  // took the handle: keep the grip point under the finger
    } else {
        grabOffset_ = s * 0.5f;  // on the track: centre the handle there
        // Inverts the layout in updateVisuals(): with size 0.2, a press at 0.9 gives (0.9 - 0.1) /
        // 0.8 = 1. A full-size handle has no travel to divide by.
        if (s < 1.f) setValue((t - grabOffset_) / (1.f - s));
    }
}

void Scrollbar::onBeginDrag(PointerEvent&) {}

void Scrollbar::onDrag(PointerEvent& e) {
    if (!isInteractable()) return;
    float t;
    if (!trackFraction(*this, e.position, t)) return;
    float s = clean(size_);
    if (s < 1.f) setValue((t - grabOffset_) / (1.f - s));
}

}  // namespace engine
