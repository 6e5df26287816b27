/*
 * Drives navigation agents through simulated frames and checks where they go, how fast and in
 * which direction. Most tests spawn an agent in a small world divided by a wall, give it a
 * destination and step the world, because a path is worked out and walked only as frames pass.
 * Others move, disable or turn the object from outside to settle whether agent or game decides its
 * position. Distances and waiting times are chosen for a walking speed of 3.5 m/s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "NavTestWorld.h"
#include "engine/core/Random.h"

using engine::NavMeshAgent;
using engine::Vec3;
using navtest::NavWorld;

TEST(NavMeshAgent, WalksRoundTheWallToItsDestinationWithoutLeavingTheMesh) {
    NavWorld w;
    auto& a = w.spawn({-5, 0, 0});
    ASSERT_TRUE(a.isOnNavMesh());
    const Vec3 goal{5, 0, 0};
    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.pathPending());
    // Until the path is known the distance is infinite, so a check for a small remaining distance
    // cannot mistake a waiting agent for one that has arrived.
    EXPECT_EQ(a.remainingDistance(), std::numeric_limits<float>::infinity());
    // The path may take several frames to arrive; 30 is the limit.
    for (int i = 0; i < 30 && a.pathPending(); ++i) w.step();
    ASSERT_TRUE(a.hasPath());
    EXPECT_EQ(a.pathStatus(), engine::NavMeshPathStatus::Complete);
    EXPECT_NEAR(glm::length(a.destination() - goal), 0.f, 0.05f);

    // A detour through z = 6 at x = 0 measures 2 * sqrt(25 + 36), about 15.6 m, so 13 is a
    // cautious lower limit.
    float last = a.remainingDistance();
    EXPECT_GT(last, 13.f);  // 10 m as the crow flies; the way round the wall's end is longer
    float widest = 0.f;
    int moving = 0, facing = 0;
    // Ends on arrival, or after 20 seconds so that a stuck agent fails the test instead of hanging
    // it.
    for (int f = 0; f < 60 * 20 && glm::length(a.transform().position() - goal) > 0.1f; ++f) {
        w.step();
        const Vec3 p = a.transform().position();
        ASSERT_LT(w.offMesh(p), 0.05f) << "frame " << f << " at " << p.x << "," << p.y << "," << p.z;
        ASSERT_FALSE(navtest::insideWall(p)) << "frame " << f;
        widest = std::max(widest, std::abs(p.z));
        const Vec3 v(a.velocity().x, 0, a.velocity().z);
        // Below 1 m/s the direction of travel says little and normalising could divide by almost
        // zero, so slow frames are not counted. A dot product of 0.9 allows about 26 degrees
        // between facing and travel.
        if (glm::length(v) > 1.f) {
            ++moving;
            if (glm::dot(a.transform().forward(), glm::normalize(v)) > 0.9f) ++facing;
        }
        // Looks once a second. Within 0.1 m of the goal the check stops, since the distance can no
        // longer be expected to shrink.
        if (f % 60 == 59 && last > 0.1f) {
            const float r = a.remainingDistance();
            // Walking at 3.5 m/s it gains well over a metre a second until the last stretch.
            EXPECT_LT(r, last > 4.f ? last - 1.f : last) << "second " << f / 60;
            last = r;
        }
    }
    EXPECT_LT(glm::length(a.transform().position() - goal), 0.1f);
    EXPECT_GT(widest, 6.f);  // it went round the end of the wall
    // The remaining fifth leaves room for turning at the start and at corners.
    EXPECT_GT(facing, moving * 8 / 10) << "updateRotation turns the walker along its way";
    w.seconds(1.f);
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    EXPECT_LT(a.remainingDistance(), 0.1f);
    // Arriving does not clear the path, so hasPath alone does not tell whether an agent is still
    // walking.
    EXPECT_TRUE(a.hasPath());
}

TEST(NavMeshAgent, JoiningSnapsTheObjectOntoTheMeshAtItsBaseOffset) {
    NavWorld w;
    auto& g = w.world.createObject("Tall");
    // The object is inactive while the component is added, so the offset is already set when the
    // agent joins and is used for the first snap.
    g.setActive(false);
    g.transform().setPosition({3, 0.7f, 3});
    auto& a = g.addComponent<NavMeshAgent>();
    a.setBaseOffset(1.f);
    EXPECT_FALSE(a.isOnNavMesh());  // not enabled yet
    g.setActive(true);
    ASSERT_TRUE(a.isOnNavMesh());
    // The ground is at 0 and the offset is 1, so the object rises from 0.7 to 1. Its x stays at 3.
    EXPECT_NEAR(g.transform().position().y, 1.f, 0.05f);
    EXPECT_NEAR(a.nextPosition().y, 1.f, 0.05f);
    EXPECT_NEAR(g.transform().position().x, 3.f, 1e-3f);
}

// Both ways the game halts a walker: isStopped (zombie in an attack) and a speed of 0 (a dead one).
TEST(NavMeshAgent, HaltsWhenStoppedOrSlowedToZeroAndKeepsItsPath) {
    for (bool bySpeed : {false, true}) {
        SCOPED_TRACE(bySpeed ? "speed 0" : "isStopped");
        NavWorld w;
        auto& a = w.spawn({-10, 0, -10});
        ASSERT_TRUE(a.setDestination({10, 0, -10}));
        w.seconds(1.f);
        const Vec3 walked = a.transform().position();
        // One second at full speed would reach -6.5; -8 leaves room for speeding up.
        EXPECT_GT(walked.x, -8.f);
        if (bySpeed)
            a.setSpeed(0.f);
        else
            a.setIsStopped(true);
        w.seconds(1.f);  // brakes at its acceleration
        const Vec3 halted = a.transform().position();
        // The agent brakes instead of stopping dead, so it may roll up to 1.5 m further before its
        // position has to hold.
        EXPECT_LT(halted.x - walked.x, 1.5f);
        w.seconds(2.f);
        EXPECT_LT(glm::length(a.transform().position() - halted), 0.01f);
        EXPECT_LT(glm::length(a.velocity()), 0.01f);
        // Because the path survives, restoring the speed or the flag below is enough to go on,
        // without a new setDestination.
        EXPECT_TRUE(a.hasPath());
        if (bySpeed)
            a.setSpeed(3.5f);
        else
            a.setIsStopped(false);
        // Less than 18 m are left, about 5.1 s at 3.5 m/s.
        w.seconds(8.f);
        EXPECT_LT(glm::length(a.transform().position() - Vec3(10, 0, -10)), 0.1f);
    }
}

TEST(NavMeshAgent, StopsAtItsStoppingDistance) {
    NavWorld w;
    auto& a = w.spawn({-10, 0, 10});
    a.setStoppingDistance(2.f);
    ASSERT_TRUE(a.setDestination({0, 0, 10}));
    w.seconds(6.f);
    const float gap = glm::length(a.transform().position() - Vec3(0, 0, 10));
    // The agent may come a little closer than 2 m while it brakes, but must not stop noticeably
    // short of that distance.
    EXPECT_GT(gap, 1.2f);
    EXPECT_LT(gap, 2.05f);
    EXPECT_LE(a.remainingDistance(), 2.05f);
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
    // A destination further away sets it walking again.
    ASSERT_TRUE(a.setDestination({10, 0, 10}));
    w.seconds(1.f);
    EXPECT_GT(glm::length(a.velocity()), 1.f);
}

TEST(NavMeshAgent, WarpMovesAtOnceAndDropsThePath) {
    NavWorld w;
    auto& a = w.spawn({-5, 0, 0});
    ASSERT_TRUE(a.setDestination({5, 0, 0}));
    // Half a second in, the agent is under way, so the warp has a walk to cancel.
    w.seconds(0.5f);
    ASSERT_TRUE(a.warp({8, 0, -8}));
    EXPECT_LT(glm::length(a.transform().position() - Vec3(8, 0, -8)), 0.01f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.pathPending());
    // No path means a distance of 0, whereas a pending path means infinity.
    EXPECT_EQ(a.remainingDistance(), 0.f);
    w.seconds(1.f);
    EXPECT_LT(glm::length(a.transform().position() - Vec3(8, 0, -8)), 0.01f) << "no path, no walking";

    // Far from any walkable ground the warp is refused and nothing moves.
    EXPECT_FALSE(a.warp({100, 0, 100}));
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_LT(glm::length(a.transform().position() - Vec3(8, 0, -8)), 0.01f);
    // A destination nowhere near the mesh is refused and the agent keeps its plan.
    ASSERT_TRUE(a.setDestination({8, 0, 8}));
    EXPECT_FALSE(a.setDestination({500, 0, 500}));
    // The 16 m to the earlier destination take about 4.6 s, so arriving there proves that the
    // refused call did not replace it.
    w.seconds(6.f);
    EXPECT_LT(glm::length(a.transform().position() - Vec3(8, 0, 8)), 0.1f);
}

// An animator-driven character: the agent proposes, the game moves the object.
TEST(NavMeshAgent, WithoutUpdatePositionOnlyProposesItsNextPosition) {
    NavWorld w;
    auto& a = w.spawn({-10, 0, 5});
    a.setUpdatePosition(false);
    // With both updates off the agent writes neither position nor rotation, which is why the
    // checks below can ask for exact equality.
    a.setUpdateRotation(false);
    const engine::Quat turn = engine::eulerDegrees({0, 33, 0});
    a.transform().setRotation(turn);
    const Vec3 start = a.transform().position();
    ASSERT_TRUE(a.setDestination({10, 0, 5}));
    w.seconds(1.f);
    EXPECT_EQ(a.transform().position(), start);
    EXPECT_EQ(a.transform().rotation(), turn);
    // The agent's own position walks on ahead while the object stays behind; it is not pulled back
    // to the object.
    EXPECT_GT(a.nextPosition().x, -8.f);
    EXPECT_GT(a.velocity().x, 1.f);

    // The game moves the object itself, following the proposal each frame.
    for (int i = 0; i < 60 * 8; ++i) {
        w.step();
        a.transform().setPosition(a.nextPosition());
    }
    EXPECT_LT(glm::length(a.transform().position() - Vec3(10, 0, 5)), 0.1f);

    // Handing the object back: the agent writes it again.
    a.setUpdatePosition(true);
    a.transform().setPosition({0, 0, 12});  // ignored: the agent's own position wins on hand-back
    w.step();
    EXPECT_LT(glm::length(a.transform().position() - Vec3(10, 0, 5)), 0.1f);
}

TEST(NavMeshAgent, FollowsItsObjectWhenTheGameMovesItAndKeepsTheDestination) {
    NavWorld w;
    auto& a = w.spawn({-10, 0, -10});
    ASSERT_TRUE(a.setDestination({-10, 0, 10}));
    w.seconds(1.f);
    a.transform().setPosition({10, 0, -10});  // a respawn, say
    w.step();
    // The agent takes over the new position instead of dragging the object back. The 0.2 m allow
    // for what it walks in that one frame.
    EXPECT_LT(glm::length(a.transform().position() - Vec3(10, 0, -10)), 0.2f);
    // The old route no longer fits, so a new one may still be pending at this point.
    EXPECT_TRUE(a.hasPath() || a.pathPending());
    // The straight line is 28.3 m, about 8.1 s, and the rest of the 12 s is for going round the
    // wall.
    w.seconds(12.f);
    EXPECT_LT(glm::length(a.transform().position() - Vec3(-10, 0, 10)), 0.1f);
}

TEST(NavMeshAgent, ChasesADestinationThatMovesEveryFrame) {
    NavWorld w;
    auto& a = w.spawn({-6, 0, 0});
    // The quarry walks along the far side of the wall at 2 m/s while the agent
    // re-targets every frame, as a chasing zombie does.
    Vec3 quarry{5, 0, -4};
    for (int f = 0; f < 60 * 12; ++f) {
        // The quarry covers 8 m in 240 frames, from z = -4 to z = 4, and then stands still for 8 s
        // so the agent can close in.
        if (f < 240) quarry.z += 2.f / 60.f;
        // A new destination each frame must not keep the agent waiting for a path, or it would
        // never get round the wall.
        ASSERT_TRUE(a.setDestination(quarry));
        w.step();
        ASSERT_FALSE(navtest::insideWall(a.transform().position()));
    }
    EXPECT_LT(glm::length(a.transform().position() - quarry), 0.3f);
}

TEST(NavMeshAgent, AnAgentOffTheMeshJoinsWhenBroughtNearIt) {
    NavWorld w;
    auto& a = w.spawn({100, 0, 100});
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({0, 0, 5}));
    // The refused setDestination must not log the warning a second time.
    EXPECT_EQ(w.world.log().count("is not near the navmesh"), 1);
    w.seconds(0.5f);
    EXPECT_EQ(a.transform().position(), Vec3(100, 0, 100));
    EXPECT_EQ(w.world.log().count("is not near the navmesh"), 1) << "warned once, not every frame";
    a.transform().setPosition({3, 0.2f, 3});
    // Joining happens during a step, once the object is close enough; 0.2 m above the ground still
    // counts.
    w.step();
    ASSERT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({3, 0, 8}));
    // Carried off the mesh (thrown, say), it leaves the crowd instead of snapping back.
    a.transform().setPosition({100, 0, -100});
    w.step();
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_EQ(a.transform().position(), Vec3(100, 0, -100));
}

TEST(NavMeshAgent, DisablingLeavesTheCrowdAndEnablingRejoins) {
    NavWorld w;
    auto& a = w.spawn({-10, 0, 0}, "A");
    auto& b = w.spawn({-10, 0, 3}, "B");
    ASSERT_TRUE(a.setDestination({-10, 0, 12}));
    ASSERT_TRUE(b.setDestination({-3, 0, 3}));
    w.seconds(0.5f);
    a.gameObject().setActive(false);
    EXPECT_FALSE(a.isOnNavMesh());
    // Only agents that have joined are listed, so A is gone while its object still exists.
    EXPECT_EQ(w.nav->agents().size(), 1u);
    const Vec3 frozen = a.transform().position();
    w.seconds(0.5f);
    EXPECT_EQ(a.transform().position(), frozen);
    a.gameObject().setActive(true);
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_FALSE(a.hasPath()) << "a re-enabled agent starts without a path";
    // Disabling just the component leaves the crowd too, although the object stays active.
    b.setEnabled(false);
    EXPECT_FALSE(b.isOnNavMesh());
    w.world.destroy(b.gameObject());
    w.step();
    // B had already left when it was destroyed, so the destruction must not take A out of the list
    // as well.
    EXPECT_EQ(w.nav->agents().size(), 1u);
    ASSERT_TRUE(a.setDestination({-10, 0, 12}));
    w.seconds(5.f);
    EXPECT_LT(glm::length(a.transform().position() - Vec3(-10, 0, 12)), 0.1f);
}

TEST(NavMeshAgent, TheCrowdGrowsPastItsFirstSizeWithoutLosingAgents) {
    NavWorld w;
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 150; ++i) {
        // Ten to a row, 1.2 m apart: x runs from -13 to -2.2, which keeps the whole crowd on one
        // side of the wall, and z from -13 to 3.8.
        auto& a = w.spawn({-13.f + float(i % 10) * 1.2f, 0, -13.f + float(i / 10) * 1.2f});
        ASSERT_TRUE(a.isOnNavMesh()) << i;
        ASSERT_TRUE(a.setDestination({a.transform().position().x, 0, 13}));
        agents.push_back(&a);
        // Agents that already walk must keep their position and path when the crowd is enlarged.
        if (i == 20) w.step();  // some already walking when the crowd fills
    }
    const Vec3 firstStart = agents[0]->transform().position();
    w.seconds(2.f);
    for (auto* a : agents) {
        // Neither the enlargement nor the crush may cost an agent its place or its destination.
        EXPECT_TRUE(a->isOnNavMesh());
        EXPECT_TRUE(a->hasPath() || a->pathPending());
    }
    EXPECT_GT(agents[0]->transform().position().z, firstStart.z + 2.f);
    // The last agent joined long after the enlargement, and it must walk like the others. The
    // limit is low because the crowd may slow it.
    EXPECT_GT(agents[149]->velocity().z, 0.2f);
}

// Same inputs, same walk: two worlds fed from the same seed move their crowds
// to identical positions, bit for bit.
TEST(NavMeshAgent, CrowdsAreDeterministicForASeed) {
    // Each call builds its own world and generator, so nothing carries over from one run to the
    // next.
    auto run = [](uint64_t seed) {
        NavWorld w;
        engine::Random rng(seed);
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < 24; ++i) {
            // The sides alternate, so both halves cross over and meet on the way, which brings
            // avoidance between agents into the comparison.
            float side = i % 2 ? 1.f : -1.f;
            auto& a = w.spawn({side * rng.range(3.f, 12.f), 0, rng.range(-12.f, 12.f)});
            a.setDestination({-side * rng.range(3.f, 12.f), 0, rng.range(-12.f, 12.f)});
            agents.push_back(&a);
        }
        w.seconds(6.f);
        std::vector<float> out;
        for (auto* a : agents)
            for (float c :
                 {a->transform().position().x, a->transform().position().y, a->transform().position().z})
                out.push_back(c);
        return out;
    };
    const auto first = run(7), second = run(7), other = run(8);
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes, which is stricter than ==, for which 0.0 and -0.0 are equal. The size check
    // above keeps memcmp within both buffers.
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
    // A different seed must end differently, or the equality above would prove nothing.
    EXPECT_NE(first, other);
}

TEST(NavMeshAgent, WithoutAMeshAgentsStandStill) {
    struct Case {
        const char* name;
        // True installs a navigation service that does nothing; false leaves the world without
        // one. Both have to behave alike.
        bool nullTwin;
    };
    for (const Case& c : {Case{"null navigation", true}, Case{"no navigation service", false}}) {
        SCOPED_TRACE(c.name);
        engine::World world;
        if (c.nullTwin)
            world.setService(engine::ServiceId::Navigation, std::make_unique<engine::NullNavigation>());
        auto& g = world.createObject("Walker");
        g.transform().setPosition({1, 2, 3});
        auto& a = g.addComponent<NavMeshAgent>();
        EXPECT_FALSE(a.isOnNavMesh());
        EXPECT_FALSE(a.setDestination({5, 0, 5}));
        EXPECT_FALSE(a.warp({0, 0, 0}));
        for (int i = 0; i < 30; ++i) world.step(1.f / 60.f);
        EXPECT_EQ(g.transform().position(), Vec3(1, 2, 3));
        // With no mesh the agent reports the object's own position, so a game that copies
        // nextPosition each frame leaves the object where it is.
        EXPECT_EQ(a.nextPosition(), Vec3(1, 2, 3));
        EXPECT_EQ(a.velocity(), Vec3(0));
        EXPECT_EQ(a.remainingDistance(), 0.f);
        Vec3 out;
        EXPECT_FALSE(engine::Navigation::samplePosition({1, 0, 1}, 10.f, out));
        std::vector<Vec3> corners;
        EXPECT_FALSE(engine::Navigation::calculatePath({0, 0, 0}, {1, 0, 1}, corners));
        EXPECT_TRUE(corners.empty());
    }
}

namespace {
// q and -q are the same rotation, so the sign of the dot product is dropped. The tolerance of 1e-5
// corresponds to about half a degree.
bool sameRotation(const engine::Quat& a, const engine::Quat& b) {
    return std::fabs(std::fabs(glm::dot(a, b)) - 1.f) < 1e-5f;
}
}  // namespace

// A turn handed to the agent lands with its move as one change of the object
// (the bone under it is marked once a frame, not twice); wherever the agent is
// not moved this frame the turn still lands.
TEST(NavMeshAgent, ATurnWithTheMoveIsOneChangeAndAlwaysLands) {
    {
        SCOPED_TRACE("walking");
        NavWorld w;
        NavMeshAgent& a = w.spawn({-10, 0, -10});
        // Otherwise the agent's own turning along the path would compete with the turn handed
        // over.
        a.setUpdateRotation(false);
        auto& bone = w.world.createObject("Bone");
        bone.transform().setParent(&a.transform(), false);
        bone.transform().setLocalPosition({0, 1, 0});
        ASSERT_TRUE(a.setDestination({-10, 0, 10}));
        w.seconds(0.5f);
        for (int i = 0; i < 20; ++i) {
            const Vec3 before = a.transform().position();
            // The sine swings the direction to either side of the walk, so each frame brings a new
            // turn. The constant z of 1 keeps the vector from becoming zero.
            const engine::Quat q =
                engine::lookRotation(glm::normalize(Vec3(std::sin(0.3f * float(i)), 0, 1)));
            a.turnWithMove(q);
            // facing() gives the new turn at once, before a frame has applied it.
            EXPECT_TRUE(sameRotation(a.facing(), q));
            const uint64_t version = bone.transform().version();
            w.step();
            // Writing position and rotation separately would raise the child's version by 2.
            EXPECT_EQ(bone.transform().version(), version + 1) << i;
            EXPECT_TRUE(sameRotation(a.transform().rotation(), q)) << i;
            EXPECT_GT(a.transform().position().z, before.z) << i;
            EXPECT_NEAR(bone.transform().position().y, a.transform().position().y + 1.f, 1e-4f);
        }
    }
    const engine::Quat left = engine::lookRotation(Vec3(-1, 0, 0));
    // Each case sets up a reason for the agent not to be moved. Where after is empty, turnWithMove
    // itself has to apply the turn, since no frame runs before the check.
    struct Case {
        const char* name;
        std::function<void(NavWorld&, NavMeshAgent&)> before;  // before the turn is asked for
        std::function<void(NavWorld&, NavMeshAgent&)> after;   // then the frame (or what ends it)
    } cases[] = {
        {"standing", [](NavWorld&, NavMeshAgent&) {}, [](NavWorld& w, NavMeshAgent&) { w.step(); }},
        {"game paused", [](NavWorld& w, NavMeshAgent&) { w.world.time().timeScale = 0.f; },
         [](NavWorld& w, NavMeshAgent&) { w.step(); }},
        {"disabled before the frame", [](NavWorld&, NavMeshAgent&) {},
         [](NavWorld&, NavMeshAgent& a) { a.setEnabled(false); }},
        {"off the mesh",
         [](NavWorld& w, NavMeshAgent& a) {
             // The step lets the agent notice that it has left the mesh before the turn is
             // requested.
             a.transform().setPosition({0, 0, 60}), w.step();
         },
         [](NavWorld&, NavMeshAgent&) {}},
        {"without updatePosition", [](NavWorld&, NavMeshAgent& a) { a.setUpdatePosition(false); },
         [](NavWorld&, NavMeshAgent&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavWorld w;
        NavMeshAgent& a = w.spawn({5, 0, 5});
        w.step();
        c.before(w, a);
        a.turnWithMove(left);
        c.after(w, a);
        EXPECT_TRUE(sameRotation(a.transform().rotation(), left));
        EXPECT_TRUE(sameRotation(a.facing(), left));
        // Lets the paused case run a real frame as well, in which a turn still held back would
        // show.
        w.world.time().timeScale = 1.f;
        w.step();  // nothing left over to land later
        EXPECT_TRUE(sameRotation(a.transform().rotation(), left));
    }
}
