#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "PhysicsScene.h"

namespace physics_test {
namespace {

// Stacks, a shot ball, an explosion, a falling ragdoll-like chain and a walking
// character; returns every object's final pose.
std::vector<float> runScene() {
    auto s = std::make_unique<Scene>();
    s->ground();
    std::vector<Rigidbody*> bodies;
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 4 - row; ++i) {
            auto& b = s->box("Crate", {float(i) - 1.5f + 0.5f * float(row), 0.5f + float(row), 6},
                             {0.98f, 0.98f, 0.98f});
            bodies.push_back(&b.gameObject().addComponent<Rigidbody>());
        }
    auto& shot = s->ball("Shot", {0, 1.5f, 0}, 0.2f, 3.f);
    shot.setContinuousCollision(true);
    shot.setVelocity({0, 2, 25});
    Rigidbody* prev = nullptr;
    for (int i = 0; i < 4; ++i) {
        auto& link = s->box("Link", {4, 3.f - 0.4f * float(i), 0}, {0.1f, 0.4f, 0.1f});
        auto& rb = link.gameObject().addComponent<Rigidbody>();
        auto& j = link.gameObject().addComponent<CharacterJoint>();
        j.setAnchor({0, 0.2f, 0});
        if (prev) j.setConnectedBody(prev);
        j.setAxis({0, 1, 0});
        prev = &rb;
    }
    auto& player = s->object("Player", {-3, 1.08f, 6});
    auto& cc = player.addComponent<CharacterController>();
    for (int f = 0; f < 240; ++f) {
        cc.move(Vec3(0.08f, -0.04f, 0.01f * float(f % 7)));
        if (f == 100)
            for (auto* b : bodies) b->addExplosionForce(300.f, {0, 0, 6}, 6.f, 1.f, ForceMode::Impulse);
        s->frames(1);
    }
    std::vector<float> out;
    for (auto& o : s->world.objects()) {
        Vec3 p = o->transform().position();
        Quat q = o->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

// FNV-1a over the poses' bytes.
uint64_t hashOf(const std::vector<float>& poses) {
    uint64_t h = 1469598103934665603ull;
    const auto* p = reinterpret_cast<const unsigned char*>(poses.data());
    for (size_t i = 0; i < poses.size() * sizeof(float); ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// The poses of this scene as this build computes them (x86-64, the pinned Bullet,
// default floating-point flags). A change to the physics, the scene above or the
// step that moves any pose changes it: check that the change is meant, then
// put the new value here and say so in the commit.
constexpr uint64_t kGoldenPoseHash = 0x6ff59a896dd9b9aeull;

TEST(Determinism, SameInputsGiveBitIdenticalPoses) {
    const std::vector<float> a = runScene();
    const std::vector<float> b = runScene();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    EXPECT_EQ(hashOf(a), kGoldenPoseHash)
        << "the poses moved: if on purpose, pin 0x" << std::hex << hashOf(a);
    // And there was something to get wrong: the pyramid was blown apart (object 1
    // is the bottom-left crate, which started at (-1.5, 0.5, 6)) and the player walked.
    const Vec3 crate(a[7], a[8], a[9]);
    EXPECT_GT(glm::length(crate - Vec3(-1.5f, 0.5f, 6)), 1.f);
    const size_t player = a.size() - 7;
    EXPECT_GT(a[player], 3.f);
}

}  // namespace
}  // namespace physics_test
