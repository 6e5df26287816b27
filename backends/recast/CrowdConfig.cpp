#include "backends/recast/CrowdConfig.h"

#include <algorithm>
#include <cstring>

namespace backends::recast {

void configureAvoidance(dtCrowd& crowd) {
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd.getObstacleAvoidanceParams(0), sizeof(p));
    p.velBias = 0.5f;
    p.adaptiveDivs = 5;
    p.adaptiveRings = 2;
    p.adaptiveDepth = 1;
    crowd.setObstacleAvoidanceParams(0, &p);
    p.adaptiveDepth = 2;
    crowd.setObstacleAvoidanceParams(1, &p);
    p.adaptiveDivs = 7;
    p.adaptiveDepth = 3;
    crowd.setObstacleAvoidanceParams(2, &p);
    p.adaptiveRings = 3;
    crowd.setObstacleAvoidanceParams(3, &p);
}

dtCrowdAgentParams makeAgentParams(const AgentShape& shape) {
    dtCrowdAgentParams p{};
    p.radius = shape.radius;
    p.height = shape.height;
    p.maxAcceleration = shape.acceleration;
    p.maxSpeed = shape.speed;
    // Neighbours within a few strides: the crowd steers round the six nearest
    // only, and a wider look in a packed horde just scans more bodies (and more
    // wall around each). Shortcuts are looked for further ahead.
    p.collisionQueryRange = shape.radius * 6.f;
    p.pathOptimizationRange = shape.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    if (shape.avoidance != engine::ObstacleAvoidanceType::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(std::clamp(int(shape.avoidance) - 1, 0, 3));
    }
    p.queryFilterType = 0;
    return p;
}

AgentShape shapeOf(const engine::NavMeshAgent& agent) {
    return {agent.radius(), agent.height(), agent.speed(), agent.acceleration(),
            agent.obstacleAvoidanceType()};
}

}  // namespace backends::recast
