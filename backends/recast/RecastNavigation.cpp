/*
 * Runs the engine's navigation on Detour. A level's tile comes from the in-memory cache, a baked
 * file or a new bake, and useMesh builds the navmesh, query and crowd from it and places the
 * agents. An agent is tied to the crowd by a slot index in its state, -1 meaning off the mesh. A
 * running frame first pushes moved transforms, new destinations and parameters into the crowd,
 * then updates it, then copies positions, velocities and path state back out. The counter serial_
 * outdates cached path lengths whenever paths may have changed.
 */
#include "backends/recast/RecastNavigation.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>

#include "backends/recast/CrowdConfig.h"
#include "backends/recast/NavMeshBaker.h"
#include "engine/World.h"
#include "engine/navigation/NavigationService.h"

namespace backends {

namespace {

using namespace engine;
using namespace backends::recast;

// Search boxes (half extents) for finding the mesh under a point: agents join
// within a short step of the mesh; destinations may lie well off it (a zombie
// backing away toward the level's edge) and are pulled to the nearest walkable spot.
constexpr float kPlaceExtents[3] = {2.f, 4.f, 2.f};
constexpr float kFarExtents[3] = {20.f, 20.f, 20.f};
// Starting capacity, doubled until the agents fit: 150 agents get a crowd of 256.
constexpr int kInitialCrowd = 64;
// Lower bound on the stopping distance, so an agent with a stopping distance of 0 can still count
// as arrived.
constexpr float kArriveEpsilon = 0.01f;
// A moving destination is followed along the mesh while it stays close; a
// pending plan is only restarted when the destination moved further than this.
constexpr float kReplanDistance = 0.5f;
constexpr float kFollowDistance = 2.f;  // beyond this a moved destination is planned afresh
constexpr int kMaxStraight = 512;

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

struct NavMeshDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
using CrowdPtr = std::unique_ptr<dtCrowd, CrowdDeleter>;

// True while Detour is still working on a plan, from the request through the queue to the awaited
// result. A valid, failed or absent target is not pending.
bool isPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// The bake settings folded into a geometry digest (FNV-1a over each value).
uint64_t hashSettings(const NavMeshBuildSettings& s, uint64_t h) {
    // Hashes the raw bytes, continuing from the digest passed in, so a change in either the
    // geometry or a setting gives another result.
    auto mix = [&h](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    // The order of this list is part of the digest. Adding, removing or moving an entry changes
    // the hashes and turns existing baked files stale.
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError,
                    s.detailSampleDistance, s.detailSampleMaxError})
        mix(&v, sizeof v);
    mix(&s.layerMask, sizeof s.layerMask);
    return h;
}

// Per crowd slot: the destination still to hand to the crowd.
struct Slot {
    // Set when wantRef and wantPos have changed but the crowd has not been told; frameUpdate then
    // calls handOverDestination before the crowd update.
    bool wantDirty = false;
    dtPolyRef wantRef = 0;
    float wantPos[3] = {0, 0, 0};
    // The destination last asked for, as given: a chaser asks for the same spot
    // frame after frame, and the mesh query would find the same point again.
    bool asked = false;
    Vec3 askedFor{0};
    // The agent's steering as its parameters ask; a frame may leave parts out.
    unsigned char updateFlags = 0;
};

// Shortcuts along the path (a raycast to the corner after next) are looked for
// every few frames per agent, the agents taking turns.
constexpr int kShortcutEvery = 4;

// Keeps two records per agent that must agree: the engine's NavAgentState, holding the slot index,
// and the crowd's own agent with the Slot at that same index.
class RecastNavigation final : public NavigationService {
  public:
    RecastNavigation() {
        filter_.setIncludeFlags(kWalkFlag);
        filter_.setExcludeFlags(0);
    }
    // Agents may outlive the service's mesh, so their slots are cleared along with it.
    ~RecastNavigation() override { dropMesh(); }

    // --- scene hooks ---
    void sceneUnloading(const SceneInfo&) override { dropMesh(); }
    void sceneLoaded(const SceneInfo& info) override;
    bool saveBakedNavMesh(const std::string& path) const override;
    void frameUpdate(float dt) override;

    // --- the mesh ---
    bool bake(const TriangleSoup& soup, const NavMeshBuildSettings& settings) override;
    void clear() override { dropMesh(); }
    bool hasNavMesh() const override { return nav_ != nullptr; }
    int polygonCount() const override { return polygons_; }

