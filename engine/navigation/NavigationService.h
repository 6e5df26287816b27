#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/navigation/NavMeshSettings.h"
#include "engine/services/Service.h"

namespace engine {

class World;

// Where a navmesh raycast stopped.
struct NavMeshHit {
    Vec3 position{0};
    Vec3 normal{0};  // of the wall that was hit; zero when the target was reached
    float distance = 0.f;
    bool hit = false;
};

// One polygon edge of the baked mesh, for debug drawing.
struct NavMeshEdge {
    Vec3 a{0}, b{0};
    bool boundary = false;  // a wall or ledge rather than an edge shared with another polygon
};

// The navigation service: the scene's navmesh (baked from its static geometry
// when it loads, reused when the same geometry loads again), queries on it, and
// the crowd that moves every enabled NavMeshAgent once per frame.
class NavigationService : public Service {
  public:
    ~NavigationService() override;
    const char* name() const override { return "navigation"; }
    void attach(World& world) override;

    // --- the mesh ---
    // Bakes from world-space triangles. False (and the log says why) when the
    // soup or the settings are unusable; the old mesh is dropped either way.
    virtual bool bake(const TriangleSoup& soup, const NavMeshBuildSettings& settings = {}) = 0;
    virtual void clear() = 0;
    virtual bool hasNavMesh() const = 0;
    virtual int polygonCount() const = 0;
    // Scene loads look for a mesh baked ahead at CONTENT/navmesh/SCENE.nav, made for the
    // scene's geometry and settings; a missing or stale one is baked at load (and said).
    // Writes the current scene's mesh in that form (tools/bake_navmeshes); false without one.
    virtual bool saveBakedNavMesh(const std::string& /*path*/) const { return false; }
    // Real bakes since start; a scene load served from the cache does not count.
    int bakeCount() const { return bakeCount_; }
    void setGeometrySource(NavGeometrySource source) { geometrySource_ = std::move(source); }

    // --- queries ---
    // The mesh point nearest p within maxDistance.
    virtual bool samplePosition(const Vec3& p, float maxDistance, Vec3& out) const = 0;
    // Corners of the walk from the mesh point nearest `from` to the one nearest `to`.
    // False without a complete path; a partial one still fills corners up to the
    // closest reachable point (status says which).
    virtual bool calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners,
                               NavMeshPathStatus* status = nullptr) const = 0;
    // Walks a straight line over the mesh surface; true when a wall stops it before `to`.
    virtual bool raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) const = 0;
    virtual std::vector<NavMeshEdge> debugEdges() const = 0;

    // --- agents (NavMeshAgent calls these) ---
    void registerAgent(NavMeshAgent& agent);
    void unregisterAgent(NavMeshAgent& agent);
    virtual bool setAgentDestination(NavMeshAgent& agent, const Vec3& target) = 0;
    virtual void resetAgentPath(NavMeshAgent& agent) = 0;
    virtual bool warpAgent(NavMeshAgent& agent, const Vec3& position) = 0;
    virtual float agentRemainingDistance(const NavMeshAgent& agent) const = 0;
    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

  protected:
    virtual void agentAdded(NavMeshAgent& agent) = 0;
    virtual void agentRemoved(NavMeshAgent& agent) = 0;
    static NavAgentState& stateOf(NavMeshAgent& agent) { return agent.state_; }
    static const NavAgentState& stateOf(const NavMeshAgent& agent) { return agent.state_; }
    // The turn the game asked for with this frame's move (NavMeshAgent::turnWithMove),
    // taken by the service to write with the position; false when none is pending.
    static bool takeTurn(NavMeshAgent& agent, Quat& rotation) {
        if (!agent.turnPending_) return false;
        agent.turnPending_ = false;
        rotation = agent.turn_;
        return true;
    }
    static void applyTurn(NavMeshAgent& agent) { agent.applyTurn(); }

    World* world_ = nullptr;
    NavGeometrySource geometrySource_ = defaultNavGeometrySource();
    int bakeCount_ = 0;

  private:
    std::vector<NavMeshAgent*> agents_;  // registration order, which is also the update order
};

// The world's navigation service, or null when none is set.
NavigationService* navigation(World& world);

// A service with no mesh: agents register but stand still, queries find nothing.
// For scenes and runs that need no navigation.
class NullNavigation final : public NavigationService {
  public:
    bool bake(const TriangleSoup&, const NavMeshBuildSettings&) override { return false; }
    void clear() override {}
    bool hasNavMesh() const override { return false; }
    int polygonCount() const override { return 0; }
    bool samplePosition(const Vec3&, float, Vec3&) const override { return false; }
    bool calculatePath(const Vec3&, const Vec3&, std::vector<Vec3>& corners,
                       NavMeshPathStatus* status) const override;
    bool raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) const override;
    std::vector<NavMeshEdge> debugEdges() const override { return {}; }
    bool setAgentDestination(NavMeshAgent&, const Vec3&) override { return false; }
    void resetAgentPath(NavMeshAgent&) override {}
    bool warpAgent(NavMeshAgent&, const Vec3&) override { return false; }
    float agentRemainingDistance(const NavMeshAgent&) const override { return 0.f; }

  protected:
    void agentAdded(NavMeshAgent& agent) override;
    void agentRemoved(NavMeshAgent&) override {}
};

}  // namespace engine
