/*
 * Keeps the list of registered agents, supplies the service that has no mesh, and forwards the
 * static queries to the current world's service. An agent belongs to one service at a time,
 * recorded in its own state, and that record decides whether registering or unregistering does
 * anything. The concrete service takes part through the agentAdded and agentRemoved hooks. With no
 * service the static queries still give a definite answer.
 */
#include "engine/navigation/NavigationService.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/navigation/Navigation.h"
#include "engine/scene/Registry.h"

namespace engine {

NavigationService::~NavigationService() {
    // Agents outlive a replaced service; they must not call back into it.
    for (auto* a : agents_) {
        // A pending turn is dropped here, not written. The agentRemoved hook is not called either,
        // since the derived service is already destroyed by the time this body runs.
        a->turnPending_ = false;
        auto& s = stateOf(*a);
        s.service = nullptr;
        s.slot = -1;
    }
}

void NavigationService::attach(World& world) {
    world_ = &world;
    // Agents enabled before the service was set join now.
    for (auto* a : world.findObjectsOfType<NavMeshAgent>())
        if (a->enableDelivered() && a->isActiveAndEnabled() && stateOf(*a).service != this) registerAgent(*a);
}

void NavigationService::registerAgent(NavMeshAgent& agent) {
    auto& s = stateOf(agent);
    if (s.service == this) return;
    // Leaves the old service before the state is reset, because that service still needs its own
    // slot and pointer in there.
    if (s.service) s.service->unregisterAgent(agent);
    s = NavAgentState{};
    s.service = this;
    // The state holds the feet, not the pivot: a pivot at height 1.0 with a baseOffset of 0.2
    // starts at 0.8.
    s.position = agent.transform().position() - Vec3(0, agent.baseOffset(), 0);
    agents_.push_back(&agent);
    agentAdded(agent);
}

void NavigationService::unregisterAgent(NavMeshAgent& agent) {
    auto& s = stateOf(agent);
    if (s.service != this) return;
    // The turn and the hook come before the reset below, so the hook still sees the agent's slot.
    // Erasing then keeps the other agents in their order, which is also the order they are updated
    // in.
    agent.applyTurn();
    agentRemoved(agent);
    agents_.erase(std::find(agents_.begin(), agents_.end(), &agent));
    // The last position outlives the reset, so the agent's getters still have a place to report
    // after it has left.
    Vec3 last = s.position;
    s = NavAgentState{};
    s.position = last;
}

NavigationService* navigation(World& world) {
    // Gives null both when no service is set and when the one set is not a NavigationService.
    return dynamic_cast<NavigationService*>(world.service(ServiceId::Navigation));
}

bool NullNavigation::calculatePath(const Vec3&, const Vec3&, std::vector<Vec3>& corners,
                                   NavMeshPathStatus* status) const {
    corners.clear();
    if (status) *status = NavMeshPathStatus::Invalid;
    return false;
}

bool NullNavigation::raycast(const Vec3& from, const Vec3&, NavMeshHit& hit) const {
    // Nothing is walkable, so the walk ends where it starts.
    hit = NavMeshHit{from, Vec3(0), 0.f, true};
    return true;
}

void NullNavigation::agentAdded(NavMeshAgent&) {}

// --- the facade ---

namespace {
NavigationService* currentNavigation() {
    World* w = World::currentOrNull();
    return w ? navigation(*w) : nullptr;
}
}  // namespace

bool Navigation::samplePosition(const Vec3& p, float maxDistance, Vec3& out) {
    auto* nav = currentNavigation();
    return nav && nav->samplePosition(p, maxDistance, out);
}

bool Navigation::calculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
    // Cleared before the lookup, so corners from an earlier call don't remain when there is no
    // service.
    corners.clear();
    auto* nav = currentNavigation();
    return nav && nav->calculatePath(from, to, corners);
}

bool Navigation::raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) {
    if (auto* nav = currentNavigation()) return nav->raycast(from, to, hit);
    // Without a service the ray counts as blocked at its start, the same answer NullNavigation
    // gives.
    hit = NavMeshHit{from, Vec3(0), 0.f, true};
    return true;
}

void registerNavigationComponents(ComponentRegistry& registry) {
    registry.add<NavMeshAgent>("NavMeshAgent");
}

}  // namespace engine
