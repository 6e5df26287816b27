/*
 * Gives tests a World with Bullet installed as its physics service, helpers that place objects
 * with colliders or bodies, and a component that logs callbacks. A test places and configures its
 * objects, then calls frames() to advance time. The helpers return references to things the world
 * holds, so use them only while the Scene lives and the object has not been destroyed.
 */
#pragma once
// A small world with real physics for the physics tests.
#include <string>
#include <vector>

#include "backends/bullet/BulletPhysics.h"
#include "engine/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace physics_test {

using namespace engine;

// One fixed step per frame.
inline constexpr float kStep = 0.02f;

struct Scene {
    World world;
    Scene() {
        world.log().setCapacity(1000);
        world.setService(ServiceId::Physics, makeBulletPhysics());
    }
    // Dereferences the installed service, so it must not be called after a test has set the
    // service to null.
    PhysicsService& service() { return *physics(world); }

    GameObject& object(const std::string& name, const Vec3& pos = Vec3(0), Transform* parent = nullptr) {
        GameObject& g = world.createObject(name, parent);
        // Set after parenting and in world space, so a child lands at pos wherever its parent is.
        g.transform().setPosition(pos);
        return g;
    }
    // Size is in full edge lengths. The box has no body of its own; add a Rigidbody through
    // gameObject() to make it move.
    BoxCollider& box(const std::string& name, const Vec3& pos, const Vec3& size,
                     Transform* parent = nullptr) {
        auto& c = object(name, pos, parent).addComponent<BoxCollider>();
        c.setSize(size);
        return c;
    }
    SphereCollider& sphere(const std::string& name, const Vec3& pos, float radius) {
        auto& c = object(name, pos).addComponent<SphereCollider>();
        c.setRadius(radius);
        return c;
    }
    // A 100 x 1 x 100 slab whose top is at y = 0.
    BoxCollider& ground(const std::string& name = "Ground") {
        return box(name, {0, -0.5f, 0}, {100, 1, 100});
    }
    // A dynamic ball.
    Rigidbody& ball(const std::string& name, const Vec3& pos, float radius = 0.25f, float mass = 1.f) {
        auto& s = sphere(name, pos, radius);
        auto& rb = s.gameObject().addComponent<Rigidbody>();
        rb.setMass(mass);
        return rb;
    }
    // 50 frames make one simulated second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kStep);
    }
};

// Records every physics callback its object receives.
struct Recorder : Component {
    std::vector<std::string> events;  // "enter:Other", "stay:Other", "exit:Other"
    std::vector<Collision> collisions;
    // Matches the whole string, so "enter:A" does not count "enter:AB".
    int count(const std::string& e) const {
        int n = 0;
        for (auto& x : events) n += x == e;
        return n;
    }
    void onTriggerEnter(Collider& other) override { events.push_back("enter:" + other.gameObject().name()); }
    void onTriggerStay(Collider& other) override { events.push_back("stay:" + other.gameObject().name()); }
    void onTriggerExit(Collider& other) override { events.push_back("exit:" + other.gameObject().name()); }
    // Kept apart from events, so count() does not see collisions.
    void onCollisionEnter(const Collision& c) override { collisions.push_back(c); }
};

}  // namespace physics_test
