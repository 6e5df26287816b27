/*
 * Builds a small scene in each test, casts rays and spheres through it or overlaps spheres with
 * it, and checks which collider comes back, where and with which normal. The Scene is made first
 * and the static Physics calls follow it. Several tests query straight after a change with no
 * frame in between, because queries must see transforms, sizes and active flags as they are now. A
 * test reuses one RaycastHit for its calls, so the hit is read only after a call that returned
 * true.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// Sorting frees the comparison from the order in which an overlap reports its colliders.
// Duplicates stay in, so a collider reported twice fails the test.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(Raycast, HitsTheNearestNamedColliderWithItsTagPointAndNormal) {
    Scene s;
    s.ground();
    // One metre deep around z = 5, so the front face is at 4.5, the point and distance expected
    // below.
    auto& near = s.box("swat:Head", {0, 1, 5}, {1, 1, 1});
    near.gameObject().setTag("head");
    s.box("Wall", {0, 1, 10}, {4, 2, 0.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.collider, &near);
    EXPECT_EQ(hit.gameObject->name(), "swat:Head");
    EXPECT_TRUE(hit.gameObject->compareTag("head"));
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
    EXPECT_NEAR(hit.distance, 4.5f, 0.01f);
    // The ray runs along +z and the face it meets looks back at it, so the normal points to -z.
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 4.f)) << "maxDistance ends the ray";
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 0}, 50)) << "no direction, no hit";

    auto all = Physics::raycastAll({0, 1, 0}, {0, 0, 1}, 50);
    // The ray runs level at height 1 and so passes over the ground. Only the two boxes count, and
    // they must come nearest first.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject->name(), "swat:Head");
    EXPECT_EQ(all[1].gameObject->name(), "Wall");
    EXPECT_LT(all[0].distance, all[1].distance);

    // Coming back from z = 20 the wall is met first, on its far face at 10 + 0.25.
    ASSERT_TRUE(Physics::linecast({0, 1, 20}, {0, 1, 0}, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    EXPECT_NEAR(hit.point.z, 10.25f, 0.01f);
}

TEST(Raycast, HonoursLayerMasksTriggersAndStartingInside) {
    Scene s;
    auto& zone = s.box("Zone", {0, 0, 3}, {2, 2, 2});
    zone.setTrigger(true);
    auto& glass = s.box("Glass", {0, 0, 6}, {2, 2, 0.2f});
    glass.gameObject().setLayer(4);
    s.box("Wall", {0, 0, 9}, {2, 2, 0.2f});
    RaycastHit hit;
    // The zone begins at z = 2, the glass at 5.9 and the wall at 8.9, so the expected name is the
    // nearest object that passes both the mask and the trigger rule. The last row's mask matches
    // none of the three and must miss.
    struct Case {
        LayerMask mask;
        QueryTriggers triggers;
        const char* expect;
    };
    for (const Case& c : std::vector<Case>{{kAllLayers, QueryTriggers::Ignore, "Glass"},
                                           {kAllLayers, QueryTriggers::Collide, "Zone"},
                                           {~layerBit(4), QueryTriggers::Ignore, "Wall"},
                                           {layerBit(4), QueryTriggers::Collide, "Glass"},
                                           {layerBit(7), QueryTriggers::Collide, ""}}) {
        bool got = Physics::raycast({0, 0, 0}, {0, 0, 1}, 50, hit, c.mask, c.triggers);
        // The hit is read only on success, since a miss would leave the name of an earlier row or
        // nothing to read.
        EXPECT_EQ(got ? hit.gameObject->name() : std::string(), c.expect);
    }
    // A ray that starts inside a collider does not hit that collider.
    ASSERT_TRUE(Physics::raycast({0, 0, 6}, {0, 0, 1}, 50, hit));
    // z = 6 lies inside the glass, which spans 5.9 to 6.1, so the next surface is the wall.
    EXPECT_EQ(hit.gameObject->name(), "Wall");
}

TEST(Raycast, SeesTransformsMovedSinceTheLastStepAndForgetsDisabledColliders) {
    Scene s;
    auto& door = s.box("Door", {5, 0, 0}, {0.2f, 2, 2});
    // The step happens while the door is still at x = 5, so the query after the move has to notice
    // the new position by itself.
    s.frames(1);
    RaycastHit hit;
    door.transform().setPosition({0, 0, 5});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50, hit)) << "moved without a step in between";
    EXPECT_NEAR(hit.point.z, 4.f, 0.01f);
    // Nothing may remain at the old place on the x axis.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 50));
    // The door is 2 high around y = 0 and ends at 1, so this ray passes over it. With a height of
    // 6 it reaches 3 and the same ray hits.
    EXPECT_FALSE(Physics::raycast({0, 2.5f, 0}, {0, 0, 1}, 50));
    door.setSize({0.2f, 6, 2});
    ASSERT_TRUE(Physics::raycast({0, 2.5f, 0}, {0, 0, 1}, 50, hit)) << "a resize takes effect at once";
    // Switching the object off and on again takes effect without a frame in between.
    door.gameObject().setActive(false);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50));
    door.gameObject().setActive(true);
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50));
    s.world.destroy(door.gameObject());
    // The destroyed door is given one frame before the test expects it to be gone.
    s.frames(1);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 50));
}

TEST(Raycast, NamesTheChildColliderOfABodyAndItsRigidbody) {
    Scene s;
    auto& zombie = s.object("Zombie", {0, 0, 5});
    // The body sits on the parent and the colliders on its children. A hit must name the child's
    // collider and the parent's Rigidbody.
    auto& rb = zombie.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    auto& hips = s.box("swat:Hips", {0, 1, 5}, {0.5f, 0.5f, 0.5f}, &zombie.transform());
    auto& head = s.box("swat:Head", {0, 1.8f, 5}, {0.3f, 0.3f, 0.3f}, &zombie.transform());
    RaycastHit hit;
    // The head spans 1.65 to 1.95 and the hips 0.75 to 1.25, so the height of the ray alone
    // decides which part is hit.
    ASSERT_TRUE(Physics::raycast({0, 1.8f, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.collider, &head);
    EXPECT_EQ(hit.rigidbody, &rb);
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.collider, &hips);
    // The body carries its colliders when game code moves it.
    zombie.transform().setPosition({3, 0, 5});
    ASSERT_TRUE(Physics::raycast({3, 1.8f, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.collider, &head);
    // Moving one part inside the body moves only that part.
    head.transform().setLocalPosition({0, 3, 0});
    ASSERT_TRUE(Physics::raycast({3, 3, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.collider, &head);
    hips.gameObject().setLayer(3);
    // The hips on layer 3 are masked out and the head is now up at y = 3, so nothing is left at
    // height 1.
    EXPECT_FALSE(Physics::raycast({3, 1, 0}, {0, 0, 1}, 50, hit, ~layerBit(3)));
}

// A rig as the zombies have it: a root without a body, each bone a kinematic body
// of its own. Queries between steps see the bones where the root and the pose put
// them last, however they got there.
TEST(Raycast, FindsKinematicBonesWhereTheirRootAndPoseMovedThemSinceTheLastStep) {
    Scene s;
    auto& root = s.object("Zombie", {0, 0, 5});
    auto bone = [&](const char* name, const Vec3& at, Transform* parent) -> BoxCollider& {
        auto& c = s.box(name, at, {0.3f, 0.3f, 0.3f}, parent);
        c.gameObject().addComponent<Rigidbody>().setIsKinematic(true);
        return c;
    };
    auto& hips = bone("swat:Hips", {0, 1, 5}, &root.transform());
    auto& head = bone("swat:Head", {0, 1.8f, 5}, &hips.transform());
    // From here until the hips are destroyed no further frame runs, so each query must pick up the
    // moves before it without help from a step.
    s.frames(2);
    RaycastHit hit;
    // True only if the first collider on the ray is the wanted one, so another bone standing in
    // front counts as a failure.
    auto hits = [&](const Vec3& from, Collider& want) {
        return Physics::raycast(from, {0, 0, 1}, 50, hit) && hit.collider == &want;
    };
    ASSERT_TRUE(hits({0, 1.8f, 0}, head));
    root.transform().setPosition({4, 0, 5});  // the agent moved it
    EXPECT_TRUE(hits({4, 1.8f, 0}, head));
    EXPECT_FALSE(Physics::raycast({0, 1.8f, 0}, {0, 0, 1}, 50, hit)) << "nothing left at the old place";
    hips.transform().setLocalRotation(eulerDegrees({0, 0, 90}));  // the pose swings the head aside
    // The head hangs 0.8 above the hips, so the quarter turn about z brings it level with them and
    // 0.8 to the side. The place is read from the transform, which is what the query has to agree
    // with.
    const Vec3 headAt = head.transform().position();
    EXPECT_TRUE(hits({headAt.x, headAt.y, 0}, head));
    bool found = false;
    // The overlap may report other colliders too and in any order, so the test looks only for the
    // head.
    for (Collider* c : Physics::overlapSphere(headAt, 0.05f)) found |= c == &head;
    EXPECT_TRUE(found);
    // A bone made this frame is found at once, and the others still move with the root.
    auto& hand = bone("swat:Hand", {4, 1, 6}, &root.transform());
    // The hand at z = 6 stands behind the hips at z = 5 on the same line, so a ray from z = 0
    // meets the hips first. The hand is tested from z = 5.5, beyond the back of the hips at 5.15.
    EXPECT_TRUE(hits({4, 1, 0}, hips));
    root.transform().setPosition({8, 0, 5});
    EXPECT_TRUE(hits({8, 1, 0}, hips));
    EXPECT_TRUE(Physics::raycast({8, 1, 5.5f}, {0, 0, 1}, 50, hit) && hit.collider == &hand);
    s.world.destroy(hips.gameObject());
    s.frames(1);
    // The hand must go on following the root after another bone of the same rig has been
    // destroyed.
    root.transform().setPosition({12, 0, 5});
    EXPECT_TRUE(Physics::raycast({12, 1, 5.5f}, {0, 0, 1}, 50, hit) && hit.collider == &hand);
    EXPECT_FALSE(Physics::raycast({12, 1, 0}, {0, 0, 1}, 1.f, hit));
}

TEST(Raycast, MeshAndTerrainAreHitFromTheFrontOnly) {
    Scene s;
    auto& m = s.object("Floor", {0, 0, 0}).addComponent<MeshCollider>();
    m.setMesh("Plane");
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 5, 1}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.collider, &m);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({1, -5, 1}, {0, 1, 0}, 10)) << "the back of a one-sided plane";
    // Changing the mesh and the scale of a live collider must show in the next query. A radius of
    // 0.5 scaled by 4 puts the front at z = -2, and the wider tolerance leaves room for flat
    // facets.
    m.setMesh("Sphere");
    m.transform().setLocalScale(Vec3(4));
    ASSERT_TRUE(Physics::raycast({0, 0, -10}, {0, 0, 1}, 20, hit));
    EXPECT_NEAR(hit.point.z, -2.f, 0.05f);
}

TEST(SphereCast, StopsARadiusShortAndSkipsWhatItStartsIn) {
    Scene s;
    s.box("Wall", {0, 1, 10}, {4, 4, 1});
    // The cast starts inside this pillar, which must not count as a hit.
    s.box("Pillar", {0, 1, 0}, {1, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, 20, hit));
    EXPECT_EQ(hit.gameObject->name(), "Wall");
    // The wall's face is at 9.5, and the sphere's centre stops one radius before it, at 9. The
    // reported point lies on the wall, not at the centre.
    EXPECT_NEAR(hit.distance, 9.f, 0.02f);
    EXPECT_NEAR(hit.point.z, 9.5f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    // Off to the side by less than the radius: the sphere still grazes the wall's corner.
    EXPECT_TRUE(Physics::sphereCast({2.3f, 1, 0}, 0.5f, {0, 0, 1}, 20, hit));
    // The wall ends at x = 2, so the thin ray misses by 0.3, which is less than the sphere's
    // radius of 0.5.
    EXPECT_FALSE(Physics::raycast({2.3f, 1, 0}, {0, 0, 1}, 20));
    // The centre would have to travel 9 to touch the wall, one more than allowed.
    EXPECT_FALSE(Physics::sphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, 8, hit));
}

TEST(SphereCast, FromInsideThePlayersCapsuleFindsTheGroundBelow) {
    // The first-person controller probes the ground with a sphere of its capsule's
    // radius from the capsule's centre: its own capsule must not get in the way.
    Scene s;
    auto& ground = s.ground();
    auto& player = s.object("Player", {0, 1.08f, 0});
    player.addComponent<CharacterController>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 1.08f, 0}, 0.5f, {0, -1, 0}, 1.f, hit));
    EXPECT_EQ(hit.collider, &ground);
    // The centre starts at 1.08 and stops one radius above the ground: 1.08 - 0.5 = 0.58.
    EXPECT_NEAR(hit.distance, 0.58f, 0.01f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-3f);
}

TEST(OverlapSphere, FindsObjectsByNameWithinTheRadius) {
    Scene s;
    s.sphere("Zombie1", {2, 0, 0}, 0.5f);
    s.box("Zombie2", {0, 0, 4.2f}, {1, 1, 1});  // nearest face at 3.7
    s.sphere("Zombie3", {0, 0, -6}, 0.5f);      // 5.5 away: outside
    // Its nearest face is 2.5 away, within both radii used below, so only the layer mask can leave
    // it out.
    s.box("Barrel", {-3, 0, 0}, {1, 1, 1}).gameObject().setLayer(2);
    s.box("Zone", {0, 0, 0}, {20, 1, 20}).setTrigger(true);
    auto& floor = s.object("Rubble", {0, -1, 0}).addComponent<MeshCollider>();
    floor.setMesh("Plane");  // many triangles touch: still reported once
    floor.transform().setLocalScale({0.5f, 1, 0.5f});
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 4.f)),
              (std::vector<std::string>{"Barrel", "Rubble", "Zombie1", "Zombie2"}));
    // The mask drops the barrel, and asking for triggers adds the zone, which the first call left
    // out by default.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 4.f, ~layerBit(2), QueryTriggers::Collide)),
              (std::vector<std::string>{"Rubble", "Zombie1", "Zombie2", "Zone"}));
    // The smaller radius drops Zombie2, whose face is 3.7 away, and the mask for layer 0 drops the
    // barrel.
    EXPECT_EQ(names(Physics::overlapSphere({0, 0, 0}, 3.f, layerBit(0))),
              (std::vector<std::string>{"Rubble", "Zombie1"}));
    EXPECT_TRUE(Physics::checkSphere({0, 0, -6}, 0.6f));
    EXPECT_FALSE(Physics::checkSphere({0, 0, -6}, 0.6f, layerBit(2)));
    // A negative radius gives an empty result.
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, -1.f).empty());
}

TEST(Queries, WithoutAServiceFindNothing) {
    // A bare World is used instead of the Scene the other tests build. The collider exists, but
    // nothing answers for it, so both queries must come back empty-handed and not fail.
    World w;
    auto& g = w.createObject("Box");
    g.addComponent<BoxCollider>();
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 0, -5}, {0, 0, 1}, 10, hit));
    EXPECT_TRUE(Physics::overlapSphere({0, 0, 0}, 5).empty());
}

}  // namespace
}  // namespace physics_test
