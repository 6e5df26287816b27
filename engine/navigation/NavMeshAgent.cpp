/*
 * Ties an agent component to the navigation service. Settings are kept here, most of them clamped,
 * while path requests go to state_.service and fail or do nothing without one. Enabling registers
 * the agent; disabling and destruction unregister it. A turn requested during movement can wait in
 * turn_ until applyTurn writes it to the transform.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/navigation/NavigationService.h"

namespace engine {

const std::vector<std::string>& enumNames(ObstacleAvoidanceType) {
    static const std::vector<std::string> names = {"None", "Low", "Medium", "Good", "High"};
    return names;
}

NavMeshAgent::~NavMeshAgent() {
    if (state_.service) state_.service->unregisterAgent(*this);
}

void NavMeshAgent::onEnable() {
    if (auto* nav = navigation(world())) nav->registerAgent(*this);
}

void NavMeshAgent::onDisable() {
    if (state_.service) state_.service->unregisterAgent(*this);
    // Writes a turn that is still waiting, so disabling does not lose it.
    applyTurn();
}

// When the agent is not driving the object, the rotation is set at once and a waiting turn is
// dropped, so the older one cannot overwrite it later. Otherwise it waits, and a second call
// replaces the first.
void NavMeshAgent::turnWithMove(const Quat& rotation) {
    if (!isOnNavMesh() || !updatePosition_ || !state_.service) {
        turnPending_ = false;
        transform().setRotation(rotation);
        return;
    }
    turn_ = rotation;
    turnPending_ = true;
}

// Prefers the waiting turn, so callers see the rotation last asked for before the transform has
// it.
Quat NavMeshAgent::facing() const {
    return turnPending_ ? turn_ : transform().rotation();
}

void NavMeshAgent::applyTurn() {
    if (!turnPending_) return;
    turnPending_ = false;
    transform().setRotation(turn_);
}

// Negative sizes and rates make no sense to the crowd; they read as zero.
void NavMeshAgent::setSpeed(float v) {
    speed_ = std::max(0.f, v);
    paramsChanged();
}
void NavMeshAgent::setAngularSpeed(float v) {
    angularSpeed_ = std::max(0.f, v);
}
void NavMeshAgent::setAcceleration(float v) {
    acceleration_ = std::max(0.f, v);
    paramsChanged();
}
void NavMeshAgent::setStoppingDistance(float v) {
    stoppingDistance_ = std::max(0.f, v);
}
void NavMeshAgent::setRadius(float v) {
    radius_ = std::max(0.f, v);
    paramsChanged();
}
void NavMeshAgent::setHeight(float v) {
    // Height has a floor above zero: -1 and 0 both become 0.01.
    height_ = std::max(0.01f, v);
    paramsChanged();
}
void NavMeshAgent::setBaseOffset(float v) {
    baseOffset_ = v;
}
void NavMeshAgent::setObstacleAvoidanceType(ObstacleAvoidanceType t) {
    obstacleAvoidanceType_ = t;
    paramsChanged();
}

void NavMeshAgent::setUpdatePosition(bool v) {
    // Handing the object back to the agent puts it where the agent is.
    if (v && !updatePosition_) state_.syncTransform = true;
    updatePosition_ = v;
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    return state_.service && state_.service->setAgentDestination(*this, target);
}

Vec3 NavMeshAgent::destination() const {
    // With no destination set, the agent's own position stands in.
    return state_.hasDestination ? state_.destination : state_.position;
}

void NavMeshAgent::resetPath() {
    if (state_.service) state_.service->resetAgentPath(*this);
}

float NavMeshAgent::remainingDistance() const {
    return state_.service ? state_.service->agentRemainingDistance(*this) : 0.f;
}

Vec3 NavMeshAgent::nextPosition() const {
    if (!isOnNavMesh()) return transform().position();
    // At y 2 with an offset of 0.5 this gives 2.5.
    return state_.position + Vec3(0, baseOffset_, 0);
}

bool NavMeshAgent::warp(const Vec3& position) {
    return state_.service && state_.service->warpAgent(*this, position);
}

}  // namespace engine
