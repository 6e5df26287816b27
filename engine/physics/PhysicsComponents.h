#pragma once

namespace engine {
class ComponentRegistry;
// Registers the physics components for scene files: "BoxCollider",
// "SphereCollider", "CapsuleCollider", "MeshCollider", "TerrainCollider",
// "Rigidbody", "CharacterController", "SpringJoint", "CharacterJoint",
// "HingeJoint", "FixedJoint".
void registerPhysicsComponents(ComponentRegistry& registry);
}  // namespace engine
