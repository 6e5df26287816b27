/*
 * Turns shapes given in an element's local space, y up, into quads in window pixels, y down, and
 * appends them to a draw list. Both emit functions send each point through the placement's toWorld
 * and then the context's toScreen, and copy the context's clip. The colour is stored as passed:
 * neither function applies a tint or group alpha.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject().getComponent<RectTransform>();
}

float UiDrawContext::pixelScale() const {
    // The absolute value keeps the scale positive for mirrored elements: 2 pixels per unit with
    // scale.x -1.5 gives 3.
    return placement.pixelsPerUnit * std::abs(placement.scale.x);
}

Color multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

void emitLocalQuad(UiDrawList& out, const UiDrawContext& ctx, const Rect& local, Vec2 uvTL, Vec2 uvBR,
                   const Color& color, const Image* image) {
    if (local.width() <= 0.f || local.height() <= 0.f || color.a <= 0.f) return;
    const UiPlacement& pl = ctx.placement;
    UiQuad q;
    q.color = color;
    q.image = image;
    q.clip = ctx.clip;
    // Local y points up, so the top edge is max.y here but becomes the smaller y on screen.
    Vec2 tl = ctx.toScreen(pl.toWorld({local.min.x, local.max.y}));
    Vec2 br = ctx.toScreen(pl.toWorld({local.max.x, local.min.y}));
    if (pl.angle == 0.f && pl.scale.x > 0.f && pl.scale.y > 0.f) {
        q.min = tl;
        q.max = br;
        q.uvMin = uvTL;
        q.uvMax = uvBR;
        if (q.max.x <= q.min.x || q.max.y <= q.min.y) return;
    } else {
        q.hasCorners = true;
        // Top-left, top-right, bottom-right, bottom-left of the local rect; cornerUv has to keep
        // this order or the picture twists.
        q.corners = {tl, ctx.toScreen(pl.toWorld(local.max)), br, ctx.toScreen(pl.toWorld(local.min))};
        q.cornerUv = {uvTL, Vec2(uvBR.x, uvTL.y), uvBR, Vec2(uvTL.x, uvBR.y)};
        q.min = q.max = tl;
        for (auto& c : q.corners) {
            q.min = glm::min(q.min, c);
            q.max = glm::max(q.max, c);
        }
        q.uvMin = uvTL;
        q.uvMax = uvBR;
    }
    out.quads.push_back(q);
}

void emitLocalTriangle(UiDrawList& out, const UiDrawContext& ctx, const Vec2 p[3], const Vec2 uv[3],
                       const Color& color, const Image* image) {
    if (color.a <= 0.f) return;
    UiQuad q;
    q.color = color;
    q.image = image;
    q.clip = ctx.clip;
    q.hasCorners = true;
    for (int i = 0; i < 3; ++i) {
        q.corners[i] = ctx.toScreen(ctx.placement.toWorld(p[i]));
        q.cornerUv[i] = uv[i];
    }
    // Repeating the third point gives the quad's other half no area, so just the triangle shows.
    q.corners[3] = q.corners[2];
    q.cornerUv[3] = q.cornerUv[2];
    q.min = q.max = q.corners[0];
    for (auto& c : q.corners) {
        q.min = glm::min(q.min, c);
        q.max = glm::max(q.max, c);
    }
    q.uvMin = uv[0];
    q.uvMax = uv[2];
    out.quads.push_back(q);
}

}  // namespace engine
