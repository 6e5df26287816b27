// The two-bone limb solver and the look-at, inside an animator's IK pass.
#include <gtest/gtest.h>

#include "tests/engine/animation/AnimTestKit.h"

using namespace engine;
using namespace animtest;
using test::Scenario;

namespace {

// Hips > LeftUpLeg > LeftLeg > LeftFoot, 0.45 m each, standing straight, knee a
// little bent by the walk clip; the IK component puts the foot on goal.
class FootPlanter : public Component, public AnimatorCallbacks {
  public:
    Vec3 goal{0};
    float weight = 1;
    Transform *thigh = nullptr, *shin = nullptr, *foot = nullptr;
    void onAnimatorIK(Animator& a) override {
        thigh = a.bone("Hips/LeftUpLeg");
        shin = a.bone("Hips/LeftUpLeg/LeftLeg");
        foot = a.bone("Hips/LeftUpLeg/LeftLeg/LeftFoot");
        solveTwoBoneIK(*thigh, *shin, *foot, goal, weight, a.transform().forward());
    }
};

struct Leg {
    Scenario s;
    GameObject* root;
    FootPlanter* ik;
    Animator* anim;
    Leg() {
        World& w = s.world();
        addClip(w, "T/Stand", R"({"length": 1, "loop": true, "bones": {
            "Hips/LeftUpLeg": {"rotation": [[0, [-10, 0, 0]], [0.5, [-20, 0, 0]], [1, [-10, 0, 0]]]},
            "Hips/LeftUpLeg/LeftLeg": {"rotation": [[0, [15, 0, 0]], [0.5, [30, 0, 0]], [1, [15, 0, 0]]]}}})");
        addController(w, "T/Leg", R"({"states": [{"name": "Stand", "clip": "T/Stand"}]})");
        root = &w.createObject("Body");
        root->transform().setPosition({2, 0, 1});
        auto& hips = w.createObject("Hips", &root->transform());
        hips.transform().setLocalPosition({0, 0.95f, 0});
        auto& thigh = w.createObject("LeftUpLeg", &hips.transform());
        thigh.transform().setLocalPosition({-0.1f, 0, 0});
        auto& shin = w.createObject("LeftLeg", &thigh.transform());
        shin.transform().setLocalPosition({0, -0.45f, 0});
        auto& foot = w.createObject("LeftFoot", &shin.transform());
        foot.transform().setLocalPosition({0, -0.45f, 0});
        ik = &root->addComponent<FootPlanter>();
        anim = &root->addComponent<Animator>();
        anim->setController("T/Leg");
    }
    Vec3 foot() { return s.find("Body/Hips/LeftUpLeg/LeftLeg/LeftFoot")->transform().position(); }
};

TEST(Ik, TwoBoneLimbReachesTargetsWithinACentimetre) {
    // On a raised step, forward, to the side, and out of reach (stretched toward it).
    for (Vec3 offset : {Vec3(-0.1f, 0.25f, 0.1f), Vec3(-0.1f, 0.2f, 0.35f), Vec3(-0.35f, 0.15f, 0.f),
                        Vec3(-0.1f, 0.3f, -0.2f)}) {
        Leg leg;
        leg.ik->goal = Vec3(2, 0, 1) + offset;
        for (int i = 0; i < 40; ++i) {
            leg.s.step();
            ASSERT_LT(glm::distance(leg.foot(), leg.ik->goal), 0.01f)
                << "frame " << i << " at " << leg.foot().x << "," << leg.foot().y << "," << leg.foot().z
                << " goal " << offset.x << "," << offset.y << "," << offset.z;
        }
    }
    Leg far;
    far.ik->goal = Vec3(2, -1.f, 1);  // below the reach of a 0.9 m leg from 0.95 m
    far.s.step();
    const Vec3 hip = far.s.find("Body/Hips/LeftUpLeg")->transform().position();
    EXPECT_NEAR(glm::distance(hip, far.foot()), 0.9f, 0.01f);
    EXPECT_LT(glm::length(glm::cross(glm::normalize(far.foot() - hip), glm::normalize(far.ik->goal - hip))),
              0.01f);
}

TEST(Ik, WeightBlendsBetweenTheClipAndTheGoal) {
    Leg clipOnly;
    clipOnly.ik->weight = 0;
    clipOnly.ik->goal = Vec3(2, 0.3f, 1.2f);
    clipOnly.s.step(10);
    const Vec3 animated = clipOnly.foot();

    for (float w : {0.f, 0.5f, 1.f}) {
        Leg leg;
        leg.ik->weight = w;
        leg.ik->goal = Vec3(2, 0.3f, 1.2f);
        leg.s.step(10);
        const Vec3 want = glm::mix(animated, leg.ik->goal, w);
        EXPECT_LT(glm::distance(leg.foot(), want), 0.01f) << w;
    }
    // The clip stays underneath: dropping the weight gives the clip's pose back next frame.
    Leg leg;
    leg.ik->goal = Vec3(2, 0.3f, 1.2f);
    leg.s.step(10);
    leg.ik->weight = 0;
    leg.s.step();
    clipOnly.s.step();
    EXPECT_LT(glm::distance(leg.foot(), clipOnly.foot()), 1e-4f);
}

