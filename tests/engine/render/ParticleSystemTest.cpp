/*
 * Runs particle systems inside a small test world and checks what they emit, how long particles
 * live and what reaches the render queue. Each test adds a system, sets its fields, then advances
 * the world in fixed frames and reads the counts, positions or flags. Fields are set before the
 * first step, so that step already emits with them. The frame counts assume sixty steps to a
 * second, so changing the frame length shifts the expected numbers.
 */
#include <gtest/gtest.h>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQueue.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace engine;

namespace {

ParticleSystem& addSystem(World& w, const std::string& name = "fx") {
    auto& g = w.createObject(name);
    auto& ps = g.addComponent<ParticleSystem>();
    return ps;
}

void steps(World& w, int n) {
    for (int i = 0; i < n; ++i) w.step(rendertest::kFrame);
}

}  // namespace

TEST(ParticleSystem, BurstsRatesAndLifetimes) {
    auto w = rendertest::makeWorld();
    auto& ps = addSystem(*w);
    ps.playOnAwake = false;
    ps.duration = 1.f;
    ps.bursts = {{0.f, 30}, {0.5f, 10}};
    ps.rateOverTime = 60.f;
    ps.startLifetime = {0.4f, 0.4f};
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    steps(*w, 1);
    EXPECT_EQ(ps.particleCount(), 30 + 1);  // the first burst and one frame of the rate
    steps(*w, 29);                          // half a second
    EXPECT_TRUE(ps.isEmitting());
    steps(*w, 1);
    // The rate's emissions of the last 0.4 s, plus the second burst (the first has died).
    EXPECT_NEAR(ps.particleCount(), 10 + 24, 2);
    // Particles emitted just before the one-second mark live 0.4 s, about 24 more frames, so the
    // system outlasts its duration here and is empty thirty frames later.
    steps(*w, 30);  // one second in: emission over
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());  // still playing while particles live
    steps(*w, 30);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, LoopingKeepsGoingAndStopLetsParticlesFinish) {
    auto w = rendertest::makeWorld();
    auto& ps = addSystem(*w);
    ps.loop = true;
    ps.duration = 0.5f;
    ps.bursts = {{0.f, 5}};
    ps.startLifetime = {2.f, 2.f};
    // Bursts at 0, 0.5 and 1 s would make 15 particles, and with a 2 s lifetime none has died by
    // frame 61, so only the cap explains a count of 12.
    ps.maxParticles = 12;
    steps(*w, 1);
    EXPECT_EQ(ps.particleCount(), 5);
    steps(*w, 60);  // two more cycles, but the cap holds
    EXPECT_EQ(ps.particleCount(), 12);
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_TRUE(ps.isAlive());
    // 130 frames are about 2.17 s, longer than the 2 s lifetime, so even the youngest particle has
    // expired.
    steps(*w, 130);
    EXPECT_FALSE(ps.isAlive());
    ps.play();
    ps.stop(true, true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto run = [](uint64_t seed) {
        auto w = rendertest::makeWorld();
        auto& ps = addSystem(*w);
        ps.seed = seed;
        ps.bursts = {{0.f, 20}};
        ps.shape = EmitShape::Sphere;
        ps.shapeRadius = 1;
        ps.startSpeed = {1, 5};
        ps.gravity = 1;
        steps(*w, 10);
        // The values are copied out because the world ends with this lambda. They are compared
        // exactly and in particle order, so a change in the order of random draws or of storage
        // fails too.
        std::vector<float> out;
        for (auto& p : ps.particles())
            out.insert(out.end(), {p.position.x, p.position.y, p.position.z, p.size});
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
    // Unseeded systems take their seed from the world's generator: the same world seed repeats too.
    EXPECT_EQ(run(0), run(0));
}

TEST(ParticleSystem, GravityDelayLocalSpaceAndStopAction) {
    auto w = rendertest::makeWorld();
    auto& fall = addSystem(*w, "fall");
    fall.bursts = {{0.f, 1}};
    fall.startSpeed = {0, 0};
    fall.gravity = 1;
    fall.startLifetime = {5, 5};
    steps(*w, 60);
    ASSERT_EQ(fall.particleCount(), 1);
    // One second of fall from rest is 4.905 units; the tolerance leaves room for the error of
    // integrating in frames.
    EXPECT_NEAR(fall.particles()[0].position.y, -0.5f * 9.81f, 0.3f);

    auto& late = addSystem(*w, "late");
    late.startDelay = 0.5f;
    late.bursts = {{0.f, 3}};
    steps(*w, 20);
    EXPECT_EQ(late.particleCount(), 0);
    steps(*w, 15);
    EXPECT_EQ(late.particleCount(), 3);

    // Local particles ride along with their object.
    auto& local = addSystem(*w, "local");
    local.space = ParticleSpace::Local;
    local.bursts = {{0.f, 1}};
    local.startSpeed = {0, 0};
    local.startLifetime = {5, 5};
    steps(*w, 1);
    // The object moves after the last step, so the particle can only appear at x = 10 if the queue
    // applies the current transform.
    local.transform().setPosition({10, 0, 0});
    RenderQueue q;
    Camera& cam = rendertest::addCamera(*w, {10, 0, -5}, {10, 0, 0});
    Environment env;
    q.buildEffects(renderer(*w)->registry(), makeView(cam), env, LightSetup{});
    bool nearTen = false;
    // Four vertices make one quad, and the midpoint of opposite corners is its centre. The world
    // holds other systems too, so one matching quad is enough.
    for (size_t v = 0; v < q.effectVertices.size(); v += 4) {
        Vec3 c = (q.effectVertices[v].position + q.effectVertices[v + 2].position) * 0.5f;
        nearTen = nearTen || glm::length(c - Vec3(10, 0, 0)) < 1e-3f;
    }
    EXPECT_TRUE(nearTen);

    // A finished effect with stopAction Destroy removes its object.
    auto& once = addSystem(*w, "once");
    once.bursts = {{0.f, 2}};
    once.startLifetime = {0.1f, 0.1f};
    once.duration = 0.1f;
    once.stopAction = StopAction::Destroy;
    // The Ref turns false once the object is destroyed; the plain reference "once" must not be
    // used after these steps.
    Ref<GameObject> obj(&once.gameObject());
    steps(*w, 20);
    EXPECT_FALSE(obj);
}

TEST(ParticleSystem, OverLifeCurvesAndChildren) {
    auto w = rendertest::makeWorld();
    auto& ps = addSystem(*w);
    ps.colorOverLife = {Color(1, 0, 0, 1), Color(0, 0, 1, 0)};
    // Keys are spread evenly over life, here at 0, 0.5 and 1, so 0.25 lies halfway between 1 and 3
    // and gives 2.
    ps.sizeOverLife = {1.f, 3.f, 0.f};
    EXPECT_EQ(ps.colorAt(0.5f), Color(0.5f, 0, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(ps.sizeAt(0.25f), 2.f);
    EXPECT_FLOAT_EQ(ps.sizeAt(1.f), 0.f);
    EXPECT_FLOAT_EQ(ps.sizeAt(2.f), 0.f);  // clamped

    // Playing a parent plays its children (an explosion made of several systems).
    ps.playOnAwake = false;
    ps.stop();
    auto& child = w->createObject("sparks", &ps.transform()).addComponent<ParticleSystem>();
    child.playOnAwake = false;
    // Both systems are stopped first, so the child can only be playing because of the parent's
    // play().
    child.stop();
    ps.play();
    EXPECT_TRUE(child.isPlaying());
}
