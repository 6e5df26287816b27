/*
 * Loads one scene from JSON text and checks that its physics components took their fields, first
 * by queries and getters, then by running the simulation. The component types are registered
 * before the load. The queries come before the frames, while the objects are still where the text
 * puts them. Last, the static geometry of the whole world is compared with what two chosen
 * colliders give by themselves.
 */
#include <gtest/gtest.h>

#include "PhysicsScene.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/StaticGeometry.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

namespace physics_test {
namespace {

// A scene file can set up every physics component by its fields.
TEST(PhysicsSceneFile, ComponentsLoadWithTheirFields) {
    Scene s;
    // The text names its components as strings, so their types have to be in the registry before
    // it is loaded.
    registerPhysicsComponents(s.world.registry());
    const char* scene = R"({
      "name": "Yard",
      "objects": [
        {"name": "Ground", "layer": 3, "components": [
          {"component": "BoxCollider", "size": [40, 1, 40], "center": [0, -0.5, 0], "material": "Dirt"}]},
        {"name": "Hill", "position": [-20, 0, 30], "components": [
          {"component": "TerrainCollider", "resolution": 2, "size": [40, 4, 10], "heights": [0, 0, 1, 1]}]},
        {"name": "Pickup", "position": [5, 1, 0], "components": [
          {"component": "SphereCollider", "isTrigger": true, "radius": 0.5},
          {"component": "Rigidbody", "isKinematic": true}]},
        {"name": "Rock", "position": [0, 3, 5], "components": [
          {"component": "MeshCollider", "mesh": "Cube", "convex": true},
          {"component": "Rigidbody", "mass": 20, "drag": 0.1, "constraints": 112}]},
        {"name": "Post", "position": [-5, 2, 0], "components": [
          {"component": "CapsuleCollider", "radius": 0.2, "height": 4, "direction": 1},
          {"component": "Rigidbody", "isKinematic": true}]},
        {"name": "Lamp", "position": [-4, 1, 0], "components": [
          {"component": "SphereCollider", "radius": 0.2},
          {"component": "Rigidbody", "mass": 1},
          {"component": "SpringJoint", "connectedBody": "/Post", "spring": 100, "damper": 2, "maxDistance": 0.5}]},
        {"name": "Player", "position": [0, 1.08, -5], "components": [
          {"component": "CharacterController", "radius": 0.4, "height": 1.8, "stepOffset": 0.35,
           "slopeLimit": 50, "skinWidth": 0.05}]}
      ]})";
    // A failed load has to end the test here, because the lines below use the objects they look up
    // without testing for null.
    ASSERT_TRUE(s.world.scenes().loadSceneFromText("Yard", scene));
    // A load that reports success is not enough: a line at error level in the log fails the test
    // as well and shows its text.
    for (const auto& line : s.world.log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;

    RaycastHit hit;
    // The box is 1 thick with its centre at -0.5, so its top is at y = 0. The rock stands at z =
    // 5, clear of this ray.
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.gameObject->name(), "Ground");
    EXPECT_EQ(hit.collider->material(), "Dirt");
    // The file gives only the material's name, and the collider must resolve it to the same
    // friction that a lookup by name finds.
    EXPECT_FLOAT_EQ(hit.collider->physicsMaterial().friction, PhysicsMaterial::find("Dirt").friction);
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 10, hit, ~layerBit(3)));
    ASSERT_TRUE(Physics::raycast({0, 10, 35}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.gameObject->name(), "Hill");
    // The heights rise from 0 at z = 30 to 1 at z = 40, with 1 meaning 4 m. The ray comes down at
    // z = 35, halfway, so the surface is at 2.
    EXPECT_NEAR(hit.point.y, 4.f * 5.f / 10.f, 1e-3f);
    // The pickup is a trigger, so it is found only when triggers are asked for.
    EXPECT_TRUE(Physics::checkSphere({5, 1, 0}, 0.1f, kAllLayers, QueryTriggers::Collide));
    EXPECT_FALSE(Physics::checkSphere({5, 1, 0}, 0.1f));

    auto* rock = s.world.find("Rock")->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rock->mass(), 20.f);
    // The file writes the constraints as the plain number 112, which has to stay equal to
    // FreezeRotation.
    EXPECT_EQ(rock->constraints(), uint32_t(FreezeRotation));
    auto* spring = s.world.find("Lamp")->getComponent<SpringJoint>();
    // The path in the file must resolve to the very Rigidbody on the post, not merely to some
    // body.
    EXPECT_EQ(spring->connectedBody(), s.world.find("Post")->getComponent<Rigidbody>());
    auto* cc = s.world.find("Player")->getComponent<CharacterController>();
    EXPECT_FLOAT_EQ(cc->stepOffset(), 0.35f);

    // Six seconds let the rock land and the damped spring come to rest before the positions are
    // read.
    s.frames(300);
    EXPECT_NEAR(s.world.find("Rock")->transform().position().y, 0.5f, 0.03f)
        << "the rock fell onto the ground";
    // Slack for 0.5 m below where it started, then stretched by m g / k.
    EXPECT_NEAR(s.world.find("Lamp")->transform().position().y, 1.f - 0.5f - 9.81f / 100.f, 0.01f)
        << "the lamp hangs on its spring from the post";
    // The navmesh's share: ground and terrain; not the trigger, the bodies (the
    // kinematic post, the falling rock, the lamp) or the player.
    TriangleSoup soup = collectStaticGeometry(s.world), expected;
    // The expected soup is built in the order Ground, Hill, so comparing the indices also checks
    // the order in which the world's colliders are collected.
    for (const char* name : {"Ground", "Hill"})
        appendColliderGeometry(*s.world.find(name)->getComponent<Collider>(), expected);
    EXPECT_EQ(soup.indices, expected.indices);
    EXPECT_EQ(soup.vertices.size(), expected.vertices.size());
}

}  // namespace
}  // namespace physics_test