    // --- queries ---
    bool samplePosition(const Vec3& p, float maxDistance, Vec3& out) const override;
    bool calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                       NavMeshPathStatus* status) const override;
    bool raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) const override;
    std::vector<NavMeshEdge> debugEdges() const override;

    // --- agents ---
    bool setAgentDestination(NavMeshAgent& agent, const Vec3& target) override;
    void resetAgentPath(NavMeshAgent& agent) override;
    bool warpAgent(NavMeshAgent& agent, const Vec3& position) override;
    float agentRemainingDistance(const NavMeshAgent& agent) const override;

  protected:
    // Without a crowd there is nothing to join yet; useMesh places the listed agents once a mesh
    // arrives.
    void agentAdded(NavMeshAgent& agent) override {
        if (crowd_) placeAgent(agent, feetOf(agent));
    }
    void agentRemoved(NavMeshAgent& agent) override {
        auto& s = stateOf(agent);
        if (!crowd_ || s.slot < 0) return;
        crowd_->removeAgent(s.slot);
        // The crowd may give this index to another agent later, which must not inherit the old
        // destination.
        slots_[size_t(s.slot)] = Slot{};
        s.slot = -1;
    }

  private:
    // The mesh lies at foot level while the object's origin sits baseOffset above it: an origin at
    // height 1.5 with an offset of 1 gives feet at 0.5.
    static Vec3 feetOf(const NavMeshAgent& a) {
        return a.transform().position() - Vec3(0, a.baseOffset(), 0);
    }
    bool nearest(const Vec3& p, const float* extents, dtPolyRef& ref, float* out) const;
    // Tries the small box first, so a target beside the mesh does not pay for the wide search; the
    // second call overwrites whatever the first left in ref.
    bool nearestForDestination(const Vec3& p, dtPolyRef& ref, float* out) const {
        return nearest(p, kPlaceExtents, ref, out) || nearest(p, kFarExtents, ref, out);
    }
    bool useMesh(const std::vector<unsigned char>& blob, int polygons);
    void dropMesh();
    void createCrowd(int capacity);
    void growCrowd();
    bool placeAgent(NavMeshAgent& agent, const Vec3& feet);
    void resetCrowdAgent(int idx, dtPolyRef ref, const float* pos);
    void followTransform(NavMeshAgent& agent, NavAgentState& s);
    void handOverDestination(int idx, Slot& slot);
    void writeTransform(NavMeshAgent& agent, NavAgentState& s, float dt);
    void markOffMesh(NavAgentState& s);
    void applyParams(NavMeshAgent& agent, NavAgentState& s);

    std::unique_ptr<dtNavMesh, NavMeshDeleter> nav_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    CrowdPtr crowd_;
    int capacity_ = 0;
    // Indexed by crowd slot and as long as the crowd's capacity, so it has to be rebuilt together
    // with the crowd.
    std::vector<Slot> slots_;
    dtQueryFilter filter_;
    int polygons_ = 0;
    uint64_t serial_ = 1;  // bumped whenever any agent's path may have changed
    uint64_t frame_ = 0;   // crowd updates so far

    struct CacheEntry {
        uint64_t hash = 0;
        BakedNavMesh mesh;
    };
    std::map<std::string, CacheEntry> cache_;  // per scene name: the last bake of it
    std::string currentScene_;                 // whose mesh is in use (for saveBakedNavMesh)

    // An entry counts only while its serial equals serial_. Fresh entries carry 0, which cannot
    // match because serial_ starts at 1 and goes up.
    mutable std::vector<std::pair<uint64_t, float>> remaining_;  // per slot: (serial, distance)
    // Scratch space shared by the const queries and the remaining distance. Its contents last
    // until the next such call, so two of them must not run at once on one service.
    mutable std::vector<float> straight_ = std::vector<float>(size_t(kMaxStraight) * 3);
    mutable std::vector<dtPolyRef> pathScratch_ = std::vector<dtPolyRef>(size_t(kMaxPathPolys));
};

// ---------------------------------------------------------------- mesh

// Baked-ahead files: magic, format version, the geometry+settings hash they were
// made for, the polygon count, the Detour tile size, then the tile.
constexpr char kNavMagic[8] = {'B', 'R', 'N', 'A', 'V', 'M', 'S', 'H'};
// Raise this when the file layout changes; a file with another version is then reported as damaged
// and the scene is baked again.
constexpr uint32_t kNavVersion = 1;
// 64 MiB, checked before the buffer is resized so that a garbled size field cannot ask for a huge
// allocation.
constexpr size_t kNavMaxBytes = 64u << 20;

// Stale means a readable header made for another hash; Damaged covers a wrong magic, version or
// size as well as a short or overlong file.
enum class BakedFile { Missing, Fresh, Stale, Damaged };

// Reads the fields in the order saveBakedNavMesh writes them, in the machine's own byte order. The
// result starts as Damaged and changes only once the checks have passed, so a short read anywhere
// needs no handling of its own.
BakedFile readBakedFile(const std::string& path, uint64_t hash, BakedNavMesh& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return BakedFile::Missing;
    char magic[8];
    uint32_t version = 0, size = 0;
    uint64_t fileHash = 0;
    int32_t polygons = 0;
    BakedFile result = BakedFile::Damaged;
    if (std::fread(magic, 1, 8, f) == 8 && std::memcmp(magic, kNavMagic, 8) == 0 &&
        std::fread(&version, sizeof version, 1, f) == 1 && version == kNavVersion &&
        std::fread(&fileHash, sizeof fileHash, 1, f) == 1 &&
        std::fread(&polygons, sizeof polygons, 1, f) == 1 && std::fread(&size, sizeof size, 1, f) == 1 &&
        size > 0 && size <= kNavMaxBytes && polygons > 0) {
        // The hash is compared before the tile is read, so a stale file costs no more than its
        // header.
        if (fileHash != hash) {
            result = BakedFile::Stale;
        } else {
            out.data.resize(size);
            // The end of file must follow the tile directly; extra bytes mean the size field and
            // the contents disagree.
            if (std::fread(out.data.data(), 1, size, f) == size && std::fgetc(f) == EOF) {
                out.polygons = polygons;
                result = BakedFile::Fresh;
            }
        }
    }
    std::fclose(f);
    return result;
}

