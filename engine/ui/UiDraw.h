#pragma once
// Helpers graphics use to append quads in their local space.
#include "engine/ui/Rect.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {

// A rectangle in the element's local space with the given texture coordinates
// (uvTopLeft at local (min.x, max.y)); turned elements become corner quads.
void emitLocalQuad(UiDrawList& out, const UiDrawContext& ctx, const Rect& local, Vec2 uvTopLeft,
                   Vec2 uvBottomRight, const Color& color, const Image* image);
// A triangle in local space (radial fills).
void emitLocalTriangle(UiDrawList& out, const UiDrawContext& ctx, const Vec2 p[3], const Vec2 uv[3],
                       const Color& color, const Image* image);
Color multiply(const Color& a, const Color& b);

}  // namespace engine
