/*
 * Works out where UI elements sit by walking the parent chain on each request; no result is
 * cached. uiPlacement climbs to the root canvas, or to the top of the hierarchy, and
 * uiChildPlacement then applies one level at a time on the way back down. RectTransform's setters
 * just write anchors, sizeDelta and the local position, which the next query reads, so no separate
 * layout pass has to run between a change and a query.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Vec2 rotate(Vec2 v, float a) {
    if (a == 0.f) return v;
    float c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Rotation about z of a local rotation; UI elements only turn in the screen plane.
float zAngle(const Quat& q) {
    // A pure z turn stores z = sin(a/2) and w = cos(a/2): for 90 degrees atan2 gives 45, doubled
    // to 90. Returning exactly 0 for no turn keeps the angle == 0 shortcuts working.
    if (q.x == 0.f && q.y == 0.f) return q.z == 0.f ? 0.f : 2.f * std::atan2(q.z, q.w);
    return glm::roll(q);
}

Canvas* rootCanvasOf(const GameObject& g) {
    Canvas* found = nullptr;
    // The climb goes on after a match, so the outermost canvas wins, not the nearest.
    for (const GameObject* o = &g; o;
         o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr)
        if (auto* c = o->getComponent<Canvas>()) found = c;
    return found;
}

}  // namespace

Vec2 UiPlacement::toWorld(Vec2 p) const {
    // Scale, then turn, then shift; toLocal undoes them in reverse. With origin (10,0), scale 2
    // and 90 degrees, (1,0) becomes (2,0), (0,2), then (10,2).
    return origin + rotate(scale * p, angle);
}

Vec2 UiPlacement::toLocal(Vec2 w) const {
    Vec2 v = rotate(w - origin, -angle);
    // An axis scaled to 0 can't be inverted, so its coordinate becomes 0 instead of a division by
    // zero.
    return {scale.x != 0.f ? v.x / scale.x : 0.f, scale.y != 0.f ? v.y / scale.y : 0.f};
}

void UiPlacement::corners(Vec2 out[4]) const {
    out[0] = toWorld(local.min);
    out[1] = toWorld({local.max.x, local.min.y});
    out[2] = toWorld(local.max);
    out[3] = toWorld({local.min.x, local.max.y});
}

Rect UiPlacement::worldBounds() const {
    Vec2 c[4];
    corners(c);
    // Seeded from a real corner, because a default rect would pull the point (0,0) into the
    // bounds.
    Rect r{c[0], c[0]};
    for (int i = 1; i < 4; ++i) {
        r.min = glm::min(r.min, c[i]);
        r.max = glm::max(r.max, c[i]);
    }
    return r;
}

UiPlacement uiPlacement(const GameObject& g) {
    const Transform& t = g.transform();
    const Transform* parentT = t.parent();
    if (auto* canvas = g.getComponent<Canvas>()) {
        // A canvas with another canvas above it is not a root and is laid out like any other
        // child.
        if (!parentT || !rootCanvasOf(parentT->gameObject())) {
            // A root canvas covers the window; its transform is ignored.
            UiPlacement p;
            Vec2 size = canvas->size();
            // The pivot is the centre: a 1280 x 720 canvas gets origin (640,360) and local
            // -640..640 by -360..360, which puts its bottom-left corner at (0,0).
            p.origin = size * 0.5f;
            p.local = Rect(-size * 0.5f, size * 0.5f);
            p.canvas = canvas;
            p.pixelsPerUnit = canvas->effectiveScale();
            // A world canvas's "window" is its own layout rectangle.
            p.screenHeight = canvas->isWorldSpace() ? size.y : canvas->screenSize().y;
            return p;
        }
    }
    UiPlacement parent;
    if (parentT) {
        parent = uiPlacement(parentT->gameObject());
    } else if (World* w = World::currentOrNull()) {
        parent.screenHeight = w->input().screenSize().y;  // outside any canvas: 1 unit = 1 pixel
    }
    return uiChildPlacement(parent, g);
}

UiPlacement uiChildPlacement(const UiPlacement& parent, const GameObject& g) {
    const Transform& t = g.transform();
    UiPlacement p;
    p.canvas = parent.canvas;
    p.pixelsPerUnit = parent.pixelsPerUnit;
    p.screenHeight = parent.screenHeight;
    Vec2 pivotInParent;
    if (auto* rt = g.getComponent<RectTransform>()) {
        const Rect& pr = parent.local;
        // Example along x: a parent spanning -100..100 with anchors 0 and 1, sizeDelta -20, pivot
        // 0.5 and position 0 gives size 180 and local -90..90, a margin of 10 on each side.
        Vec2 aMin = pr.min + pr.size() * rt->anchorMin;
        Vec2 aMax = pr.min + pr.size() * rt->anchorMax;
        Vec2 size = (aMax - aMin) + rt->sizeDelta;
        pivotInParent = aMin + (aMax - aMin) * rt->pivot + Vec2(t.localPosition());
        p.local = Rect(-size * rt->pivot, size * (Vec2(1) - rt->pivot));
    } else {
        pivotInParent = Vec2(t.localPosition());
        p.local = parent.local;
    }
    p.origin = parent.toWorld(pivotInParent);
    // Scale and angle accumulate separately, so a turned child of an unevenly scaled parent is
    // never sheared.
    p.scale = parent.scale * Vec2(t.localScale());
    p.angle = parent.angle + zAngle(t.localRotation());
    return p;
}

Vec2 canvasToScreen(const Canvas* canvas, Vec2 p) {
    if (!canvas) {
        World* w = World::currentOrNull();
        float h = w ? w->input().screenSize().y : 720.f;
        return {p.x, h - p.y};
    }
    float s = canvas->effectiveScale();
    // Flips y: at scale 1.5 in a 1080-pixel-high window, (100,100) becomes (150,930).
    return {p.x * s, canvas->screenSize().y - p.y * s};
}

Vec2 screenToCanvas(const Canvas* canvas, Vec2 p) {
    if (!canvas) {
        World* w = World::currentOrNull();
        float h = w ? w->input().screenSize().y : 720.f;
        return {p.x, h - p.y};
    }
    float s = canvas->effectiveScale();
    // The scale is a divisor below, so zero or less is replaced by 1.
    if (s <= 0.f) s = 1.f;
    return {p.x / s, (canvas->screenSize().y - p.y) / s};
}

Vec2 RectTransform::anchoredPosition() const {
    return Vec2(transform().localPosition());
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 lp = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, lp.z});
}

// Moves the lower-left corner and leaves the upper-right one in place. With pivot 0.5, size 100
// and position 0, going from -50 to -40 gives d = 10, size 90 and position 5, which still ends at
// 50.
void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    sizeDelta -= d;
    setAnchoredPosition(anchoredPosition() + d * (Vec2(1) - pivot));
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    sizeDelta += d;
    // Growing by d pushes the lower-left corner back by d * pivot, and this shift cancels that.
    setAnchoredPosition(anchoredPosition() + d * pivot);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool far = (edge == Edge::Top || edge == Edge::Right);
    float a = far ? 1.f : 0.f;
    anchorMin[axis] = a;
    anchorMax[axis] = a;
    sizeDelta[axis] = size;
    Vec2 pos = anchoredPosition();
    // Insets run inwards, so they are negative from the top and right. Right with inset 10, size
    // 50 and pivot 0.5 gives -35, spanning -60..-10 from the edge.
    pos[axis] = far ? -inset - size * (1.f - pivot[axis]) : inset + size * pivot[axis];
    setAnchoredPosition(pos);
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    Vec2 parentSize{0};
    if (auto* p = transform().parent()) parentSize = uiPlacement(p->gameObject()).local.size();
    // Solves the layout's size formula for sizeDelta: size 150 in a 200-wide parent with anchors 0
    // and 1 needs -50. The size holds for the parent's present size and changes with it if the
    // anchors are apart.
    sizeDelta[i] = size - parentSize[i] * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::stretchToParent() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    sizeDelta = Vec2(0);
    setAnchoredPosition(Vec2(0));
}

UiPlacement RectTransform::placement() const {
    return uiPlacement(gameObject());
}
Rect RectTransform::rect() const {
    return placement().local;
}
Rect RectTransform::worldRect() const {
    return placement().worldBounds();
}

Rect UiPlacement::screenBounds() const {
    Vec2 c[4];
    corners(c);
    // Flipping y swaps which corners are lowest, so min and max are taken again from the converted
    // points.
    Rect r(toScreen(c[0]), toScreen(c[0]));
    for (int i = 1; i < 4; ++i) {
        Vec2 s = toScreen(c[i]);
        r.min = glm::min(r.min, s);
        r.max = glm::max(r.max, s);
    }
    return r;
}

Rect RectTransform::screenRect() const {
    return placement().screenBounds();
}

Canvas* RectTransform::canvas() const {
    return rootCanvasOf(gameObject());
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
    UiPlacement p = placement();
    // Testing in local space makes hits follow the element's rotation instead of its wider
    // bounding box.
    return p.local.contains(p.toLocal(p.fromScreen(screen)));
}

Vec2 RectTransform::screenToLocal(Vec2 screen) const {
    UiPlacement p = placement();
    return p.toLocal(p.fromScreen(screen));
}

Vec2 RectTransform::localToScreen(Vec2 local) const {
    UiPlacement p = placement();
    return p.toScreen(p.toWorld(local));
}

}  // namespace engine