// Looks for a mesh from the cheapest source to the dearest: the cache, the baked file, then a new
// bake. The first two are accepted only if their hash matches the present geometry and settings.
// currentScene_ is cleared first and set again only once a mesh is in use.
void RecastNavigation::sceneLoaded(const SceneInfo& info) {
    currentScene_.clear();
    std::vector<std::string> problems;
    NavMeshBuildSettings settings = NavMeshBuildSettings::fromJson(info.settings.get("navmesh"), &problems);
    for (auto& p : problems) world_->log().error("Scene \"" + info.name + "\": " + p);
    // The layer mask decides which geometry is gathered, so the settings have to be parsed before
    // the soup is built.
    TriangleSoup soup = geometrySource_ ? geometrySource_(*world_, settings.layerMask) : TriangleSoup{};
    if (soup.indices.empty()) {
        // Menus and map screens have nothing to walk on; that is not an error.
        cache_.erase(info.name);
        return;
    }
    // Feeding the geometry digest in as the start value gives one number covering both inputs.
    const uint64_t hash = hashSettings(settings, hashGeometry(soup));
    if (auto it = cache_.find(info.name); it != cache_.end() && it->second.hash == hash) {
        if (useMesh(it->second.mesh.data, it->second.mesh.polygons)) {
            currentScene_ = info.name;
            world_->log().info("Navmesh of \"" + info.name + "\" reused (" + std::to_string(polygons_) +
                               " polygons)");
        }
        return;
    }
    // A scene from content/scenes may come with its mesh baked ahead.
    const std::string sceneFile = world_->contentDir() + "/scenes/" + info.name + ".json";
    const std::string navFile = world_->contentDir() + "/navmesh/" + info.name + ".nav";
    BakedNavMesh baked;
    BakedFile ahead = BakedFile::Missing;
    // Passing an error code makes exists report a file system problem as false instead of
    // throwing.
    std::error_code fileError;
    if (!world_->contentDir().empty() && std::filesystem::exists(sceneFile, fileError)) {
        ahead = readBakedFile(navFile, hash, baked);
        if (ahead == BakedFile::Fresh && useMesh(baked.data, baked.polygons)) {
            world_->log().info("Navmesh of \"" + info.name + "\" read from its baked file (" +
                               std::to_string(baked.polygons) + " polygons)");
            currentScene_ = info.name;
            // The cache takes the buffer over, so this comes after the last use of baked; useMesh
            // has made its own copy of the tile.
            cache_[info.name] = CacheEntry{hash, std::move(baked)};
            return;
        }
        // The last text also covers a file that read as Fresh but whose tile useMesh could not put
        // to use.
        const char* why = ahead == BakedFile::Missing ? "has no baked file"
                          : ahead == BakedFile::Stale ? "has a stale baked file (its geometry changed)"
                                                      : "has a damaged baked file";
        world_->log().info("Navmesh of \"" + info.name + "\" " + why + "; baking it now");
        // A damaged read may have left a partly filled buffer behind; the bake starts from an
        // empty result.
        baked = {};
    }
    std::string error;
    if (!bakeNavMesh(soup, settings, baked, error)) {
        // An older mesh under this name was made for other geometry and must not stay available
        // for saving.
        cache_.erase(info.name);
        world_->log().error("Navmesh of \"" + info.name + "\" not baked: " + error);
        return;
    }
    // Counts real bakes only; meshes from the cache or from a file do not get here.
    ++bakeCount_;
    if (useMesh(baked.data, baked.polygons)) {
        world_->log().info("Navmesh of \"" + info.name + "\" baked (" + std::to_string(baked.polygons) +
                           " polygons)");
        currentScene_ = info.name;
        cache_[info.name] = CacheEntry{hash, std::move(baked)};
    }
}

