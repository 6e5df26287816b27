/*
 * Drives Detour directly: bake turns a triangle soup into tile data, hands it to a navmesh, then
 * sets up one query and one crowd on that mesh. Path searches go through the shared query and
 * filter, while agents live in the crowd and move when updateCrowd runs. A successful bake has to
 * come before the other calls, since they use the query and crowd without checking them.
 */
#include "backends/recast/RecastBaseline.h"

#include <DetourAlloc.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <vector>

#include "backends/recast/CrowdConfig.h"
#include "backends/recast/NavMeshBaker.h"

namespace backends {

using namespace backends::recast;

struct RecastBaseline::Impl {
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    // Sized once and reused by findPath; a corner takes three floats in the second buffer.
    std::vector<dtPolyRef> path = std::vector<dtPolyRef>(size_t(kMaxPathPolys));
    std::vector<float> straight = std::vector<float>(size_t(kMaxPathPolys) * 3);

    // The crowd and the query keep pointers to the navmesh, so they go first and the mesh last.
    ~Impl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }
};

RecastBaseline::RecastBaseline() : impl_(std::make_unique<Impl>()) {}
RecastBaseline::~RecastBaseline() = default;

bool RecastBaseline::bake(const engine::TriangleSoup& soup, const engine::NavMeshBuildSettings& settings,
                          int maxAgents) {
    // A fresh Impl drops the earlier mesh and its agents even when this bake fails.
    impl_ = std::make_unique<Impl>();
    BakedNavMesh baked;
    std::string error;
    if (!bakeNavMesh(soup, settings, baked, error)) return false;
    // The tile is copied into Detour's own allocator because DT_TILE_FREE_DATA makes the mesh
    // release it with dtFree. A refused tile stays ours, hence the dtFree on failure.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(baked.data.size()), DT_ALLOC_PERM));
    std::memcpy(data, baked.data.data(), baked.data.size());
    Impl& m = *impl_;
    m.nav = dtAllocNavMesh();
    if (dtStatusFailed(m.nav->init(data, int(baked.data.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return false;
    }
    m.query = dtAllocNavMeshQuery();
    m.query->init(m.nav, kQueryNodes);
    m.filter.setIncludeFlags(kWalkFlag);
    m.crowd = dtAllocCrowd();
    if (!m.crowd->init(maxAgents, kCrowdMaxAgentRadius, m.nav)) return false;
    configureAvoidance(*m.crowd);
    m.crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    return true;
}

int RecastBaseline::addAgent(const engine::Vec3& position, const engine::NavMeshAgent& like) {
    const float extents[3] = {2.f, 4.f, 2.f};
    dtPolyRef ref = 0;
    float p[3];
    // A search that finds no polygon still succeeds but leaves ref at 0, so both are tested.
    if (dtStatusFailed(impl_->query->findNearestPoly(&position.x, extents, &impl_->filter, &ref, p)) || !ref)
        return -1;
    dtCrowdAgentParams params = makeAgentParams(shapeOf(like));
    return impl_->crowd->addAgent(p, &params);
}

bool RecastBaseline::setTarget(int agent, const engine::Vec3& target) {
    const float extents[3] = {2.f, 4.f, 2.f};
    dtPolyRef ref = 0;
    float p[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(&target.x, extents, &impl_->filter, &ref, p)) || !ref)
        return false;
    return impl_->crowd->requestMoveTarget(agent, ref, p);
}

void RecastBaseline::updateCrowd(float dt) {
    impl_->crowd->update(dt, nullptr);
}

engine::Vec3 RecastBaseline::agentPosition(int agent) const {
    const float* p = impl_->crowd->getAgent(agent)->npos;
    return {p[0], p[1], p[2]};
}

int RecastBaseline::findPath(const engine::Vec3& from, const engine::Vec3& to) {
    Impl& m = *impl_;
    const float extents[3] = {2.f, 4.f, 2.f};
    dtPolyRef a = 0, b = 0;
    float pa[3], pb[3];
    m.query->findNearestPoly(&from.x, extents, &m.filter, &a, pa);
    m.query->findNearestPoly(&to.x, extents, &m.filter, &b, pb);
    if (!a || !b) return 0;
    int n = 0;
    m.query->findPath(a, b, pa, pb, &m.filter, m.path.data(), &n, kMaxPathPolys);
    // No polygons means no corridor to pull straight.
    if (n == 0) return 0;
    int ns = 0;
    m.query->findStraightPath(pa, pb, m.path.data(), n, m.straight.data(), nullptr, nullptr, &ns,
                              kMaxPathPolys);
    return ns;
}

}  // namespace backends
