/*
 * Exercises the Recast navigation service through a World: point sampling, paths, raycasts,
 * refused bakes, the per-scene bake cache and agents. Most tests build a NavWorld, which installs
 * the service and can bake the arena, and then query it through nav; the scene tests load JSON
 * instead and let the load trigger the bake. The expected coordinates follow from the arena and
 * the default 0.4 m agent radius: the floor ends at 15 m, the wall's faces are at x = -0.5 and
 * 0.5, and the mesh stops one radius short of both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NavTestWorld.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

using engine::NavMeshPathStatus;
using engine::TriangleSoup;
using engine::Vec3;
using navtest::NavWorld;

namespace {

// Adds up the straight segments between neighbouring corners. The loop starts at 1, so an empty
// path or a single corner gives 0.
float pathLength(const std::vector<Vec3>& corners) {
    float d = 0.f;
    for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
    return d;
}

}  // namespace

TEST(NavigationService, SamplePositionFindsTheNearestWalkablePoint) {
    NavWorld w;
    struct Case {
        const char* what;
        Vec3 p;
        float maxDistance;
        bool found;
        Vec3 expect;  // checked when found; NaN components are not checked
    };
    // From the middle of the wall both sides are equally near, about 0.9 m away, so that case
    // leaves x unchecked. The same distance is why a reach of 0.5 finds nothing there and a reach
    // of 2 does.
    const float any = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"above the floor", {3, 2, 3}, 3.f, true, {3, 0, 3}},
        {"on the floor, no slack", {-4, 0, 4}, 0.f, true, {-4, 0, 4}},
        {"above the floor, out of reach", {3, 2, 3}, 1.f, false, {}},
        {"inside the wall, short reach", {0, 0, 0}, 0.5f, false, {}},
        {"inside the wall, long reach", {0, 0, 0}, 2.f, true, {any, 0, 0}},
        {"beside the map", {100, 0, 0}, 5.f, false, {}},
        {"on the island", {25, 0.3f, 1}, 1.f, true, {25, 0, 1}},
        {"negative reach", {3, 0, 3}, -1.f, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts far from every expected point, so a call that returns true without writing its
        // result fails the checks below.
        Vec3 out{-99};
        ASSERT_EQ(w.nav->samplePosition(c.p, c.maxDistance, out), c.found);
        if (!c.found) continue;
        for (int i = 0; i < 3; ++i)
            if (!std::isnan(c.expect[i])) {
                EXPECT_NEAR(out[i], c.expect[i], 0.05f) << "axis " << i;
            }
        // The point found must lie within the reach asked for. A reach of 0 is raised to 0.001 and
        // then gets 0.001 of slack, so rounding does not fail it.
        EXPECT_LE(glm::length(out - c.p), std::max(c.maxDistance, 1e-3f) + 1e-3f);
    }
    // Out of the wall, the nearest ground is past the wall's face plus the walker's radius.
    Vec3 out;
    // The wall's face at 0.5 plus the 0.4 radius puts the mesh edge near 0.9; the 0.85 bound
    // leaves room for the edge being rounded to cells.
    ASSERT_TRUE(w.nav->samplePosition({0.1f, 0, 0}, 2.f, out));
    EXPECT_GT(std::abs(out.x), 0.85f);
}

TEST(NavigationService, CalculatePathGoesRoundTheWallAndReportsUnreachableGoals) {
    NavWorld w;
    std::vector<Vec3> corners;
    NavMeshPathStatus status;
    ASSERT_TRUE(w.nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners, &status));
    EXPECT_EQ(status, NavMeshPathStatus::Complete);
    // A start, an end and at least one bend between them; two corners would mean a line through
    // the wall.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(glm::length(corners.front() - Vec3(-5, 0, 0)), 0.05f);
    EXPECT_LT(glm::length(corners.back() - Vec3(5, 0, 0)), 0.05f);
    // The straight line is 10 m, while going round a wall end at z = 6 takes at least 15 m, so 13
    // separates the two with room to spare.
    EXPECT_GT(pathLength(corners), 13.f);
    for (size_t i = 1; i < corners.size(); ++i)
        for (float t : {0.25f, 0.5f, 0.75f})
            EXPECT_FALSE(navtest::insideWall(glm::mix(corners[i - 1], corners[i], t))) << "segment " << i;

    // The island is not connected: the best there is ends at the main floor's edge.
    EXPECT_FALSE(w.nav->calculatePath({-5, 0, 0}, {25, 0, 0}, corners, &status));
    // A false return does not mean an empty result: the corners still lead to the reachable point
    // closest to the goal, and the status tells this case apart.
    EXPECT_EQ(status, NavMeshPathStatus::Partial);
    ASSERT_FALSE(corners.empty());
    // The floor ends at x = 15 and the mesh one radius earlier, near 14.6.
    EXPECT_GT(corners.back().x, 14.f);
    EXPECT_LT(corners.back().x, 15.f);

    // Without the wall the same query is one straight line.
    NavWorld open(true, false);
    ASSERT_TRUE(open.nav->calculatePath({-5, 0, 0}, {5, 0, 0}, corners, &status));
    EXPECT_EQ(corners.size(), 2u);
    EXPECT_NEAR(pathLength(corners), 10.f, 0.05f);

    // The facade answers for the current world.
    EXPECT_TRUE(engine::Navigation::calculatePath({-5, 0, 0}, {5, 0, 0}, corners));
}

TEST(NavigationService, RaycastStopsAtTheWall) {
    NavWorld w;
    engine::NavMeshHit hit;
    ASSERT_TRUE(w.nav->raycast({-5, 0, 0}, {5, 0, 0}, hit));
    EXPECT_TRUE(hit.hit);
    // The ray stops at the mesh edge and not at the wall itself: -0.5 less the 0.4 radius is -0.9,
    // which is 4.1 m from the start at -5. The normal points back towards the start, hence its
    // negative x.
    EXPECT_NEAR(hit.position.x, -0.9f, 0.15f);
    EXPECT_NEAR(hit.distance, 4.1f, 0.15f);
    EXPECT_LT(hit.normal.x, -0.9f);
    // Past the end of the wall nothing is in the way.
    EXPECT_FALSE(w.nav->raycast({-5, 0, -8}, {5, 0, -8}, hit));
    EXPECT_FALSE(hit.hit);
    // With nothing hit, the distance is the full length of the ray, here 10 m.
    EXPECT_NEAR(hit.distance, 10.f, 0.05f);
    EXPECT_TRUE(engine::Navigation::raycast({-5, 0, 0}, {5, 0, 0}, hit));
}

TEST(NavigationService, BadGeometryOrSettingsAreRefusedWithAReason) {
    struct Case {
        const char* what;
        TriangleSoup soup;
        engine::NavMeshBuildSettings settings;
        const char* reason;
    };
    TriangleSoup floor;
    engine::appendQuad(floor, {-5, -5}, {5, 5}, 0.f);
    TriangleSoup ragged = floor;
    // Dropping one index leaves the last triangle with two corners.
    ragged.indices.pop_back();
    TriangleSoup pastEnd = floor;
    pastEnd.indices[4] = 99;
    TriangleSoup nan = floor;
    nan.vertices[2].y = std::numeric_limits<float>::quiet_NaN();
    TriangleSoup wallOnly;
    engine::appendBox(wallOnly, {0, 5, 0}, {0.1f, 10, 10});
    // Twelve indices are four triangles, or two faces. This relies on appendBox writing the top
    // and bottom first; another face order there would leave walkable ground in this case.
    wallOnly.indices.erase(wallOnly.indices.begin(), wallOnly.indices.begin() + 12);  // no top or bottom
    TriangleSoup huge;
    // 2000 m at the default 0.2 m cell is 10000 cells a side.
    engine::appendQuad(huge, {-1000, -1000}, {1000, 1000}, 0.f);
    TriangleSoup narrow;
    // The strip is 0.4 m deep, and keeping 0.4 m from both long edges would take 0.8 m, so no
    // ground remains.
    engine::appendQuad(narrow, {-5, -0.2f}, {5, 0.2f}, 0.f);  // thinner than the walker
    engine::NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0.f;

    const Case cases[] = {
        {"empty", {}, {}, "no triangles"},
        {"ragged indices", ragged, {}, "not a multiple of 3"},
        {"index past the end", pastEnd, {}, "past the last vertex"},
        {"NaN vertex", nan, {}, "not a finite number"},
        {"only walls", wallOnly, {}, "nothing is walkable"},
        {"too large for one tile", huge, {}, "raise cellSize"},
        {"narrower than the walker", narrow, {}, "nothing is walkable"},
        {"zero cell size", floor, zeroCell, "cellSize"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world per case keeps the log and the bake count from carrying over.
        NavWorld w(false);
        ASSERT_TRUE(w.nav->bake(floor));  // a good mesh first: a failed bake drops it
        EXPECT_FALSE(w.nav->bake(c.soup, c.settings));
        EXPECT_FALSE(w.nav->hasNavMesh());
        ASSERT_FALSE(w.world.log().lines().empty());
        const auto& last = w.world.log().lines().back();
        EXPECT_EQ(last.level, engine::LogLevel::Error);
        EXPECT_NE(last.text.find(c.reason), std::string::npos) << last.text;
        // Just the good bake counts; a refused one leaves the number as it was.
        EXPECT_EQ(w.nav->bakeCount(), 1);
    }
}

TEST(NavigationService, SteepGroundAndHighStepsAreNotWalkable) {
    // A 60 degree ramp and a 1 m ledge next to a flat floor.
    TriangleSoup soup;
    engine::appendQuad(soup, {-5, -5}, {5, 5}, 0.f);
    engine::appendBox(soup, {8, 0.5f, 0}, {6, 1, 6});  // beside the floor, top at 1 m: too high to step up
    // The height gained over a 4 m run at 60 degrees, about 6.93 m.
    const float rise = std::tan(glm::radians(60.f)) * 4.f;
    // Taken before the ramp's vertices are added, because its indices must be offset by the
    // vertices already in the soup.
    const auto base = uint32_t(soup.vertices.size());
    soup.vertices.insert(soup.vertices.end(), {{-5, 0, 10}, {-5, rise, 14}, {5, rise, 14}, {5, 0, 10}});
    // This winding turns both triangles' normals upward, so the slope alone decides whether the
    // ramp is walkable.
    soup.indices.insert(soup.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    NavWorld w(false);
    ASSERT_TRUE(w.nav->bake(soup));
    Vec3 out;
    EXPECT_TRUE(w.nav->samplePosition({0, 0, 0}, 0.1f, out));
    // Halfway up the ramp: z = 12 lies in the middle of 10 to 14, at half the rise.
    EXPECT_FALSE(w.nav->samplePosition({0, rise / 2, 12}, 0.5f, out)) << "60 degrees is past the 45 limit";
    // Its top is walkable but not reachable from the floor.
    ASSERT_TRUE(w.nav->samplePosition({8, 1, 0}, 0.2f, out));
    std::vector<Vec3> corners;
    NavMeshPathStatus status;
    // The ledge is 1 m high and the default climb is 0.4 m, so the path ends on the floor below
    // it.
    EXPECT_FALSE(w.nav->calculatePath({0, 0, 0}, {8, 1, 0}, corners, &status));
    EXPECT_EQ(status, NavMeshPathStatus::Partial);

    // With a 70 degree limit and a 1.2 m climb both become walkable and joined.
    engine::NavMeshBuildSettings loose;
    loose.agentMaxSlope = 70.f;
    loose.agentMaxClimb = 1.2f;
    ASSERT_TRUE(w.nav->bake(soup, loose));
    EXPECT_TRUE(w.nav->samplePosition({0, rise / 2, 12}, 0.5f, out));
    EXPECT_TRUE(w.nav->calculatePath({0, 0, 0}, {8, 1, 0}, corners, &status));
}

// Boxes are solid: the inside of a block taller than a walker is no room to
// walk in, while the space under a raised slab or a roofed room is.
TEST(NavigationService, SolidBlocksHaveNoWalkableInside) {
    TriangleSoup soup;
    engine::appendBox(soup, {0, -0.5f, 0}, {40, 1, 40});
    engine::appendBox(soup, {-10, 1.5f, -10}, {5, 3, 5});    // a solid house block
    // Centred at 2.1 and 0.2 thick, the slab has its underside at 2.0, above the default agent
    // height of 1.8.
    engine::appendBox(soup, {10, 2.1f, -10}, {6, 0.2f, 6});  // a slab 2 m up: room to walk beneath
    // Here the underside is at 1.2, too low for a 1.8 m agent.
    engine::appendBox(soup, {10, 1.3f, 10}, {6, 0.2f, 6});   // a slab 1.2 m up: too low beneath
    // A roofed room of four walls, open by a door gap on one side.
    engine::appendBox(soup, {-10, 1.5f, 7}, {8, 3, 0.4f});
    engine::appendBox(soup, {-10, 1.5f, 13}, {8, 3, 0.4f});
    engine::appendBox(soup, {-14, 1.5f, 10}, {0.4f, 3, 6});
    // This wall covers z from 7 to 10, while the far wall begins at 12.8. The door is therefore
    // 2.8 m wide, and about 2 m of it stays walkable after a 0.4 m margin on both sides.
    engine::appendBox(soup, {-6, 1.5f, 8.5f}, {0.4f, 3, 3});
    engine::appendBox(soup, {-10, 3.1f, 10}, {8.4f, 0.2f, 6.4f});
    NavWorld w(false);
    ASSERT_TRUE(w.nav->bake(soup));
    struct Case {
        const char* what;
        Vec3 p;
        bool walkable;
    };
    const Case cases[] = {
        {"inside the block", {-10, 0, -10}, false},     {"on the block's roof", {-10, 3, -10}, true},
        {"under the high slab", {10, 0, -10}, true},    {"under the low slab", {10, 0, 10}, false},
        {"inside the roofed room", {-10, 0, 10}, true}, {"open floor", {5, 0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 out;
        // The reach must stay short: a longer one could find the top of the low slab at 1.4, or
        // the block's roof at 3, and report ground where the point itself has none.
        EXPECT_EQ(w.nav->samplePosition(c.p, 0.3f, out), c.walkable);
    }
    std::vector<Vec3> corners;
    EXPECT_TRUE(w.nav->calculatePath({5, 0, 0}, {-10, 0, 10}, corners)) << "in through the door";
}

namespace {

// A scene whose static geometry comes from a counted source instead of the
// physics colliders, so the test sees when a bake reads it.
struct SceneFixture {
    // Starts without a baked arena, so the bake counts in these tests come from scene loads alone.
    NavWorld w{false};
    int sourceCalls = 0;
    bool wall = true;

    SceneFixture() {
        engine::registerNavigationComponents(w.world.registry());
        // The source captures this, so the fixture must stay where it was built. It reads wall at
        // call time, which lets a test change the geometry between two loads.
        w.nav->setGeometrySource([this](engine::World&, uint32_t) {
            ++sourceCalls;
            return navtest::arenaSoup(wall);
        });
    }
    // Builds the scene by pasting the arguments into JSON text unescaped, so settings and objects
    // must be valid JSON and the name must contain no quotes.
    bool load(const std::string& name, const std::string& settings = "{}",
              const std::string& objects = "[]") {
        return w.world.scenes().loadSceneFromText(name, R"({"name": ")" + name + R"(", "settings": )" +
                                                            settings + R"(, "objects": )" + objects + "}");
    }
};

}  // namespace

TEST(NavigationService, ReloadingTheSameSceneUsesTheCachedBake) {
    SceneFixture f;
    ASSERT_TRUE(f.load("Level_1"));
    EXPECT_TRUE(f.w.nav->hasNavMesh());
    EXPECT_EQ(f.w.nav->bakeCount(), 1);
    const int polygons = f.w.nav->polygonCount();
    ASSERT_TRUE(f.load("Level_1"));  // a restart
    EXPECT_EQ(f.w.nav->bakeCount(), 1);
    EXPECT_EQ(f.w.nav->polygonCount(), polygons);
    EXPECT_TRUE(f.w.world.log().contains("Navmesh of \"Level_1\" reused"));
    EXPECT_EQ(f.sourceCalls, 2) << "the geometry is still read: the cache is keyed on its hash";

    ASSERT_TRUE(f.load("Level_2"));
    // Another scene name bakes afresh even though the geometry and the settings are the same as
    // before.
    EXPECT_EQ(f.w.nav->bakeCount(), 2);
    ASSERT_TRUE(f.load("Level_1"));
    EXPECT_EQ(f.w.nav->bakeCount(), 2) << "each scene keeps its own cached bake";

    f.wall = false;  // the level's static geometry changed
    ASSERT_TRUE(f.load("Level_1"));
    EXPECT_EQ(f.w.nav->bakeCount(), 3);
    ASSERT_TRUE(f.load("Level_1", R"({"navmesh": {"agentRadius": 0.8}})"));
    EXPECT_EQ(f.w.nav->bakeCount(), 4) << "other bake settings, another bake";
}

TEST(NavigationService, SceneSettingsShapeTheBakeAndBadOnesAreReported) {
    SceneFixture f;
    ASSERT_TRUE(f.load("Level_3", R"({"navmesh": {"agentRadius": 1.0, "cellSize": 0.1}})"));
    Vec3 out;
    ASSERT_TRUE(f.w.nav->samplePosition({0.6f, 0, 0}, 3.f, out));
    // The wall's face at 0.5 plus the 1.0 radius gives 1.5; the default radius would give 0.9 and
    // fail here.
    EXPECT_GT(std::abs(out.x), 1.4f) << "a 1 m walker keeps 1 m from the wall";

    ASSERT_TRUE(
        f.load("Level_4", R"({"navmesh": {"agentRadius": "wide", "cellHieght": 0.1, "agentMaxSlope": 95}})"));
    EXPECT_TRUE(f.w.nav->hasNavMesh()) << "bad values keep their defaults";
    EXPECT_TRUE(
        f.w.world.log().contains("Scene \"Level_4\": navmesh settings: \"agentRadius\" expects a number"));
    EXPECT_TRUE(f.w.world.log().contains("unknown key \"cellHieght\""));
    EXPECT_TRUE(f.w.world.log().contains("\"agentMaxSlope\""));
    ASSERT_TRUE(f.w.nav->samplePosition({0.6f, 0, 0}, 3.f, out));
    // Back to 0.9, which shows that the rejected radius fell back to 0.4 and that the 1 m from the
    // previous scene did not linger.
    EXPECT_NEAR(std::abs(out.x), 0.9f, 0.15f);
}

TEST(NavigationService, SceneAgentsJoinOnceTheirSceneIsBaked) {
    SceneFixture f;
    // Agents wake before the scene's bake; they must still end up on its mesh.
    const std::string objects = R"([
        {"name": "Zombie", "position": [-5, 0.3, 0],
         "components": [{"component": "NavMeshAgent", "speed": 2.0, "stoppingDistance": 0.5,
                         "obstacleAvoidanceType": "Medium"}]}])";
    ASSERT_TRUE(f.load("Level_5", "{}", objects));
    auto* zombie = f.w.world.find("Zombie");
    ASSERT_NE(zombie, nullptr);
    auto* agent = zombie->getComponent<engine::NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed(), 2.f);
    EXPECT_EQ(agent->obstacleAvoidanceType(), engine::ObstacleAvoidanceType::Medium);
    ASSERT_TRUE(agent->isOnNavMesh());
    // The agent was placed at 0.3 m, so a height near 0 shows it was set down on the mesh.
    EXPECT_NEAR(zombie->transform().position().y, 0.f, 0.05f);
    ASSERT_TRUE(agent->setDestination({-5, 0, 4}));
    f.w.seconds(1.f);
    // After one second at 2 m/s the agent has covered at most 2 of its 4 m, so it is still at
    // cruising speed and has not begun to stop.
    EXPECT_NEAR(agent->velocity().z, 2.f, 0.3f);

    // A scene without static geometry (a menu) drops the mesh without complaint.
    f.w.nav->setGeometrySource([](engine::World&, uint32_t) { return TriangleSoup{}; });
    ASSERT_TRUE(f.load("Home"));
    EXPECT_FALSE(f.w.nav->hasNavMesh());
    // Passing an empty soup straight to bake() logs an error, but a scene load with no geometry
    // must not. The loop reads the whole log, so the earlier load of Level_5 is covered too.
    for (const auto& line : f.w.world.log().lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST(NavigationService, AgentsMoveOverToAReplacementService) {
    NavWorld w;
    auto& a = w.spawn({-5, 0, 5});
    ASSERT_TRUE(a.isOnNavMesh());
    w.world.setService(engine::ServiceId::Navigation, backends::makeRecastNavigation());
    // w.nav still holds the pointer taken before the swap, so the test has to ask the world for
    // the service again.
    auto* fresh = engine::navigation(w.world);
    EXPECT_EQ(fresh->agents().size(), 1u);
    EXPECT_FALSE(a.isOnNavMesh()) << "the new service has no mesh yet";
    ASSERT_TRUE(fresh->bake(navtest::arenaSoup()));
    // The waiting agent joins as part of the bake, without being spawned or moved again.
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({-5, 0, 10}));
}

TEST(NavigationService, DebugEdgesOutlineTheMesh) {
    NavWorld w;
    const auto edges = w.nav->debugEdges();
    ASSERT_FALSE(edges.empty());
    int boundary = 0;
    for (const auto& e : edges) {
        // A bool adds 0 or 1, so this counts the outline edges.
        boundary += e.boundary;
        for (const Vec3& p : {e.a, e.b}) {
            EXPECT_LE(std::abs(p.z), 15.f);
            EXPECT_FALSE(navtest::insideWall(p));
            // offMesh gives 1e9 when no mesh lies within 1 m, so a stray edge fails this bound as
            // well.
            EXPECT_LT(w.offMesh(p), 0.2f);
        }
    }
    EXPECT_GT(boundary, 8);  // at least the floor's, the wall's and the island's outlines
    // The remaining edges are the inner ones between polygons, so the two kinds must not be equal
    // in number.
    EXPECT_LT(boundary, int(edges.size()));
}

// The real road: a level's box colliders are the static geometry of its bake.
TEST(NavigationService, BakesALoadedLevelFromItsColliders) {
    NavWorld w(false);
    // Both sets of components must be registered before the load, since the scene text names
    // BoxCollider and NavMeshAgent.
    engine::registerPhysicsComponents(w.world.registry());
    engine::registerNavigationComponents(w.world.registry());
    const std::string level =
        R"({"name": "Level_9", "settings": {"navmesh": {"agentRadius": 0.4}}, "objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"component": "BoxCollider", "size": [30, 1, 30]}]},
        {"name": "Wall", "position": [0, 1.5, 0], "components": [{"component": "BoxCollider", "size": [1, 3, 12]}]},
        {"name": "Zombie", "position": [-5, 0, 0], "components": [{"component": "NavMeshAgent"}]}]})";
    ASSERT_TRUE(w.world.scenes().loadSceneFromText("Level_9", level));
    ASSERT_TRUE(w.nav->hasNavMesh());
    auto* agent = w.world.find("Zombie")->getComponent<engine::NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({5, 0, 0}));
    // Eight seconds of frames, checked one by one so that a brief cut through the wall is caught
    // too. The way round is about 17 m, so the agent's default speed must average a little over 2
    // m/s to arrive in time.
    for (int f = 0; f < 60 * 8; ++f) {
        w.step();
        ASSERT_FALSE(navtest::insideWall(agent->transform().position())) << f;
    }
    EXPECT_LT(glm::length(agent->transform().position() - Vec3(5, 0, 0)), 0.1f);
}
