/*
 * Checks the triangles that collectStaticGeometry gathers from a world's colliders: their place,
 * their winding, what is left out, and whether terrain agrees with its own sampling and with rays.
 * A soup is a vertex list and an index list read three at a time, and the helpers below turn it
 * into normals, centres and bounds. No test here runs a frame, so the soup must come from the
 * transforms as they stand.
 */
#include "engine/physics/StaticGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "PhysicsScene.h"
#include "engine/physics/Tessellation.h"

namespace physics_test {
namespace {

// The order of the corners decides the sign, so this tells which way a face looks. The result is
// not normalised: its length is twice the area, and zero means a degenerate triangle.
Vec3 triNormal(const TriangleSoup& s, size_t t) {
    const Vec3& a = s.vertices[s.indices[3 * t]];
    const Vec3& b = s.vertices[s.indices[3 * t + 1]];
    const Vec3& c = s.vertices[s.indices[3 * t + 2]];
    return glm::cross(b - a, c - a);
}

Vec3 triCentre(const TriangleSoup& s, size_t t) {
    return (s.vertices[s.indices[3 * t]] + s.vertices[s.indices[3 * t + 1]] +
            s.vertices[s.indices[3 * t + 2]]) /
           3.f;
}

// Every face of a closed convex solid points away from its centre.
void expectOutward(const TriangleSoup& s, const Vec3& centre) {
    // A failed ASSERT leaves only this helper, so the calling test carries on after it.
    ASSERT_EQ(s.indices.size() % 3, 0u);
    for (size_t t = 0; t < s.indices.size() / 3; ++t) {
        Vec3 n = triNormal(s, t);
        ASSERT_GT(glm::length(n), 0.f) << "degenerate triangle " << t;
        EXPECT_GT(glm::dot(n, triCentre(s, t) - centre), 0.f) << "triangle " << t << " faces inward";
    }
}

// Walks the indices and not the vertex list, so a vertex that belongs to no triangle does not
// widen the box. An empty soup leaves mn above mx.
void bounds(const TriangleSoup& s, Vec3& mn, Vec3& mx) {
    mn = Vec3(1e9f);
    mx = Vec3(-1e9f);
    for (uint32_t i : s.indices) {
        mn = glm::min(mn, s.vertices[i]);
        mx = glm::max(mx, s.vertices[i]);
    }
}

TEST(StaticGeometry, BoxIsTwelveOutwardTrianglesAtItsWorldPlace) {
    Scene s;
    auto& b = s.box("Crate", {10, 1, -4}, {2, 2, 2});
    b.setCenter({0, 0.5f, 0});
    b.transform().setLocalScale({1, 2, 1});
    b.transform().setEulerAngles({0, 90, 0});
    TriangleSoup soup = collectStaticGeometry(s.world);
    ASSERT_EQ(soup.indices.size(), 36u);
    Vec3 mn, mx;
    bounds(soup, mn, mx);
    // Size 2x2x2 scaled to 2x4x2, centre raised by 0.5 * 2 (the scale applies to the offset).
    EXPECT_NEAR(mn.x, 9.f, 1e-4f);
    // The quarter turn swaps x and z, which are both 2 wide, so the box still spans 10 - 1 to 10 +
    // 1 and -4 - 1 to -4 + 1.
    EXPECT_NEAR(mx.x, 11.f, 1e-4f);
    EXPECT_NEAR(mn.y, 0.f, 1e-4f);
    // The centre ends at 1 + 1 = 2 and half the height is 2, so y runs from 0 to 4.
    EXPECT_NEAR(mx.y, 4.f, 1e-4f);
    EXPECT_NEAR(mn.z, -5.f, 1e-4f);
    EXPECT_NEAR(mx.z, -3.f, 1e-4f);
    expectOutward(soup, {10, 2, -4});
}

TEST(StaticGeometry, LeavesOutWhatIsNotStaticLevelGeometry) {
    // Each row changes a fresh box and says whether its triangles should still be collected. The
    // unchanged box in the first row guards against a collector that returns nothing at all.
    struct Case {
        const char* what;
        std::function<void(Scene&, GameObject&)> setup;
        bool included;
    };
    const std::vector<Case> cases = {
        {"plain static box", [](Scene&, GameObject&) {}, true},
        {"trigger", [](Scene&, GameObject& g) { g.getComponent<BoxCollider>()->setTrigger(true); }, false},
        {"dynamic body", [](Scene&, GameObject& g) { g.addComponent<Rigidbody>(); }, false},
        {"kinematic body (a character's bone)",
         [](Scene&, GameObject& g) { g.addComponent<Rigidbody>().setIsKinematic(true); }, false},
        {"child of a dynamic body",
         [](Scene& s, GameObject& g) {
             // The box has no body of its own here, so a Rigidbody further up the hierarchy must
             // be enough to leave it out.
             auto& parent = s.object("Cart");
             parent.addComponent<Rigidbody>();
             g.transform().setParent(&parent.transform());
         },
         false},
        {"disabled collider", [](Scene&, GameObject& g) { g.getComponent<BoxCollider>()->setEnabled(false); },
         false},
        {"inactive object", [](Scene&, GameObject& g) { g.setActive(false); }, false},
        {"layer outside the mask", [](Scene&, GameObject& g) { g.setLayer(5); }, false},
    };
    for (const auto& c : cases) {
        Scene s;
        auto& b = s.box("Thing", {0, 0, 0}, {1, 1, 1});
        c.setup(s, b.gameObject());
        // The mask takes in all layers but 5, so it matters only to the row that moves the box
        // there.
        TriangleSoup soup = collectStaticGeometry(s.world, ~layerBit(5));
        EXPECT_EQ(!soup.indices.empty(), c.included) << c.what;
    }
    Scene s;
    s.object("Player", {0, 1, 0}).addComponent<CharacterController>();
    EXPECT_TRUE(collectStaticGeometry(s.world).indices.empty())
        << "character controllers are not level geometry";
}

TEST(StaticGeometry, RoundShapesAreClosedAndTheRightSize) {
    Scene s;
    s.sphere("Ball", {3, 2, 1}, 0.5f).transform().setLocalScale({2, 1, 1});  // radius takes the largest scale
    TriangleSoup ball = collectStaticGeometry(s.world);
    ASSERT_FALSE(ball.indices.empty());
    // 0.5 times the largest scale of 2 gives a radius of 1 in all directions: the shape stays a
    // sphere and does not stretch along x.
    for (uint32_t i : ball.indices) EXPECT_NEAR(glm::length(ball.vertices[i] - Vec3(3, 2, 1)), 1.f, 1e-4f);
    expectOutward(ball, {3, 2, 1});

    Scene s2;
    auto& cap = s2.object("Post", {0, 0, 0}).addComponent<CapsuleCollider>();
    cap.setRadius(0.3f);
    cap.setHeight(2.f);
    cap.setDirection(2);
    TriangleSoup post = collectStaticGeometry(s2.world);
    Vec3 mn, mx;
    bounds(post, mn, mx);
    // With direction 2 the capsule lies along z. Its length equals the height of 2, so the round
    // ends are part of the height, and it is 2 * 0.3 = 0.6 across.
    EXPECT_NEAR(mx.z - mn.z, 2.f, 1e-4f);
    EXPECT_NEAR(mx.x - mn.x, 0.6f, 1e-4f);
    expectOutward(post, {0, 0, 0});
}

TEST(StaticGeometry, MeshFromPrimitiveOrExplicitTriangles) {
    Scene s;
    auto& m = s.object("Ramp", {0, 0, 5}).addComponent<MeshCollider>();
    m.setMesh("Cube");
    m.transform().setLocalScale({4, 1, 2});
    TriangleSoup cube = collectStaticGeometry(s.world);
    ASSERT_EQ(cube.indices.size(), 36u);
    Vec3 mn, mx;
    bounds(cube, mn, mx);
    EXPECT_NEAR(mx.x - mn.x, 4.f, 1e-4f);
    EXPECT_NEAR(mx.z - mn.z, 2.f, 1e-4f);

    // These triangles take the place of the cube. The second triple uses index 7 with only four
    // vertices given and must vanish without harming the first, whose corners are ordered to face
    // up.
    m.setTriangles({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {9, 9, 9}},
                   {0, 1, 2, 0, 1, 7});  // the second refers past the end
    TriangleSoup tri = collectStaticGeometry(s.world);
    EXPECT_EQ(tri.indices.size(), 3u) << "an index past the vertices drops its triangle";
    EXPECT_GT(triNormal(tri, 0).y, 0.f);
}

TEST(StaticGeometry, TerrainMatchesItsSampledHeightAndWhatRaysHit) {
    Scene s;
    auto& t = s.object("Terrain", {-10, 2, -10}).addComponent<TerrainCollider>();
    // 3 x 3 samples over 20 x 20 m, up to 8 m: a ridge with a bump.
    t.setHeights(3, {20, 8, 20}, {0, 0.5f, 0, 0.25f, 1, 0.25f, 0, 0.5f, 0.125f});
    TriangleSoup soup = collectStaticGeometry(s.world);
    // 3 x 3 samples make 2 x 2 cells of two triangles each, so 8 in all.
    ASSERT_EQ(soup.indices.size(), 8u * 3u);
    for (size_t tr = 0; tr < 8; ++tr) EXPECT_GT(triNormal(soup, tr).y, 0.f) << "terrain faces up";
    // The soup, the collider's own sampling and Bullet agree on the surface, including
    // which way each cell is split.
    for (float x : {-8.f, -3.f, 1.f, 4.5f, 9.f})
        for (float z : {-9.f, -2.5f, 0.5f, 6.f, 9.5f}) {
            // The samples lie at -10, 0 and 10 on both axes, so these points fall inside the
            // cells, where the height depends on which diagonal splits the cell.
            const float h = t.sampleHeight({x, 0, z});
            RaycastHit hit;
            ASSERT_TRUE(Physics::raycast({x, 50, z}, {0, -1, 0}, 100, hit)) << x << "," << z;
            EXPECT_NEAR(hit.point.y, h, 1e-3f) << x << "," << z;
            EXPECT_EQ(hit.collider, &t);
        }
    // The corner sample is 0, which leaves the object's own height of 2, so sampleHeight answers
    // in world space. The middle sample of 1 gives 2 + 8 = 10.
    EXPECT_NEAR(t.sampleHeight({-10, 0, -10}), 2.f, 1e-5f);
    EXPECT_NEAR(t.sampleHeight({0, 0, 0}), 10.f, 1e-5f);
}

TEST(StaticGeometry, BadTerrainIsReportedAndStaysFlat) {
    Scene s;
    auto& t = s.object("Terrain", {0, 1, 0}).addComponent<TerrainCollider>();
    t.setHeights(4, {10, 5, 10}, {0, 1, 0});  // 3 samples for 16
    EXPECT_TRUE(s.world.log().contains("needs 16"));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({5, 10, 5}, {0, -1, 0}, 20, hit));
    // With the heights refused, the surface lies at the object's own y = 1, and rays still hit it.
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
    // Six indices are two triangles, a single flat cell.
    EXPECT_EQ(collectStaticGeometry(s.world).indices.size(), 6u);
}

TEST(StaticGeometry, SameSceneSameSoup) {
    auto build = [] {
        // Each call builds and destroys its own Scene, so the two soups share nothing and the
        // returned one must not depend on the world it came from.
        auto s = std::make_unique<Scene>();
        s->ground();
        for (int i = 0; i < 5; ++i) s->box("Crate" + std::to_string(i), {float(i) * 2, 0.5f, 1}, {1, 1, 1});
        s->sphere("Rock", {0, 0, 5}, 0.7f);
        TriangleSoup soup = collectStaticGeometry(s->world);
        return soup;
    };
    TriangleSoup a = build(), b = build();
    // The sizes must match before the memory comparison below, which would otherwise read past the
    // end of the shorter list.
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(a.indices, b.indices);
    // Compared byte by byte and not within a tolerance: the same scene has to give exactly the
    // same floats in the same order.
    EXPECT_EQ(0, std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(Vec3)));
}

}  // namespace
}  // namespace physics_test
