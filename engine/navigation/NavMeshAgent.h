#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class NavigationService;

// How hard an agent works at steering round other agents.
enum class ObstacleAvoidanceType { None = 0, Low = 1, Medium = 2, Good = 3, High = 4 };
const std::vector<std::string>& enumNames(ObstacleAvoidanceType);

enum class NavMeshPathStatus { Complete = 0, Partial = 1, Invalid = 2 };

// What the navigation service keeps on each agent between frames. Only the
// service writes it; the agent's getters read it.
struct NavAgentState {
    NavigationService* service = nullptr;  // where the agent is registered
    int slot = -1;                         // the service's handle; -1 while off the mesh
    Vec3 position{0};                      // simulated feet position on the mesh
    Vec3 velocity{0};
    Vec3 desiredVelocity{0};
    Vec3 destination{0};
    bool hasDestination = false;
    bool pathPending = false;
    bool hasPath = false;
    NavMeshPathStatus pathStatus = NavMeshPathStatus::Invalid;
    bool paramsDirty = true;      // speed, radius, ... changed since the service last looked
    bool syncTransform = false;   // next frame the agent's position is written to the transform
    bool arrived = false;         // within stoppingDistance of the path's end
    uint64_t writtenVersion = 0;  // transform version right after the service moved it
    Vec3 writtenPosition{0};
    bool offMeshWarned = false;
};

// A walker on the navmesh. Enabled, it joins the navigation service's crowd at
// the nearest mesh point; it then walks to its destination at `speed`, steering
// round walls and other agents. With updatePosition it moves its object itself;
// without, it only proposes nextPosition() and the game moves the object (an
// animator-driven character, for instance). Disabled, it leaves the crowd.
class NavMeshAgent : public Component {
  public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    template <class F>
    static void fields(F& f) {
        f("speed", &NavMeshAgent::speed_);
        f("angularSpeed", &NavMeshAgent::angularSpeed_);
        f("acceleration", &NavMeshAgent::acceleration_);
        f("stoppingDistance", &NavMeshAgent::stoppingDistance_);
        f("radius", &NavMeshAgent::radius_);
        f("height", &NavMeshAgent::height_);
        f("baseOffset", &NavMeshAgent::baseOffset_);
        f("updatePosition", &NavMeshAgent::updatePosition_);
        f("updateRotation", &NavMeshAgent::updateRotation_);
        f("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType_);
    }

    // Walking parameters; changes reach the crowd on the next frame.
    float speed() const { return speed_; }  // metres per second
    void setSpeed(float v);
    float angularSpeed() const { return angularSpeed_; }  // degrees per second, for updateRotation
    void setAngularSpeed(float v);
    float acceleration() const { return acceleration_; }  // metres per second squared
    void setAcceleration(float v);
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float v);
    float radius() const { return radius_; }
    void setRadius(float v);
    float height() const { return height_; }
    void setHeight(float v);
    float baseOffset() const { return baseOffset_; }  // object pivot above the agent's feet
    void setBaseOffset(float v);
    ObstacleAvoidanceType obstacleAvoidanceType() const { return obstacleAvoidanceType_; }
    void setObstacleAvoidanceType(ObstacleAvoidanceType t);

    bool updatePosition() const { return updatePosition_; }
    void setUpdatePosition(bool v);
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool v) { updateRotation_ = v; }

    // Plans a path to the mesh point nearest `target`. False when the agent is
    // off the mesh or nothing walkable is near the target; the old path stays then.
    bool setDestination(const Vec3& target);
    // The mesh point the agent is walking to (its position when it has none).
    Vec3 destination() const;
    void resetPath();

    // Stopped, the agent brakes and stands but keeps its path; clearing resumes it.
    bool isStopped() const { return stopped_; }
    void setIsStopped(bool stopped) { stopped_ = stopped; }

    // Along the path to its end; 0 without a path, infinity while the first plan is pending.
    float remainingDistance() const;
    bool hasPath() const { return state_.hasPath; }
    bool pathPending() const { return state_.pathPending; }
    NavMeshPathStatus pathStatus() const { return state_.pathStatus; }
    Vec3 velocity() const { return state_.velocity; }
    Vec3 desiredVelocity() const { return state_.desiredVelocity; }
    // Where the agent puts its object this frame (its mesh position plus baseOffset).
    Vec3 nextPosition() const;

    // Turns the object (to a world rotation) with the agent's move this frame: the
    // navigation step writes the new position and this rotation as one change of
    // the transform, instead of a turn now and a move later that each touch every
    // bone under it. Off the mesh, or without updatePosition, it turns at once.
    void turnWithMove(const Quat& rotation);
    // The object's rotation, or the one it turns to with this frame's move.
    Quat facing() const;

    // Moves the agent to the mesh point nearest `position` at once, dropping its path.
    bool warp(const Vec3& position);
    bool isOnNavMesh() const { return state_.slot >= 0; }

    void onEnable() override;
    void onDisable() override;

  private:
    friend class NavigationService;
    void paramsChanged() { state_.paramsDirty = true; }
    // The pending turn, written now on its own (the agent leaves the crowd, or the
    // navigation step does not move it this frame).
    void applyTurn();

    float speed_ = 3.5f;
    float angularSpeed_ = 120.f;
    float acceleration_ = 8.f;
    float stoppingDistance_ = 0.f;
    float radius_ = 0.5f;
    float height_ = 2.f;
    float baseOffset_ = 0.f;
    bool updatePosition_ = true;
    bool updateRotation_ = true;
    ObstacleAvoidanceType obstacleAvoidanceType_ = ObstacleAvoidanceType::High;
    bool stopped_ = false;
    bool turnPending_ = false;
    Quat turn_{1, 0, 0, 0};
    NavAgentState state_;
};

}  // namespace engine
