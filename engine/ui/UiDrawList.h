#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

// What the UI canvas hands the renderer each frame: screen-space textured
// quads in draw order (first drawn first). Positions are window pixels with the
// origin at the top left.
struct UiQuad {
    Vec2 min{0}, max{0};          // screen rectangle
    Vec2 uvMin{0}, uvMax{1};      // texture coordinates (0,0 = top left of the image)
    Color color = Color::white();  // multiplies the texture
    const Image* image = nullptr;  // null = plain colour
    Vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};  // scissor rectangle (minx, miny, maxx, maxy)
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void clear() { quads.clear(); }
};

}  // namespace engine
