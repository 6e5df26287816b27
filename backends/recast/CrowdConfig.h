#pragma once
// Crowd and query set-up shared by the navigation service and the raw-Detour
// baseline of the benchmarks, so both measure the same work.
#include <DetourCrowd.h>

#include "engine/navigation/NavMeshAgent.h"

namespace backends::recast {

inline constexpr int kQueryNodes = 2048;  // A* nodes for path queries across a level
inline constexpr int kMaxPathPolys = 512;
inline constexpr float kCrowdMaxAgentRadius = 1.f;

// The four obstacle-avoidance qualities, coarse to fine, in slots 0..3.
void configureAvoidance(dtCrowd& crowd);

struct AgentShape {
    float radius = 0.5f;
    float height = 2.f;
    float speed = 3.5f;
    float acceleration = 8.f;
    engine::ObstacleAvoidanceType avoidance = engine::ObstacleAvoidanceType::High;
};
dtCrowdAgentParams makeAgentParams(const AgentShape& shape);
AgentShape shapeOf(const engine::NavMeshAgent& agent);

}  // namespace backends::recast
