/*
 * Maps a pointer position to a value in the slider's range and shows that value through the
 * anchors of the fill and handle rects. Pointer input becomes a fraction of the track, then a
 * value, and passes through set(), which stores it and notifies only on a change. The range fields
 * are public and can change at any time, so value() clamps on every read instead of relying on
 * what is stored.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

const std::vector<std::string>& enumNames(Slider::Direction) {
    static const std::vector<std::string> n = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return n;
}

namespace {
int axisOf(Slider::Direction d) {
    return (d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom) ? 1 : 0;
}
bool reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

float Slider::clampValue(float v) const {
    // The bounds may be given in either order. NaN is replaced first because std::clamp would let
    // it through.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const {
    return clampValue(value_);
}

void Slider::set(float v, bool notify) {
    float nv = clampValue(v);
    // Compares with the clamped current value, not the raw field, so listeners hear only of
    // changes they could observe through value().
    bool changed = nv != value();
    value_ = nv;
    if (!changed) return;
    updateVisuals();
    if (notify) onValueChanged.invoke(nv);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    // Also works when minValue is above maxValue: from 10 down to 0, a value of 2.5 gives -7.5 /
    // -10 = 0.75.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::setMinValue(float v) {
    float before = value();
    minValue = v;
    float after = value();
    value_ = after;
    // Redraws even if the value stayed the same, because its place in the range moves: 0.5 in 0..1
    // sits at 0.5, but in -1..1 at 0.75.
    updateVisuals();
    if (after != before) onValueChanged.invoke(after);
}

void Slider::setMaxValue(float v) {
    float before = value();
    maxValue = v;
    float after = value();
    value_ = after;
    updateVisuals();
    if (after != before) onValueChanged.invoke(after);
}

void Slider::start() {
    value_ = value();
    updateVisuals();
}

void Slider::updateVisuals() {
    int axis = axisOf(direction);
    float t = normalizedValue();
    bool rev = reversed(direction);
    if (fillRect) {
        // Reversed fills grow from the far end: at t = 0.25 the fill spans 0.75 to 1 and the
        // handle sits at 0.75.
        fillRect->anchorMin[axis] = rev ? 1.f - t : 0.f;
        fillRect->anchorMax[axis] = rev ? 1.f : t;
    }
    if (handleRect) {
        handleRect->anchorMin[axis] = handleRect->anchorMax[axis] = rev ? 1.f - t : t;
    }
}

void Slider::lateUpdate() {
    Selectable::lateUpdate();
    updateVisuals();
}

void Slider::setFromPointer(Vec2 screen) {
    // Measured on the rect the handle (or fill) travels in.
    RectTransform* area = nullptr;
    // Anchors are fractions of the parent's rect, so the pointer is measured against that same
    // rect. The fill's parent and then the slider's own rect stand in when there is no handle
    // parent to use.
    if (handleRect && handleRect->transform().parent())
        area = handleRect->transform().parent()->gameObject().getComponent<RectTransform>();
    if (!area && fillRect && fillRect->transform().parent())
        area = fillRect->transform().parent()->gameObject().getComponent<RectTransform>();
    if (!area) area = gameObject().getComponent<RectTransform>();
    if (!area) return;
    Rect r = area->rect();
    Vec2 p = area->screenToLocal(screen);
    int axis = axisOf(direction);
    float len = axis == 0 ? r.width() : r.height();
    if (len <= 0.f) return;
    float t = ((axis == 0 ? p.x : p.y) - (axis == 0 ? r.min.x : r.min.y)) / len;
    if (reversed(direction)) t = 1.f - t;
    setNormalizedValue(t);
}

void Slider::onPointerDown(PointerEvent& e) {
    Selectable::onPointerDown(e);
    if (isInteractable()) setFromPointer(e.position);
}

void Slider::onDrag(PointerEvent& e) {
    if (isInteractable()) setFromPointer(e.position);
}

}  // namespace engine
