/*
 * Scrolls a content element inside a view by rewriting the content's anchored position. Drags, the
 * wheel, scrollbars, the normalized setters and the per-frame motion all work out a wanted
 * position and hand it to setContentPosition, which respects the enabled axes, updates the
 * scrollbars and notifies listeners. calculateOffset tells how far a proposed move would leave a
 * gap at the view's edge. While a drag runs, lateUpdate only measures velocity; afterwards it
 * coasts or springs back.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

const std::vector<std::string>& enumNames(ScrollRect::MovementType) {
    static const std::vector<std::string> n = {"Unrestricted", "Elastic", "Clamped"};
    return n;
}

namespace {

// The content's bounds in the viewport's local space.
Rect contentBounds(const RectTransform& view, const RectTransform& content) {
    UiPlacement vp = view.placement();
    UiPlacement cp = content.placement();
    // Each corner goes through canvas space into the view's space, so a scaled or turned content
    // still yields an upright box there.
    Vec2 c[4];
    cp.corners(c);
    Rect r;
    for (int i = 0; i < 4; ++i) {
        Vec2 p = vp.toLocal(c[i]);
        if (i == 0) r = Rect(p, p);
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    return r;
}

// Bounds grown to the view's size around the content's pivot when the content is
// smaller, so short content rests where its pivot puts it.
Rect paddedBounds(Rect b, const Rect& view, Vec2 pivot) {
    // A 60-high content in a 100-high view with pivot y 1 has excess 40: min drops by 40 and max
    // stays, so it rests at the top.
    Vec2 excess = view.size() - b.size();
    for (int i = 0; i < 2; ++i)
        if (excess[i] > 0) {
            b.min[i] -= excess[i] * pivot[i];
            b.max[i] += excess[i] * (1.f - pivot[i]);
        }
    return b;
}

// Softens an overshoot so that it grows ever more slowly and stays below viewSize: 100 past the
// edge of a 100-unit view shows as about 35.5. The sign is kept.
float rubber(float overStretch, float viewSize) {
    if (viewSize <= 0.f) return 0.f;
    return (1.f - 1.f / (std::abs(overStretch) * 0.55f / viewSize + 1.f)) * viewSize *
           (overStretch < 0 ? -1.f : 1.f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    return viewport ? viewport : gameObject().getComponent<RectTransform>();
}

// Returns the correction to add after moving by delta, so a position can be tested before it is
// set. With a view of 0..100 and content at -50..100, a delta of 60 gives 10..160 and a correction
// of -10.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset{0};
    RectTransform* view = viewRect();
    if (!view || !content || movementType == MovementType::Unrestricted) return offset;
    Rect v = view->rect();
    Rect b = paddedBounds(contentBounds(*view, *content), v, content->pivot);
    b.min += delta;
    b.max += delta;
    bool on[2] = {horizontal, vertical};
    for (int i = 0; i < 2; ++i) {
        if (!on[i]) continue;
        // The tolerance keeps rounding errors from counting as a gap.
        if (b.min[i] > v.min[i] + 1e-4f)
            offset[i] = v.min[i] - b.min[i];
        else if (b.max[i] < v.max[i] - 1e-4f)
            offset[i] = v.max[i] - b.max[i];
    }
    return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
    RectTransform* view = viewRect();
    if (!view || !content) return Vec2(0);
    Rect v = view->rect();
    Rect b = contentBounds(*view, *content);
    Vec2 out{0};
    for (int i = 0; i < 2; ++i) {
        // Travel is the hidden length. Content 300 long in a 100-unit view has travel 200; with
        // its min edge 50 below the view's, the position is 0.25.
        float travel = b.size()[i] - v.size()[i];
        if (travel <= 0.f)
            out[i] = v.min[i] > b.min[i] ? 1.f : 0.f;
        else
            out[i] = (v.min[i] - b.min[i]) / travel;
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    RectTransform* view = viewRect();
    if (!view || !content) return;
    Rect v = view->rect();
    Rect b = contentBounds(*view, *content);
    Vec2 pos = content->anchoredPosition();
    for (int i = 0; i < 2; ++i) {
        float travel = b.size()[i] - v.size()[i];
        // Content that fits has nowhere to scroll, so that axis keeps its position.
        if (travel <= 0.f) continue;
        float wantMin = v.min[i] - std::clamp(p[i], 0.f, 1.f) * travel;
        pos[i] += wantMin - b.min[i];
    }
    // Leftover speed would carry the content away from the requested position.
    velocity_ = Vec2(0);
    setContentPosition(pos);
}

void ScrollRect::setHorizontalNormalizedPosition(float x) {
    setNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::setVerticalNormalizedPosition(float y) {
    setNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::setContentPosition(Vec2 p) {
    if (!content) return;
    Vec2 cur = content->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    // Stops here when nothing changes, for instance when the only movement was on a disabled axis.
    if (p == cur) return;
    content->setAnchoredPosition(p);
    syncScrollbars();
    Vec2 n = normalizedPosition();
    if (n != lastNotified_) {
        // Stored before the call, so a listener that scrolls again is compared with the value it
        // was just given.
        lastNotified_ = n;
        onValueChanged.invoke(n);
    }
}

void ScrollRect::onPointerDown(PointerEvent&) {
    // A touch stops content that is still coasting.
    velocity_ = Vec2(0);
}

void ScrollRect::onBeginDrag(PointerEvent& e) {
    RectTransform* view = viewRect();
    if (!view || !content) return;
    dragging_ = true;
    velocity_ = Vec2(0);
    // From where the finger went down, so the content stays under it.
    pointerStartLocal_ = view->screenToLocal(e.pressPosition);
    contentStart_ = content->anchoredPosition();
    // Starts the velocity measurement at this drag's own start, not at the last position of an
    // earlier drag.
    prevPosition_ = contentStart_;
    hasPrev_ = true;
}

void ScrollRect::onDrag(PointerEvent& e) {
    RectTransform* view = viewRect();
    if (!dragging_ || !view || !content) return;
    // Measured from the start of the drag in the view's space, which stays put while the content
    // moves, so errors don't add up from event to event.
    Vec2 delta = view->screenToLocal(e.position) - pointerStartLocal_;
    Vec2 pos = contentStart_ + delta;
    Vec2 offset = calculateOffset(pos - content->anchoredPosition());
    if (movementType == MovementType::Clamped) {
        pos += offset;
    } else if (movementType == MovementType::Elastic) {
        Vec2 vs = view->rect().size();
        // Adding the offset alone would stop at the edge; subtracting its softened form lets part
        // of the overshoot show. An offset of -40 in a 100-unit view leaves the content about 18
        // past the edge.
        for (int i = 0; i < 2; ++i)
            if (offset[i] != 0.f) pos[i] = pos[i] + offset[i] - rubber(offset[i], vs[i]);
    }
    setContentPosition(pos);
}

void ScrollRect::onEndDrag(PointerEvent&) {
    dragging_ = false;
}

void ScrollRect::onScroll(float delta, Vec2) {
    if (!content) return;
    Vec2 d{0};
    // The vertical axis takes the wheel when both are enabled. A positive delta lowers the
    // content, bringing its upper part into view.
    if (vertical)
        d.y = -delta * scrollSensitivity;
    else if (horizontal)
        d.x = delta * scrollSensitivity;
    Vec2 pos = content->anchoredPosition() + d;
    if (movementType != MovementType::Unrestricted) pos += calculateOffset(pos - content->anchoredPosition());
    velocity_ = Vec2(0);
    setContentPosition(pos);
}

void ScrollRect::start() {
    syncScrollbars();
    // Records the initial position without notifying, so listeners hear of later changes only.
    lastNotified_ = normalizedPosition();
}

void ScrollRect::syncScrollbars() {
    RectTransform* view = viewRect();
    if (!view || !content) return;
    // Listeners are added once, on the first pass that has a view and content, so scrollbars must
    // be assigned by then. They test the Ref because a scrollbar may outlive this component.
    if (!scrollbarsHooked_) {
        scrollbarsHooked_ = true;
        Ref<ScrollRect> self(this);
        if (horizontalScrollbar)
            horizontalScrollbar->onValueChanged.addListener([self](float v) {
                if (self) self->onScrollbar(0, v);
            });
        if (verticalScrollbar)
            verticalScrollbar->onValueChanged.addListener([self](float v) {
                if (self) self->onScrollbar(1, v);
            });
    }
    Rect v = view->rect();
    Rect b = contentBounds(*view, *content);
    Vec2 n = normalizedPosition();
    Scrollbar* bars[2] = {horizontalScrollbar, verticalScrollbar};
    for (int i = 0; i < 2; ++i) {
        if (!bars[i]) continue;
        // The handle shows the visible share: a 100-unit view of 400 units of content gives 0.25,
        // and content without length gives a full bar.
        float size = b.size()[i] > 0.f ? std::clamp(v.size()[i] / b.size()[i], 0.f, 1.f) : 1.f;
        bars[i]->setSize(size);
        // A notifying setter would come back through onScrollbar and move the content again.
        bars[i]->setValueWithoutNotify(n[i]);
    }
}

void ScrollRect::onScrollbar(int axis, float value) {
    Vec2 n = normalizedPosition();
    n[axis] = value;
    setNormalizedPosition(n);
}

void ScrollRect::lateUpdate() {
    RectTransform* view = viewRect();
    if (!view || !content) return;
    float dt = world().time().unscaledDeltaTime;
    // The velocity below divides by dt.
    if (dt <= 0.f) return;
    Vec2 pos = content->anchoredPosition();
    if (dragging_) {
        if (inertia && hasPrev_) {
            Vec2 v = (pos - prevPosition_) / dt;
            // Blends in the newest speed, 16% of it at dt 0.016, which evens out jitter. Holding
            // the finger still drains the velocity, so a pause before release prevents a fling.
            velocity_ = glm::mix(velocity_, v, std::min(1.f, dt * 10.f));
        }
        prevPosition_ = pos;
        return;
    }
    // A zero delta asks how far the content is out of place right now.
    Vec2 offset = calculateOffset(Vec2(0));
    bool moved = false;
    for (int i = 0; i < 2; ++i) {
        if (movementType == MovementType::Elastic && offset[i] != 0.f) {
            // Spring back to the edge, settling within about `elasticity` seconds.
            float k = std::min(1.f, dt / std::max(elasticity, 1e-3f) * 2.f);
            float step = offset[i] * k;
            // Fractional steps only approach the edge, so the last half unit is taken at once.
            if (std::abs(offset[i]) < 0.5f) step = offset[i];
            pos[i] += step;
            velocity_[i] = 0.f;
            moved = true;
        } else if (inertia && velocity_[i] != 0.f) {
            // The power makes slowing independent of frame rate: two half-length frames multiply
            // to the same factor as one whole frame.
            velocity_[i] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity_[i]) < 1.f) velocity_[i] = 0.f;
            pos[i] += velocity_[i] * dt;
            moved = true;
        } else if (!inertia) {
            velocity_[i] = 0.f;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Coasting may overrun the edge within one frame, so the new position is corrected before
        // it is applied, and the speed is dropped.
        Vec2 off = calculateOffset(pos - content->anchoredPosition());
        if (off != Vec2(0)) {
            pos += off;
            velocity_ = Vec2(0);
        }
    }
    if (moved) setContentPosition(pos);
}

}  // namespace engine
