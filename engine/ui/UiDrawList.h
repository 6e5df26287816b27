#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

// What the UI canvas hands the renderer each frame: screen-space textured
// quads in draw order (first drawn first). Positions are window pixels with the
// origin at the top left.
struct UiQuad {
    Vec2 min{0}, max{0};                  // screen rectangle
    Vec2 uvMin{0}, uvMax{1};              // texture coordinates (0,0 = top left of the image)
    Color color = Color::white();         // multiplies the texture
    const Image* image = nullptr;         // null = plain colour
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // scissor rectangle (minx, miny, maxx, maxy)

    // A turned or cut shape (rotated images, radial fills): when set, these four
    // points and texture coordinates replace min/max and uvMin/uvMax. Order:
    // top-left, top-right, bottom-right, bottom-left as the picture sits; drawn as
    // triangles (0,1,2) and (0,2,3), so a triangle repeats its last point.
    bool hasCorners = false;
    std::array<Vec2, 4> corners{};
    std::array<Vec2, 4> cornerUv{};
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void clear() { quads.clear(); }
};

}  // namespace engine
