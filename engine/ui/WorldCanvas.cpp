/*
 * Turns the registered world-space canvases into textured and coloured 3D quads for one camera
 * view. The builder first filters the canvases and records depth and plane axes for the visible
 * ones, then sorts them, and only then collects and draws their elements, so culled canvases cost
 * no layout. Each resulting 2D quad is clipped, mapped onto its canvas's plane and added to a
 * batch. Output order is the blending order, so the sort must come before any quad is appended.
 */
#include "engine/ui/WorldCanvas.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Canvas "pixels" (y down from the top of its layout rectangle) to the plane.
struct Plane {
    // The right and up vectors span the full width and height, so a point's fraction of size
    // scales them directly. With size 200 by 50, point (50, 50) lands at origin - 0.25 right - 0.5
    // up, on the bottom edge.
    Vec3 origin, right, up;  // origin at the canvas centre
    Vec2 size;               // layout units
    Vec3 at(Vec2 p) const { return origin + right * (p.x / size.x - 0.5f) + up * (0.5f - p.y / size.y); }
};

void append(WorldUiDrawList& out, const Plane& plane, const UiQuad& q) {
    const Image* img = q.image;
    std::array<Vec2, 4> pts, uvs;
    if (q.hasCorners) {
        pts = q.corners;
        uvs = q.cornerUv;
    } else {
        // Upright rectangles are cut to their clip here; there is no scissor in 3D.
        Vec2 mn = glm::max(q.min, Vec2(q.clip.x, q.clip.y)), mx = glm::min(q.max, Vec2(q.clip.z, q.clip.w));
        if (mx.x <= mn.x || mx.y <= mn.y) return;
        // Cutting a quad must cut its uvs by the same share. A quad from x 0 to 100 clipped at 25
        // gives t0.x = 0.25, so uvs 0..1 start at 0.25. The floor keeps the division finite for
        // very thin quads.
        Vec2 span = glm::max(q.max - q.min, Vec2(1e-6f));
        Vec2 t0 = (mn - q.min) / span, t1 = (mx - q.min) / span;
        Vec2 uv0 = q.uvMin + (q.uvMax - q.uvMin) * t0, uv1 = q.uvMin + (q.uvMax - q.uvMin) * t1;
        pts = {Vec2(mn.x, mn.y), Vec2(mx.x, mn.y), Vec2(mx.x, mx.y), Vec2(mn.x, mx.y)};
        uvs = {Vec2(uv0.x, uv0.y), Vec2(uv1.x, uv0.y), Vec2(uv1.x, uv1.y), Vec2(uv0.x, uv1.y)};
    }
    uint32_t color = packColor(q.color);
    if (img) {
        // A batch that is still all plain colour takes on the first image that arrives. Plain, A,
        // plain, A, B therefore gives two batches, A with four quads and B with one. The new
        // batch's firstQuad is read before this quad's vertices are pushed, so it points at this
        // quad.
        if (out.batches.empty() || (out.batches.back().image && out.batches.back().image != img))
            out.batches.push_back({img, uint32_t(out.quadCount()), 0});
        out.batches.back().image = img;
    } else if (out.batches.empty()) {
        out.batches.push_back({nullptr, uint32_t(out.quadCount()), 0});
    }
    ++out.batches.back().quadCount;
    for (int i = 0; i < 4; ++i) out.vertices.push_back({plane.at(pts[i]), img ? uvs[i] : Vec2(-1.f), color});
}

}  // namespace

void WorldCanvasBuilder::build(UiSystem& ui, const ViewSetup& view, WorldUiDrawList& out) {
    out.clear();
    entries_.clear();
    for (Canvas* c : ui.registeredCanvases()) {
        if (!c->isWorldSpace() || !c->isActiveAndEnabled() || c->isDestroying()) continue;
        // Masking with 31 keeps the shift within the 32 bits; layer 33 would test bit 1.
        if (!(view.cullingMask & (1u << (c->gameObject().layer() & 31)))) continue;
        if (!c->isRootCanvas()) continue;
        const Transform& t = c->transform();
        Vec3 origin = t.position();
        Vec3 scale = t.lossyScale();
        Vec3 right, up;
        if (c->faceCamera) {
            right = view.right;
            up = view.up;
        } else {
            Quat r = t.rotation();
            right = r * Vec3(1, 0, 0);
            up = r * Vec3(0, 1, 0);
        }
        right *= c->worldSize.x * scale.x;
        up *= c->worldSize.y * scale.y;
        // Half the sum of the two lengths is never less than half the diagonal, so the sphere
        // encloses the canvas. A 4 by 3 canvas gets 3.5, where its corners are 2.5 away.
        float radius = 0.5f * (glm::length(right) + glm::length(up));
        if (!view.sphereVisible(origin, radius)) continue;
        // Distance is depth along the view direction, not the straight line to the camera.
        entries_.push_back({c, glm::dot(origin - view.position, view.forward), origin, right, up});
    }
    // Equal depths keep their registration order, so coplanar canvases do not swap between frames.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.distance > b.distance; });
    for (const Entry& e : entries_) {
        // collectElements appends, so the previous canvas's elements must go first.
        elements_.clear();
        ui.collectElements(*e.canvas, elements_);
        quads_.clear();
        for (auto& el : elements_) {
            UiDrawContext ctx;
            ctx.placement = el.placement;
            ctx.clip = el.clip;
            ctx.alpha = el.alpha;
            ctx.fonts = &ui.fonts();
            // An empty clip, left when nested clip rects do not overlap, means nothing can show.
            if (el.clip.z <= el.clip.x || el.clip.w <= el.clip.y) continue;
            el.graphic->draw(quads_, ctx);
        }
        if (quads_.quads.empty()) continue;
        Plane plane{e.origin, e.right, e.up, e.canvas->size()};
        for (const UiQuad& q : quads_.quads) append(out, plane, q);
        ++out.canvases;
    }
}

}  // namespace engine