// Writes the cached tile of the current scene, not the live navmesh. A mesh made through bake() is
// never put in the cache, so it cannot be saved this way.
bool RecastNavigation::saveBakedNavMesh(const std::string& path) const {
    auto it = cache_.find(currentScene_);
    if (currentScene_.empty() || it == cache_.end()) return false;
    const BakedNavMesh& m = it->second.mesh;
    // Everything goes to a temporary name and is renamed at the end, so a failed write leaves an
    // earlier file at the path untouched.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    uint32_t version = kNavVersion, size = uint32_t(m.data.size());
    int32_t polygons = m.polygons;
    bool ok = std::fwrite(kNavMagic, 1, 8, f) == 8 && std::fwrite(&version, sizeof version, 1, f) == 1 &&
              std::fwrite(&it->second.hash, sizeof(uint64_t), 1, f) == 1 &&
              std::fwrite(&polygons, sizeof polygons, 1, f) == 1 &&
              std::fwrite(&size, sizeof size, 1, f) == 1 &&
              std::fwrite(m.data.data(), 1, m.data.size(), f) == m.data.size();
    // The close stands first in the expression so that it runs even after a failed write. It can
    // fail itself, when buffered bytes do not reach the disk.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

// Bakes outside the scene flow, bypassing the cache and baked files. The old mesh is dropped
// first, so after a failure there is no mesh at all rather than an outdated one.
bool RecastNavigation::bake(const TriangleSoup& soup, const NavMeshBuildSettings& settings) {
    dropMesh();
    BakedNavMesh baked;
    std::string error;
    if (!bakeNavMesh(soup, settings, baked, error)) {
        // This path may run without a world, in which case the failure shows only in the return
        // value.
        if (world_) world_->log().error("Navmesh not baked: " + error);
        return false;
    }
    ++bakeCount_;
    return useMesh(baked.data, baked.polygons);
}

// Replaces the mesh in use with one built from the blob, which stays the caller's. The navmesh and
// query are built in locals and moved into the members once both work, so a failure up to there
// leaves the service without a mesh.
bool RecastNavigation::useMesh(const std::vector<unsigned char>& blob, int polygons) {
    dropMesh();
    std::unique_ptr<dtNavMesh, NavMeshDeleter> nav(dtAllocNavMesh());
    // The mesh will free the tile with dtFree, so the copy must come from dtAlloc and not from new
    // or a vector.
    auto* data = static_cast<unsigned char*>(dtAlloc(int(blob.size()), DT_ALLOC_PERM));
    if (!nav || !data) {
        dtFree(data);
        return false;
    }
    std::memcpy(data, blob.data(), blob.size());
    if (dtStatusFailed(nav->init(data, int(blob.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);  // only a tile that was added owns its data
        if (world_) world_->log().error("Navmesh data refused by Detour");
        return false;
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(nav.get(), kQueryNodes))) return false;
    nav_ = std::move(nav);
    query_ = std::move(query);
    polygons_ = polygons;
    // Making room for the known agents up front avoids growing the crowd again and again while
    // they are placed.
    int capacity = kInitialCrowd;
    while (capacity < int(agents().size())) capacity *= 2;
    createCrowd(capacity);
    for (auto* a : agents()) placeAgent(*a, feetOf(*a));
    ++serial_;
    return true;
}

// Resets the engine's side only. An agent still in the crowd must also be taken out there, as
// agentRemoved does, or have its slot put back, as warpAgent does.
void RecastNavigation::markOffMesh(NavAgentState& s) {
    s.slot = -1;
    s.velocity = s.desiredVelocity = Vec3(0);
    s.hasDestination = s.hasPath = s.pathPending = s.arrived = false;
    s.pathStatus = NavMeshPathStatus::Invalid;
}

// Agents are marked first because their slot numbers mean nothing without the crowd. The crowd and
// query point into the navmesh, so they are released before it. Calling this with no mesh is
// harmless.
void RecastNavigation::dropMesh() {
    for (auto* a : agents()) markOffMesh(stateOf(*a));
    crowd_.reset();
    query_.reset();
    nav_.reset();
    slots_.clear();
    remaining_.clear();
    capacity_ = 0;
    polygons_ = 0;
    ++serial_;
}

void RecastNavigation::createCrowd(int capacity) {
    crowd_.reset(dtAllocCrowd());
    // A failed init leaves crowd_ null, which is what the other methods test before they touch a
    // slot.
    if (!crowd_ || !crowd_->init(capacity, kCrowdMaxAgentRadius, nav_.get())) {
        crowd_.reset();
        capacity_ = 0;
        if (world_) world_->log().error("Navigation crowd could not be created");
        return;
    }
    configureAvoidance(*crowd_);
    // The crowd steers with its own filter, separate from filter_; both need the walk flag or
    // agents and queries would disagree about the ground.
    crowd_->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    crowd_->getEditableFilter(0)->setExcludeFlags(0);
    capacity_ = capacity;
    slots_.assign(size_t(capacity), Slot{});
    remaining_.assign(size_t(capacity), {0, 0.f});
    // Slot indices have a new meaning now, so distances cached under the old serial must not be
    // used.
    ++serial_;
}

// Crowd slots are fixed at creation; a full crowd moves into one twice the size,
// every agent keeping its place, speed and destination.
void RecastNavigation::growCrowd() {
    // The old crowd and slots are kept in locals, since createCrowd overwrites the members and the
    // agents are copied over from the old ones below.
    CrowdPtr old = std::move(crowd_);
    std::vector<Slot> oldSlots = std::move(slots_);
    createCrowd(capacity_ * 2);
    if (!crowd_) {
        for (auto* a : agents()) markOffMesh(stateOf(*a));
        return;
    }
    for (auto* a : agents()) {
        auto& s = stateOf(*a);
        if (s.slot < 0) continue;
        const dtCrowdAgent* oa = old->getAgent(s.slot);
        Slot carried = oldSlots[size_t(s.slot)];
        // The new index need not equal the old one, so the slot record and s.slot are both moved
        // to it further down.
        int idx = crowd_->addAgent(oa->npos, &oa->params);
        if (idx < 0) {
            markOffMesh(s);
            continue;
        }
        // addAgent starts an agent at rest; without this copy, agents would stop dead for a moment
        // whenever the crowd grows.
        dtVcopy(crowd_->getEditableAgent(idx)->vel, oa->vel);
        // Paths are not carried over: the target is requested again and planned afresh. A null
        // polygon reference cannot be requested, hence the last test.
        if (s.hasDestination && oa->targetState != DT_CROWDAGENT_TARGET_NONE && oa->targetRef)
            crowd_->requestMoveTarget(idx, oa->targetRef, oa->targetPos);
        slots_[size_t(idx)] = carried;
        s.slot = idx;
    }
}

// ---------------------------------------------------------------- queries

bool RecastNavigation::nearest(const Vec3& p, const float* extents, dtPolyRef& ref, float* out) const {
    ref = 0;
    if (!query_) return false;
    // Detour reports success even when the box holds no polygon and leaves the reference at 0, so
    // the status alone is not enough.
    return dtStatusSucceed(query_->findNearestPoly(&p.x, extents, &filter_, &ref, out)) && ref != 0;
}

bool RecastNavigation::samplePosition(const Vec3& p, float maxDistance, Vec3& out) const {
    // Written as a negated comparison so that a NaN distance is refused along with negative ones.
    // A NaN or infinite coordinate makes the sum non-finite, so one test covers all three.
    if (!query_ || !(maxDistance >= 0.f) || !std::isfinite(p.x + p.y + p.z)) return false;
    // Keeps the search box from having no size when the distance is 0.
    const float r = std::max(maxDistance, 1e-3f);
    const float extents[3] = {r, r, r};
    dtPolyRef ref;
    float q[3];
    if (!nearest(p, extents, ref, q)) return false;
    // The box reaches further than the radius at its corners. With a distance of 1, a point 0.9
    // away along both x and z lies in the box but is about 1.27 away, and is refused here.
    if (glm::distance(p, toVec(q)) > maxDistance + 1e-3f) return false;
    out = toVec(q);
    return true;
}

// Finds a polygon corridor between the two snapped ends and pulls it straight into corners.
// Returns true only for a complete path; a partial one fills the corners and sets the status to
// Partial, yet returns false.
bool RecastNavigation::calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                                     NavMeshPathStatus* status) const {
    corners.clear();
    // Set up front so that the early returns below all report Invalid with no corners.
    if (status) *status = NavMeshPathStatus::Invalid;
    dtPolyRef startRef, endRef;
    float start[3], end[3];
    if (!nearest(from, kPlaceExtents, startRef, start) || !nearestForDestination(to, endRef, end))
        return false;
    int npath = 0;
    dtStatus st =
        query_->findPath(startRef, endRef, start, end, &filter_, pathScratch_.data(), &npath, kMaxPathPolys);
    if (dtStatusFailed(st) || npath == 0) return false;
    // When the goal cannot be reached, findPath gives a corridor to the nearest polygon it found,
    // so the last entry tells whether the path is complete.
    const bool complete = pathScratch_[size_t(npath - 1)] == endRef;
    // The end is pulled onto the last polygon reached, as the straight path has to finish inside
    // the corridor.
    if (!complete) query_->closestPointOnPoly(pathScratch_[size_t(npath - 1)], end, end, nullptr);
    int nstraight = 0;
    st = query_->findStraightPath(start, end, pathScratch_.data(), npath, straight_.data(), nullptr, nullptr,
                                  &nstraight, kMaxStraight);
    if (dtStatusFailed(st)) return false;
    corners.reserve(size_t(nstraight));
    // Corners are packed three floats apiece, so corner 2 starts at index 6.
    for (int i = 0; i < nstraight; ++i) corners.push_back(toVec(&straight_[size_t(i) * 3]));
    if (status) *status = complete ? NavMeshPathStatus::Complete : NavMeshPathStatus::Partial;
    return complete;
}

// Returns true when the way is blocked, which includes a start that is not near the mesh or a
// failed query; in those cases the hit stays at the start point with distance 0.
bool RecastNavigation::raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) const {
    hit = NavMeshHit{from, Vec3(0), 0.f, true};
    dtPolyRef startRef;
    float start[3];
    if (!nearest(from, kPlaceExtents, startRef, start)) return true;
    float t = 0.f, normal[3] = {0, 0, 0};
    int npath = 0;
    if (dtStatusFailed(query_->raycast(startRef, start, &to.x, &filter_, &t, normal, pathScratch_.data(),
                                       &npath, kMaxPathPolys)))
        return true;
    const Vec3 s = toVec(start);
    // Detour leaves t at FLT_MAX when the ray reaches the end without meeting a wall. The distance
    // is measured in the ground plane, ignoring height.
    if (t == FLT_MAX) {
        hit = NavMeshHit{to, Vec3(0), glm::length(Vec2(to.x - s.x, to.z - s.z)), false};
        return false;
    }
    // t is the fraction of the way to the wall: over 10 units, 0.3 puts the hit 3 units along.
    Vec3 p = s + (to - s) * t;
    float h;
    // The straight line ignores slopes and steps, so the height is taken from the last polygon
    // crossed. If that fails, the interpolated height stays.
    if (npath > 0 && dtStatusSucceed(query_->getPolyHeight(pathScratch_[size_t(npath - 1)], &p.x, &h)))
        p.y = h;
    hit = NavMeshHit{p, toVec(normal), glm::length(Vec2(p.x - s.x, p.z - s.z)), true};
    return true;
}

