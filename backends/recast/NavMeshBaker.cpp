/*
 * Turns a triangle soup into the serialised data of one Detour navmesh tile. The input is checked
 * first, then goes through Recast's stages in a fixed order: solid heightfield, filters, compact
 * heightfield, erosion, regions, contours, polygon mesh and detail mesh. The hollow insides of
 * closed colliders are filled before the filters judge headroom. Any failure returns false with a
 * message, which carries Recast's own errors when a stage reported some, and leaves the result
 * empty.
 */
#include "backends/recast/NavMeshBaker.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace backends::recast {

namespace {

// Recast reports trouble through its context; keep the errors for our message.
class BakeContext final : public rcContext {
  public:
    // Logging has to stay on, because Recast calls doLog only while it is enabled; the timers are
    // not needed.
    BakeContext() : rcContext(true) { enableTimer(false); }
    std::string errors;

  protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category != RC_LOG_ERROR) return;
        if (!errors.empty()) errors += "; ";
        errors.append(msg, size_t(len));
    }
};

// Recast objects must go back through Recast's own free functions. These deleters let unique_ptr
// do that on the early returns too.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Colliders are closed solids but Recast only sees their surfaces, so the
// hollow inside a block taller than the walker would bake as a walkable room.
// Where a column leaves a span through a solid's bottom face (in `down`, the
// downward-facing triangles alone) and next meets a surface that faces up, the
// gap lies inside that solid: close it.
void fillSolids(rcHeightfield& solid, const rcHeightfield& down) {
    // Span heights are whole cells, and the two fields hold different triangles, so matching faces
    // may land a cell apart.
    constexpr int kTolerance = 1;  // cells
    // The same index must mean the same column in both fields, so they need equal bounds and cell
    // sizes.
    for (int i = 0; i < solid.width * solid.height; ++i) {
        const rcSpan* faces = down.spans[i];
        if (!faces) continue;
        // A box 3 m tall with 0.2 m cells may give spans 0..1 and 15..16, with 0..1 in down. The
        // lower span matches the bottom face and nothing in down starts near 15, so they merge
        // into 0..16. The air above the box stays open, since no downward face ends near 16.
        for (rcSpan* s = solid.spans[i]; s && s->next;) {
            rcSpan* n = s->next;
            bool enters = false, facesUp = true;
            for (const rcSpan* d = faces; d; d = d->next) {
                if (std::abs(int(d->smax) - int(s->smax)) <= kTolerance) enters = true;
                if (std::abs(int(d->smin) - int(n->smin)) <= kTolerance) facesUp = false;
            }
            if (!enters || !facesUp) {
                s = n;
                continue;
            }
            // The merged span ends in the upper surface, so it takes that surface's area too. The
            // absorbed span returns to the heightfield's free list, because its memory belongs to
            // the field's pools. s does not advance: it may also have to merge with its new
            // neighbour.
            s->smax = n->smax;
            s->area = n->area;
            s->next = n->next;
            n->next = solid.freelist;
            solid.freelist = n;
        }
    }
}

// Largest grid side we bake as one tile; beyond that the bake would take seconds
// and the polygon mesh would overflow Detour's 16-bit vertex indices.
constexpr int kMaxGridSide = 4096;

}  // namespace