TEST(Ik, LookAtTurnsByWeightsWithinTheClamp) {
    Scenario s;
    World& w = s.world();
    auto& spine = w.createObject("Spine1");
    auto& head = w.createObject("Head", &spine.transform());
    head.transform().setLocalPosition({0, 0.5f, 0});
    LookAtBone chain[] = {{&spine.transform(), 0.5f}, {&head.transform(), 1.f}};
    auto facing = [&](Transform& t, Vec3 target) {
        return glm::degrees(std::acos(std::clamp(
            glm::dot(glm::normalize(t.rotation() * kForward), glm::normalize(target - t.position())), -1.f,
            1.f)));
    };
    // 40 deg to the side, clamp 90: spine takes half of it, the head the rest.
    const Vec3 side(std::sin(glm::radians(40.f)) * 5, 0.5f, std::cos(glm::radians(40.f)) * 5);
    solveLookAt(chain, 2, side, 1.f, 90.f);
    EXPECT_NEAR(glm::degrees(glm::angle(spine.transform().localRotation())), 20.f, 0.5f);
    EXPECT_LT(facing(head.transform(), side), 0.5f);

    // Straight behind with a 30 deg clamp: no bone turns further than that.
    spine.transform().setLocalRotation(Quat(1, 0, 0, 0));
    head.transform().setLocalRotation(Quat(1, 0, 0, 0));
    solveLookAt(chain, 2, Vec3(0.5f, 0.5f, -5), 1.f, 30.f);
    EXPECT_LE(glm::degrees(glm::angle(spine.transform().localRotation())), 15.5f);
    EXPECT_LE(glm::degrees(glm::angle(head.transform().localRotation())), 30.5f);
    EXPECT_GT(glm::degrees(glm::angle(head.transform().localRotation())), 29.f);

    // A 0..1 clamp weight: 0 free, 0.5 a quarter turn, 1 none.
    EXPECT_FLOAT_EQ(lookAtClampDegrees(0.f), 180.f);
    EXPECT_FLOAT_EQ(lookAtClampDegrees(0.5f), 90.f);
    EXPECT_FLOAT_EQ(lookAtClampDegrees(2.f), 0.f);

    // Weight 0: nothing moves.
    Quat before = head.transform().localRotation();
    solveLookAt(chain, 2, side, 0.f, 90.f);
    EXPECT_EQ(head.transform().localRotation(), before);
}

TEST(Ik, FootTurnsTowardAWorldRotationByWeight) {
    Scenario s;
    auto& leg = s.world().createObject("Leg");
    leg.transform().setLocalRotation(eulerDegrees({0, 30, 0}));
    auto& foot = s.world().createObject("Foot", &leg.transform());
    const Quat slope = eulerDegrees({20, 0, 0});  // the ground's tilt under the foot
    blendWorldRotation(foot.transform(), slope, 1.f);
    EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(slope) * foot.transform().rotation())), 0.f, 0.1f);
    auto& other = s.world().createObject("Foot2", &leg.transform());
    blendWorldRotation(other.transform(), leg.transform().rotation() * eulerDegrees({20, 0, 0}), 0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(other.transform().localRotation())), 10.f, 0.1f);
}

// What another body's pose looks like from an IK pass.
class PoseWatcher : public Component, public AnimatorCallbacks {
  public:
    Transform* watched = nullptr;
    Quat seen{1, 0, 0, 0};
    void onAnimatorIK(Animator&) override { seen = watched->localRotation(); }
};

// IK casts rays at the world (the player's feet at the ground, past a horde):
// it sees the poses every other animator sampled this frame, though its own
// animator came first.
TEST(Ik, AnIkPassSeesThePosesOtherAnimatorsSampledThisFrame) {
    Leg leg;
    World& w = leg.s.world();
    auto& other = w.createObject("Other");
    auto& hips = w.createObject("Hips", &other.transform());
    auto& thigh = w.createObject("LeftUpLeg", &hips.transform());
    other.addComponent<Animator>().setController("T/Leg");
    auto& watcher = leg.root->addComponent<PoseWatcher>();
    watcher.watched = &thigh.transform();
    leg.s.step(2);
    for (int i = 0; i < 10; ++i) {
        const Quat before = thigh.transform().localRotation();
        leg.s.step();
        ASSERT_GT(glm::angle(before * glm::inverse(thigh.transform().localRotation())), 1e-4f)
            << "the clip moves it";
        EXPECT_LT(glm::angle(watcher.seen * glm::inverse(thigh.transform().localRotation())), 1e-5f)
            << "frame " << i;
    }
}

}  // namespace