std::vector<NavMeshEdge> RecastNavigation::debugEdges() const {
    std::vector<NavMeshEdge> edges;
    if (!nav_) return edges;
    const dtNavMesh& nav = *nav_;
    for (int t = 0; t < nav.getMaxTiles(); ++t) {
        const dtMeshTile* tile = nav.getTile(t);
        // Tile places that hold nothing have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i) {
            const dtPoly& poly = tile->polys[i];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                // Zero marks an outer edge, otherwise the value is the neighbour's index plus one.
                // If polygons 3 and 5 share an edge, 5 sees 4, and since 4 - 1 is below 5 it skips
                // it; 3 sees 6 and keeps it.
                const unsigned short nei = poly.neis[j];
                // Shared edges once, from the lower-numbered polygon.
                if (nei != 0 && !(nei & DT_EXT_LINK) && int(nei) - 1 < i) continue;
                const float* a = &tile->verts[poly.verts[j] * 3];
                // The modulo closes the outline by joining the last vertex to the first.
                const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
                // The last field is true for an outer edge, one without a neighbour.
                edges.push_back({toVec(a), toVec(b), nei == 0});
            }
        }
    }
    return edges;
}

// ---------------------------------------------------------------- agents

void RecastNavigation::resetCrowdAgent(int idx, dtPolyRef ref, const float* pos) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
    ag->corridor.reset(ref, pos);
    ag->boundary.reset();
    ag->partial = false;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVset(ag->dvel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->vel, 0, 0, 0);
    dtVcopy(ag->npos, pos);
    ag->desiredSpeed = 0;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    crowd_->resetMoveTarget(idx);
}

// Puts an agent that has no slot into the crowd at the mesh point nearest its feet, growing the
// crowd when it is full. On failure the agent is left marked off the mesh.
bool RecastNavigation::placeAgent(NavMeshAgent& agent, const Vec3& feet) {
    auto& s = stateOf(agent);
    dtPolyRef ref;
    float p[3];
    if (!nearest(feet, kPlaceExtents, ref, p)) {
        markOffMesh(s);
        s.writtenVersion = agent.transform().version();  // look again once the object moves
        // Warns once per stay off the mesh; the flag is cleared when the agent is placed again.
        if (!s.offMeshWarned && world_) {
            s.offMeshWarned = true;
            world_->log().warning("NavMeshAgent on \"" + agent.gameObject().path() +
                                  "\" is not near the navmesh");
        }
        return false;
    }
    dtCrowdAgentParams params = makeAgentParams(shapeOf(agent));
    int idx = crowd_->addAgent(p, &params);
    // A full crowd answers -1. Growing may fail and leave no crowd, so the pointer is tested again
    // before the second try.
    if (idx < 0) {
        growCrowd();
        if (crowd_) idx = crowd_->addAgent(p, &params);
        if (idx < 0) {
            markOffMesh(s);
            return false;
        }
    }
    slots_[size_t(idx)] = Slot{};
    // Kept apart from the crowd's copy because applyParams masks that one from frame to frame.
    slots_[size_t(idx)].updateFlags = params.updateFlags;
    // The crowd does its own search when adding an agent; this pins it to the polygon and point
    // found above.
    resetCrowdAgent(idx, ref, p);
    s.slot = idx;
    s.paramsDirty = false;
    s.position = toVec(p);
    s.offMeshWarned = false;
    // A time step of 0 snaps the object to the mesh without turning it toward its velocity.
    if (agent.updatePosition()) writeTransform(agent, s, 0.f);
    ++serial_;
    return true;
}