bool bakeNavMesh(const engine::TriangleSoup& soup, const engine::NavMeshBuildSettings& s, BakedNavMesh& out,
                 std::string& error) {
    out = {};
    // The comma operator stores the message and then yields false, so one statement both reports
    // and returns.
    if (auto why = s.validate(); !why.empty()) return error = "bad navmesh settings: " + why, false;
    if (soup.indices.empty() || soup.vertices.empty()) return error = "no triangles to bake", false;
    if (soup.indices.size() % 3 != 0)
        return error = "index count " + std::to_string(soup.indices.size()) + " is not a multiple of 3",
               false;
    const auto nv = int(soup.vertices.size());
    for (auto& v : soup.vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
            return error = "a vertex is not a finite number", false;
    std::vector<int> tris(soup.indices.size());
    for (size_t i = 0; i < soup.indices.size(); ++i) {
        // The range is checked before the cast, as Recast takes int indices and reads the vertices
        // through them directly.
        if (soup.indices[i] >= uint32_t(nv))
            return error = "index " + std::to_string(soup.indices[i]) + " is past the last vertex", false;
        tris[i] = int(soup.indices[i]);
    }
    const auto nt = int(tris.size() / 3);
    // Recast reads the vertices as consecutive x, y, z floats, so the soup's vertex type must stay
    // exactly three packed floats.
    const float* verts = &soup.vertices[0].x;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding to cells errs on the strict
    // side. With 0.2 m cells, a height of 1.9 m becomes 10 cells, a radius of 0.5 m becomes 3 and
    // a climb of 0.5 m becomes 2.
    cfg.walkableHeight = std::max(3, int(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The settings give region sizes as a side in cells, while Recast wants an area: a side of 8
    // becomes 64 cells.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.f : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    // The bounds cover all vertices, even those no triangle uses, so a stray one enlarges the
    // grid.
    rcCalcBounds(verts, nv, cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Put the grid's floor on a whole cell (a hair below it), so geometry at
    // round heights such as 0 or 0.5 m starts exactly on cell boundaries.
    cfg.bmin[1] = std::floor(cfg.bmin[1] / cfg.ch) * cfg.ch - cfg.ch * 1e-3f;
    if (cfg.width > kMaxGridSide || cfg.height > kMaxGridSide)
        return error = "the level is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                       " cells; raise cellSize to stay within " + std::to_string(kMaxGridSide),
               false;
    // A lone upright wall along an axis has no extent on the other one, which rounds to zero
    // cells.
    if (cfg.width < 1 || cfg.height < 1) return error = "the geometry has no horizontal extent", false;

    BakeContext ctx;
    auto fail = [&](const char* stage) {
        error = std::string(stage) + " failed";
        if (!ctx.errors.empty()) error += ": " + ctx.errors;
        return false;
    };

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");

    // Walkable by slope, for faces that look up (triangles wind counter-clockwise
    // seen from outside).
    std::vector<unsigned char> areas(size_t(nt), RC_NULL_AREA);
    std::vector<float> facing(size_t(nt), 0.f);  // the up part of each face normal
    // Comparing cosines avoids an acos per triangle. A 45 degree limit gives about 0.707, so a
    // face whose normal has an up part of 0.8 is walkable.
    const float minUp = std::cos(s.agentMaxSlope / 180.f * float(M_PI));
    for (int i = 0; i < nt; ++i) {
        const auto& a = soup.vertices[size_t(tris[size_t(i) * 3])];
        const auto& b = soup.vertices[size_t(tris[size_t(i) * 3 + 1])];
        const auto& c = soup.vertices[size_t(tris[size_t(i) * 3 + 2])];
        engine::Vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // Skipping these avoids a division by zero; they keep the null area and a facing of 0, so
        // they count as neither floor nor underside.
        if (len <= 1e-12f) continue;  // degenerate
        facing[size_t(i)] = n.y / len;
        if (n.y / len >= minUp) areas[size_t(i)] = RC_WALKABLE_AREA;
    }
    // When spans merge and their tops lie within the climb height, the walkable area wins over the
    // null one.
    if (!rcRasterizeTriangles(&ctx, verts, nv, tris.data(), areas.data(), nt, *solid, cfg.walkableClimb))
        return fail("rasterisation");
    {
        std::vector<int> downward;
        // The small margin keeps upright walls out, whose normals may point down slightly through
        // rounding.
        for (int i = 0; i < nt; ++i)
            if (facing[size_t(i)] < -0.01f)
                downward.insert(downward.end(), &tris[size_t(i) * 3], &tris[size_t(i) * 3 + 3]);
        if (!downward.empty()) {
            std::unique_ptr<rcHeightfield, FreeHeightfield> down(rcAllocHeightfield());
            // Only the heights of this second field are used, so its triangles need no walkable
            // area.
            std::vector<unsigned char> none(downward.size() / 3, RC_NULL_AREA);
            if (!down ||
                !rcCreateHeightfield(&ctx, *down, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                                     cfg.ch) ||
                !rcRasterizeTriangles(&ctx, verts, nv, downward.data(), none.data(), int(none.size()), *down,
                                      0))
                return fail("rasterisation");
            // This must come before the filters and the compact field, which treat the gaps
            // between spans as room to stand in.
            fillSolids(*solid, *down);
        }
    }

    // The order matters: this filter makes low obstacles such as kerbs walkable again and would
    // undo the ledge filter if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    solid.reset();
    // Shrinks the walkable area by the agent's radius, so a path on the mesh can be followed by
    // the agent's centre without its body entering walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
    // The region builder floods outwards using these distances, so they must exist first. Its
    // border size is 0 because the level is a single tile.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("regions");

    std::unique_ptr<rcContourSet, FreeContours> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    std::unique_ptr<rcPolyMesh, FreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> dmesh(rcAllocPolyMeshDetail());
    // The compact field must still be alive here, since the detail heights are sampled from it.
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");

    // A flat surface rasterises one cell tall, so the mesh comes out a cell
    // above the ground (the detail mesh yet another cell higher). Lower both
    // so walkers stand on the ground; with the aligned grid, ground at whole
    // cell heights comes out exact.
    for (int i = 0; i < pmesh->nverts; ++i)
        if (pmesh->verts[i * 3 + 1] > 0) --pmesh->verts[i * 3 + 1];
    // Detail heights are floats in world units, so two cells of 0.2 m take off 0.4. The polygon
    // mesh above stores unsigned cell counts, where going below 0 would wrap to 65535.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= 2.f * cfg.ch;

    if (pmesh->npolys == 0)
        return error = "nothing is walkable (no floor wide and high enough for the agent)", false;
    // Detour's vertex indices are 16-bit and it refuses this many vertices; checking here gives a
    // message that names the remedy.
    if (pmesh->nverts >= 0xffff) return error = "too many vertices for one tile; raise cellSize", false;
    for (int i = 0; i < pmesh->npolys; ++i) {
        // Replaces Recast's area id with our own. The flag matters as well: Detour's default query
        // filter passes over polygons without a matching flag.
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = kGroundArea;
        pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return error = "Detour refused the polygon mesh", false;
    // Detour allocated the block, so it is copied into the result and then released with dtFree.
    out.data.assign(data, data + size);
    dtFree(data);
    out.polygons = pmesh->npolys;
    out.vertices = pmesh->nverts;
    return true;
}

}  // namespace backends::recast
