#include "engine/physics/PhysicsService.h"

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void PhysicsService::attach(World& world) {
    // Components enabled before the service existed register now, bodies first
    // so their colliders find them.
    for (Rigidbody* rb : world.findObjectsOfType<Rigidbody>())
        if (rb->isActiveAndEnabled() && !rb->physicsLink().registered()) addRigidbody(*rb);
    for (Collider* c : world.findObjectsOfType<Collider>())
        if (c->isActiveAndEnabled() && !c->physicsLink().registered()) addCollider(*c);
    for (Joint* j : world.findObjectsOfType<Joint>())
        if (j->isActiveAndEnabled() && !j->physicsLink().registered()) addJoint(*j);
}

PhysicsService* physics(World& world) {
    return static_cast<PhysicsService*>(world.service(ServiceId::Physics));
}

}  // namespace engine