// Records the destination, snapped to the mesh. With a plan valid or under way the change waits
// for the next frameUpdate; otherwise the crowd is asked at once. Returns false for an agent off
// the mesh or a target with no mesh near it.
bool RecastNavigation::setAgentDestination(NavMeshAgent& agent, const Vec3& target) {
    auto& s = stateOf(agent);
    if (!crowd_ || s.slot < 0) return false;
    Slot& slot = slots_[size_t(s.slot)];
    if (s.hasDestination && slot.asked && slot.askedFor == target) return true;  // unchanged
    dtPolyRef ref;
    float p[3];
    if (!nearestForDestination(target, ref, p)) return false;
    // A different request can land on the same mesh point, for example when the target drifts
    // about beyond the level's edge. It is remembered but does not disturb the path.
    if (s.hasDestination && slot.wantRef == ref && dtVdist(slot.wantPos, p) < 1e-3f) {
        slot.asked = true;
        slot.askedFor = target;
        return true;  // unchanged
    }
    const dtCrowdAgent* ag = crowd_->getAgent(s.slot);
    s.destination = toVec(p);
    s.hasDestination = true;
    s.arrived = false;
    slot.wantRef = ref;
    dtVcopy(slot.wantPos, p);
    slot.asked = true;
    slot.askedFor = target;
    const unsigned char ts = ag->targetState;
    if (ts == DT_CROWDAGENT_TARGET_VALID || isPending(ts)) {
        // Chasing something that moves calls this every frame; the crowd gets
        // the change in the next update without throwing its plan away.
        slot.wantDirty = true;
    } else {
        slot.wantDirty = false;
        if (!crowd_->requestMoveTarget(s.slot, ref, p)) return false;
        // Set here already, so that agentRemainingDistance answers infinity before the next update
        // instead of measuring a path that does not exist yet.
        s.pathPending = true;
        s.hasPath = false;
    }
    ++serial_;
    return true;
}

// Gives a changed destination to the crowd at the lowest cost: slide the end of the present path
// if that works, else plan again, else wait. When it waits, wantDirty stays set and the next frame
// tries again.
void RecastNavigation::handOverDestination(int idx, Slot& slot) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
    const float moved = dtVdist(ag->targetPos, slot.wantPos);
    // The destination has returned to what the crowd already has, so there is nothing to do.
    if (moved < 1e-3f && ag->targetRef == slot.wantRef) {
        slot.wantDirty = false;
        return;
    }
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        // The corridor ends on another polygon than the target's when the target could not be
        // reached.
        const bool partial = ag->corridor.getLastPoly() != ag->targetRef;
        // Sliding the end along the mesh can stop short at a wall, so the point actually reached
        // is compared with the wanted one. If it falls short, a new plan is requested below.
        if (!partial && moved <= kFollowDistance &&
            ag->corridor.moveTargetPosition(slot.wantPos, query_.get(), &filter_) &&
            dtVdist(ag->corridor.getTarget(), slot.wantPos) < 1e-2f) {
            // The target now follows the corridor's end; a stale reference here would make the
            // path look partial.
            ag->targetRef = ag->corridor.getLastPoly();
            dtVcopy(ag->targetPos, slot.wantPos);
            slot.wantDirty = false;
            return;
        }
        // A partial path is not worth planning again for a small change. moved is measured from
        // the last target handed over, so small steps add up: three of 0.2 in one direction make
        // 0.6, which passes 0.5.
        if (!partial || moved > kReplanDistance) {
            crowd_->requestMoveTarget(idx, slot.wantRef, slot.wantPos);
            slot.wantDirty = false;
        }
        return;
    }
    if (isPending(ag->targetState)) {
        // A request the crowd has not started on can be replaced at no loss. One already being
        // planned is restarted only for a larger move, as a target that moves each frame would
        // otherwise never get its path.
        if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || moved > kReplanDistance) {
            crowd_->requestMoveTarget(idx, slot.wantRef, slot.wantPos);
            slot.wantDirty = false;
        }
        return;
    }
    // No target or a failed one: there is no plan to preserve.
    crowd_->requestMoveTarget(idx, slot.wantRef, slot.wantPos);
    slot.wantDirty = false;
}

// Forgets the destination but keeps the agent in the crowd. The slot's asked flag may stay set,
// because setAgentDestination looks at hasDestination first and so plans the same target again.
void RecastNavigation::resetAgentPath(NavMeshAgent& agent) {
    auto& s = stateOf(agent);
    if (!crowd_ || s.slot < 0) return;
    crowd_->resetMoveTarget(s.slot);
    slots_[size_t(s.slot)].wantDirty = false;
    s.hasDestination = s.hasPath = s.pathPending = s.arrived = false;
    s.pathStatus = NavMeshPathStatus::Invalid;
    ++serial_;
}

