/*
 * Adds the collider, body, character controller and joint types to a component registry, each
 * under the name scene files use for it.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Registry.h"

namespace engine {

// The strings are lookup keys for saved scenes, so renaming a class must leave its string alone or
// existing scenes no longer match it.
void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<TerrainCollider>("TerrainCollider");
    registry.add<Rigidbody>("Rigidbody");
    registry.add<CharacterController>("CharacterController");
    registry.add<SpringJoint>("SpringJoint");
    registry.add<CharacterJoint>("CharacterJoint");
    registry.add<HingeJoint>("HingeJoint");
    registry.add<FixedJoint>("FixedJoint");
}

}  // namespace engine
