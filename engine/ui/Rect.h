/*
 * Holds a rectangle as two corners and derives size, centre and overlap from them; nothing here
 * sorts the corners, so callers pass them in order.
 */
#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle given by its two corners (min <= max).
struct Rect {
    Vec2 min{0}, max{0};

    Rect() = default;
    Rect(Vec2 mn, Vec2 mx) : min(mn), max(mx) {}
    static Rect fromPosSize(Vec2 pos, Vec2 size) { return {pos, pos + size}; }

    float x() const { return min.x; }
    float y() const { return min.y; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    // Edges count as inside, so a zero-size rect contains its own corner.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    Rect intersect(const Rect& o) const {
        // Clamping max to the new min makes disjoint rects empty, not inverted: 0..2 and 5..8 give
        // 5..5.
        Rect r{glm::max(min, o.min), glm::max(glm::max(min, o.min), glm::min(max, o.max))};
        return r;
    }
    bool operator==(const Rect&) const = default;
};

}  // namespace engine