bool RecastNavigation::warpAgent(NavMeshAgent& agent, const Vec3& position) {
    auto& s = stateOf(agent);
    if (!crowd_) return false;
    const Vec3 feet = position - Vec3(0, agent.baseOffset(), 0);
    // An agent off the mesh has no slot to move, so it joins the crowd at the new place.
    if (s.slot < 0) return placeAgent(agent, feet);
    dtPolyRef ref;
    float p[3];
    // With no mesh near the position, the agent stays where it is with its path intact.
    if (!nearest(feet, kPlaceExtents, ref, p)) return false;
    const int idx = s.slot;
    resetCrowdAgent(idx, ref, p);
    slots_[size_t(idx)].wantDirty = false;
    markOffMesh(s);  // drops the path and the velocity
    // markOffMesh has set the slot to -1, but the agent never left the crowd, so its index is put
    // back.
    s.slot = idx;
    s.position = toVec(p);
    if (agent.updatePosition()) writeTransform(agent, s, 0.f);
    ++serial_;
    return true;
}

// Length of the path still ahead, 0 without a destination and infinity while the first plan is
// pending. The result is kept until serial_ changes, so repeated calls within a frame work it out
// once.
float RecastNavigation::agentRemainingDistance(const NavMeshAgent& agent) const {
    const auto& s = stateOf(agent);
    if (!crowd_ || s.slot < 0 || !s.hasDestination) return 0.f;
    if (s.pathPending && !s.hasPath) return std::numeric_limits<float>::infinity();
    auto& cached = remaining_[size_t(s.slot)];
    if (cached.first == serial_) return cached.second;
    const dtCrowdAgent* ag = crowd_->getAgent(s.slot);
    int n = 0;
    float d = 0.f;
    if (dtStatusSucceed(query_->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                                 ag->corridor.getPathCount(), straight_.data(), nullptr,
                                                 nullptr, &n, kMaxStraight))) {
        // Adds up the stretches between neighbouring corners; a single corner gives 0.
        for (int i = 1; i < n; ++i) d += dtVdist(&straight_[size_t(i - 1) * 3], &straight_[size_t(i) * 3]);
    } else {
        d = dtVdist(ag->npos, ag->corridor.getTarget());
    }
    cached = {serial_, d};
    return d;
}

// ---------------------------------------------------------------- the frame

void RecastNavigation::applyParams(NavMeshAgent& agent, NavAgentState& s) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.slot);
    Slot& slot = slots_[size_t(s.slot)];
    // Stopped or arrived agents brake (at their acceleration) but keep their path.
    const float wantSpeed = (agent.isStopped() || s.arrived) ? 0.f : agent.speed();
    // Comparing the speed as well lets stopping, arriving and setting off again take effect
    // without paramsDirty being set.
    if (s.paramsDirty || ag->params.maxSpeed != wantSpeed) {
        dtCrowdAgentParams p = s.paramsDirty ? makeAgentParams(shapeOf(agent)) : ag->params;
        if (s.paramsDirty) slot.updateFlags = p.updateFlags;
        p.maxSpeed = wantSpeed;
        crowd_->updateAgentParameters(s.slot, &p);
        s.paramsDirty = false;
    }
    // Starts from the full set every time, so a flag left out in one frame comes back in the next.
    unsigned char flags = slot.updateFlags;
    // A standing agent's safe velocity is zero whatever its neighbours do.
    if (wantSpeed == 0.f) flags &= ~DT_CROWD_OBSTACLE_AVOIDANCE;
    // Slot 0 gets its turn in frames 0, 4 and 8, slot 1 in frames 3, 7 and 11, which spreads the
    // raycasts evenly.
    if ((frame_ + uint64_t(s.slot)) % kShortcutEvery != 0) flags &= ~DT_CROWD_OPTIMIZE_VIS;
    ag->params.updateFlags = flags;
}

// The game moved an agent's object (a spawner placing it, a respawn): the agent
// goes along, keeping its destination.
void RecastNavigation::followTransform(NavMeshAgent& agent, NavAgentState& s) {
    const Transform& t = agent.transform();
    // writeTransform notes the version after its own change, so a different one means something
    // else touched the transform.
    if (t.version() == s.writtenVersion) return;
    s.writtenVersion = t.version();
    const Vec3 now = t.position();
    const Vec3 d = now - s.writtenPosition;
    // The length is squared, so the limit of 1e-6 stands for a move of 0.001 units.
    if (glm::dot(d, d) <= 1e-6f) return;  // turned or scaled, not moved
    dtPolyRef ref;
    float p[3];
    if (!nearest(now - Vec3(0, agent.baseOffset(), 0), kPlaceExtents, ref, p)) {
        // Carried off the mesh: out of the crowd until it is brought back near it.
        agentRemoved(agent);
        // The version noted above makes frameUpdate wait until the object changes again before it
        // searches the mesh for it.
        markOffMesh(s);
        if (!s.offMeshWarned && world_) {
            s.offMeshWarned = true;
            world_->log().warning("NavMeshAgent on \"" + agent.gameObject().path() +
                                  "\" was moved off the navmesh");
        }
        ++serial_;
        return;
    }
    const int idx = s.slot;
    const dtCrowdAgent* ag = crowd_->getAgent(idx);
    const bool hadTarget = s.hasDestination && ag->targetRef &&
                           ag->targetState != DT_CROWDAGENT_TARGET_NONE &&
                           ag->targetState != DT_CROWDAGENT_TARGET_FAILED;
    // Copied out because resetCrowdAgent clears the target; the path is then planned again from
    // the new place.
    const dtPolyRef targetRef = ag->targetRef;
    float targetPos[3];
    dtVcopy(targetPos, ag->targetPos);
    resetCrowdAgent(idx, ref, p);
    if (hadTarget) crowd_->requestMoveTarget(idx, targetRef, targetPos);
    s.position = toVec(p);
    s.writtenPosition = now;
    ++serial_;
}

// Writes the agent's position and facing to its object. Position comes straight from the crowd
// plus the base offset, while facing turns toward the direction of travel at the agent's angular
// speed.
void RecastNavigation::writeTransform(NavMeshAgent& agent, NavAgentState& s, float dt) {
    Transform& t = agent.transform();
    Quat rotation;
    bool turn = takeTurn(agent, rotation);
    bool move = false;
    Vec3 p(0);
    if (agent.updatePosition()) {
        p = s.position + Vec3(0, agent.baseOffset(), 0);
        move = t.position() != p;  // a standing agent leaves its rig (and bones) alone
        s.writtenPosition = p;
        s.syncTransform = false;
    }
    if (agent.updateRotation() && dt > 0.f) {
        const Vec3 flat(s.velocity.x, 0.f, s.velocity.z);
        const float speed = glm::length(flat);
        // At a near standstill the direction is mostly noise, and at zero the division below would
        // fail.
        if (speed > 0.05f) {
            const Quat want = lookRotation(flat / speed);
            // A rotation supplied by takeTurn is the starting point if there is one, so both turns
            // end up in a single write.
            const Quat current = turn ? rotation : t.rotation();
            // A quaternion and its negative are the same rotation, so the absolute value picks the
            // shorter way. Rounding can push the dot product just over 1, where acos would give
            // NaN, hence the min.
            const float angle = 2.f * std::acos(std::min(1.f, std::fabs(glm::dot(current, want))));
            // At 120 degrees per second and a step of 1/60 second the agent turns 2 degrees; with
            // 90 to go, slerp gets 2/90. An angle of 0 takes the first branch and never reaches
            // the division.
            const float step = glm::radians(agent.angularSpeed()) * dt;
            rotation = angle <= step ? want : glm::slerp(current, want, step / angle);
            turn = true;
        }
    }
    // Position and turn as one change of the transform: each change marks every
    // bone under the object, and a zombie moves and turns every frame.
    if (move && turn)
        t.setPositionAndRotation(p, rotation);
    else if (move)
        t.setPosition(p);
    else if (turn)
        t.setRotation(rotation);
    // Noted after the write, so followTransform does not mistake our own change for a move by the
    // game.
    s.writtenVersion = t.version();
}

namespace {
// Along the agent's next corners to the end of its path; infinity while the
// end is beyond the corners the crowd looked at.
float distanceToEnd(const dtCrowdAgent& ag) {
    // With no corners known, the straight line to the corridor's end has to do.
    if (ag.ncorners == 0) return dtVdist(ag.npos, ag.corridor.getTarget());
    // The crowd looks only a few corners ahead, so the distance is known only when the last of
    // them is the end itself.
    if (!(ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END))
        return std::numeric_limits<float>::infinity();
    float d = dtVdist(ag.npos, &ag.cornerVerts[0]);
    for (int i = 1; i < ag.ncorners; ++i) d += dtVdist(&ag.cornerVerts[(i - 1) * 3], &ag.cornerVerts[i * 3]);
    return d;
}
}  // namespace

// Works in three steps that must keep their order: bring the crowd up to date with the game,
// update it, then publish the results. A step of zero, a negative one or NaN moves nothing.
void RecastNavigation::frameUpdate(float dt) {
    if (!crowd_ || !(dt > 0.f)) {
        for (auto* a : agents()) applyTurn(*a);  // nothing moves this frame; the turns still happen
        return;
    }
    for (auto* a : agents()) {
        auto& s = stateOf(*a);
        if (s.slot < 0) {
            applyTurn(*a);
            // An agent off the mesh is searched for again only after its transform has changed, so
            // idle ones cost no mesh query.
            if (a->transform().version() != s.writtenVersion) placeAgent(*a, feetOf(*a));
            continue;
        }
        if (a->updatePosition() && !s.syncTransform) followTransform(*a, s);
        // followTransform may just have taken the agent out of the crowd, leaving no slot to use
        // below.
        if (s.slot < 0) {
            applyTurn(*a);
            continue;
        }
        Slot& slot = slots_[size_t(s.slot)];
        if (slot.wantDirty) handOverDestination(s.slot, slot);
        applyParams(*a, s);
    }

    crowd_->update(dt, nullptr);
    ++serial_;
    ++frame_;

    for (auto* a : agents()) {
        auto& s = stateOf(*a);
        if (s.slot < 0) continue;
        const dtCrowdAgent& ag = *crowd_->getAgent(s.slot);
        s.position = toVec(ag.npos);
        s.velocity = toVec(ag.vel);
        s.desiredVelocity = toVec(ag.dvel);
        if (s.hasDestination) {
            const unsigned char ts = ag.targetState;
            s.pathPending = isPending(ts);
            // While a new plan is pending, a corridor of more than one polygon still counts as a
            // path, so the remaining distance stays finite.
            s.hasPath = ts == DT_CROWDAGENT_TARGET_VALID || (s.pathPending && ag.corridor.getPathCount() > 1);
            // While a plan is pending neither case applies and the last known status stays.
            if (ts == DT_CROWDAGENT_TARGET_VALID)
                s.pathStatus = ag.corridor.getLastPoly() == ag.targetRef ? NavMeshPathStatus::Complete
                                                                         : NavMeshPathStatus::Partial;
            else if (ts == DT_CROWDAGENT_TARGET_FAILED)
                s.pathStatus = NavMeshPathStatus::Invalid;
            // On a partial path the corridor ends at the nearest reachable spot, so getting there
            // counts as arriving. The flag is worked out again each frame, and applyParams uses it
            // in the next one to brake the agent.
            s.arrived = ts == DT_CROWDAGENT_TARGET_VALID &&
                        distanceToEnd(ag) <= std::max(a->stoppingDistance(), kArriveEpsilon);
        }
        if (a->updatePosition() || a->updateRotation()) writeTransform(*a, s, dt);
    }
}

}  // namespace

// Hands the service out by its base type, so callers need not include any Detour header.
std::unique_ptr<engine::Service> makeRecastNavigation() {
    return std::make_unique<RecastNavigation>();
}

}  // namespace backends
