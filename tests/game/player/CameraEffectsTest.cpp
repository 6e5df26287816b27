/*
 * Checks what the player sees of his own state: the low-health screen effect, the camera shake,
 * and the body below the camera. Each test builds a practice range, sets health, game state or
 * touches, steps the frames, and reads the result from the post-processing, the camera's transform
 * or the animator. The effects build up and fade over time, so the number of steps before a
 * reading matters. Several checks ask for exact rest values, because a small remainder would keep
 * an effect running or leave the camera displaced.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/RectTransform.h"
#include "game/player/FPCameraPostProcessing.h"
#include "game/player/FPSBody.h"
#include "game/player/ShakeCamera.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using engine::Vec2;
using engine::Vec3;
using Valtrik::FPCameraPostProcessing;

namespace {
struct Screen {
    Range r;
    engine::PostProcess* post = nullptr;
    Screen() {
        r.hp->useRegeniration = false;
        r.gc->_gamestate = GameState::Gameplay;
        post = r.s.find("Player/FPCamera")->getComponent<engine::PostProcess>();
    }
};
}  // namespace

// The ceilings fit (50 - health) / 50: health 25 gives 0.5, health 1 gives 0.98, and from 50 up
// there is no split.
TEST(LowHealthScreen, VignetteAndColourSplitFollowHealthAndFadeOut) {
    struct Case {
        int health;
        float vignette;      // where the vignette settles
        float splitCeiling;  // the colour split pulses in [0, ceiling]
    };
    const Case cases[] = {{100, 0.f, 0.f}, {50, 0.3f, 0.f}, {25, 0.5f, 0.5f}, {1, 0.5f, 0.98f}};
    for (const Case& c : cases) {
        Screen sc;
        ASSERT_NE(sc.post, nullptr);
        sc.r.hp->health = c.health;
        float splitMax = 0.f;
        // The split pulses, so its ceiling is tested in each frame and its peak kept. The vignette
        // settles, so it is read once after the 120 frames.
        for (int i = 0; i < 120; ++i) {
            sc.r.s.step();
            splitMax = std::max(splitMax, sc.post->chromaticAberration.intensity);
            EXPECT_LE(sc.post->chromaticAberration.intensity, c.splitCeiling + 1e-5f) << c.health;
        }
        EXPECT_NEAR(sc.post->vignette.intensity, c.vignette, 0.01f) << c.health;
        // Skipped for a ceiling of 0, where the peak is 0 too and a strict comparison could not
        // hold.
        if (c.splitCeiling > 0.f) {
            EXPECT_GT(splitMax, c.splitCeiling * 0.5f) << "it pulses, at " << c.health;
        }
    }
}

TEST(LowHealthScreen, HealingAndDialogsFadeItToExactlyNothing) {
    for (GameState after : {GameState::Gameplay, GameState::Dialog}) {
        Screen sc;
        sc.r.hp->health = 20;
        sc.r.s.seconds(1.f);
        // Makes sure the effect is on first; otherwise the zeros below would prove nothing.
        ASSERT_GT(sc.post->vignette.intensity, 0.29f);
        // Two separate causes of the fade: health rises while play goes on, or health stays at 20
        // and a dialog opens.
        if (after == GameState::Gameplay)
            sc.r.hp->health = 90;
        else
            sc.r.gc->_gamestate = GameState::Dialog;
        sc.r.s.seconds(1.5f);
        // Snapped to 0, not left creeping through denormals, so the pass switches off.
        EXPECT_EQ(sc.post->vignette.intensity, 0.f);
        EXPECT_EQ(sc.post->chromaticAberration.intensity, 0.f);
        EXPECT_FALSE(sc.post->active());
    }
    // A length of 0 must give 0, not the NaN that a floating-point remainder by zero yields.
    EXPECT_EQ(FPCameraPostProcessing::pingPong(3.f, 0.f), 0.f);
    // Past the length the value runs back: 1.25 over a length of 1 gives 2 - 1.25 = 0.75.
    EXPECT_NEAR(FPCameraPostProcessing::pingPong(1.25f, 1.f), 0.75f, 1e-6f);
}

TEST(CameraShake, OverlappingShakesAddUpAndTheCameraLandsExactlyAtRest) {
    Range r(0);
    auto* shake = ShakeCamera::_cust_instance;
    ASSERT_NE(shake, nullptr);
    auto& cam = shake->transform();
    // A copy taken before the first shake, to compare the camera with once the events have run
    // out.
    const Vec3 rest = shake->cameraPosition;
    shake->AddShakeEvent(ShakeCamera::ExplosionShakeProperties(10.f, 2.f, 0.f, 0.55f));
    // Five frames in, the first shake of 0.55 s is still running when the second is added, so the
    // two overlap.
    r.s.step(5);
    shake->AddShakeEvent(ShakeCamera::ExplosionShakeProperties(10.f, 4.f, 0.f, 0.55f));
    float moved = 0.f;
    // Ends as soon as the event list is empty; 60 frames is the limit for a shake that does not
    // end.
    for (int i = 0; i < 60 && !shake->shakeEvents.empty(); ++i) {
        r.s.step();
        moved = std::max(moved, glm::length(cam.localPosition() - rest));
    }
    EXPECT_GT(moved, 0.02f);
    ASSERT_TRUE(shake->shakeEvents.empty());
    // Exact equality: offsets left over from a shake would add up to a drifting camera over many
    // shakes.
    EXPECT_EQ(cam.localPosition(), rest);

    // Events aimed at the rotation are summed apart and never move the camera.
    ShakeProperties turn = ShakeCamera::ExplosionShakeProperties();
    turn.target = ShakeProperties::Target::Rotation;
    shake->AddShakeEvent(turn);
    r.s.step(8);
    EXPECT_EQ(cam.localPosition(), rest);
    EXPECT_GT(glm::length(shake->rotationOffset), 0.f);
}

TEST(CameraShake, EachLevelsCameraIsTheInstanceAndAGoneOneIsForgotten) {
    Range r(0);
    ShakeCamera* first = ShakeCamera::_cust_instance;
    ASSERT_NE(first, nullptr);
    // Loading the scene again replaces the camera while the static pointer lives on, so the
    // pointer has to move to the new one.
    ASSERT_TRUE(r.s.loadScene("Practice"));
    r.s.step();
    ShakeCamera* second = ShakeCamera::_cust_instance;
    ASSERT_NE(second, nullptr);
    // The first camera went with its scene, so its pointer is compared here but not followed.
    EXPECT_NE(second, first);
    EXPECT_EQ(ShakeCamera::Instance(), second) << "the holder finds the new level's camera";
    r.s.world().destroy(second->gameObject());
    // The step lets the destruction take effect. The static pointer must then be null, not left on
    // the dead camera.
    r.s.step();
    EXPECT_EQ(ShakeCamera::_cust_instance, nullptr);
}

namespace {
// Gives the screen point at the middle of a HUD control, or (0, 0) when the HUD has no control of
// that name.
Vec2 centre(Range& r, const char* name) {
    auto* g = r.s.find(std::string("GameplayHUD/") + name);
    return g ? g->getComponent<engine::RectTransform>()->screenRect().center() : Vec2(0);
}
}  // namespace

TEST(PlayerBody, SpeedFollowsTheStickAndTheRunAndTheHeightTheCrouch) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    auto* body = r.s.get<Valtrik::FPSBody>();
    ASSERT_NE(body, nullptr);
    auto* anim = body->animator;
    ASSERT_NE(anim, nullptr);
    // The heading is set in the controller and on the transform alike, so that the two agree when
    // the controller next turns the player.
    r.fp->xRot = 180.f;  // the open side of the range
    r.player->transform().setEulerAngles(Vec3(0, 180, 0));
    struct Case {
        Vec2 push;
        bool run;
        float speed;
    };
    // A push with negative y is forward on the stick. Forward gives 1, backward -1, and running
    // doubles the forward value to 2.
    const Case cases[] = {{Vec2(0, -90), false, 1.f}, {Vec2(0, 90), false, -1.f}, {Vec2(0, -90), true, 2.f}};
    for (const Case& c : cases) {
        Vec2 stick = centre(r, "Joystick");
        r.s.touchBegin(1, stick);
        r.s.step();
        r.s.touchMove(1, stick + c.push);
        if (c.run) r.pbc->OnRunButtonPressed();
        r.s.step(10);
        EXPECT_FLOAT_EQ(anim->getFloat("Speed"), c.speed) << c.push.y << " run " << c.run;
        // Stick and run button are both let go before the next case, so each starts from a Speed
        // of 0.
        r.s.touchEnd(1, stick);
        if (c.run) r.pbc->OnRunButtonReleased();
        r.s.step(10);
        EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.f);
    }
    const float stand = body->transform().localPosition().y;
    EXPECT_FLOAT_EQ(stand, body->stayPoseHeight);
    r.fp->m_FPCrouch.isCrouch = true;
    // A single frame, to catch the height on its way: a jump straight to the crouch height would
    // miss the expected value.
    r.s.step();
    EXPECT_NEAR(body->transform().localPosition().y, stand + 7.f * Scenario::kFrame, 1e-4f)
        << "7 units a second toward the crouch height";
}

TEST(PlayerBody, FeetStandOnWhatIsUnderThem) {
    Range r(0);
    // Gives the player time to settle on the ground before the feet are measured.
    r.s.seconds(0.5f);
    auto* body = r.s.get<Valtrik::FPSBody>();
    ASSERT_NE(body, nullptr);
    auto* left = body->inverseKinematics.leftFoot;
    auto* right = body->inverseKinematics.rightFoot;
    ASSERT_TRUE(left && right);
    const float offset = body->inverseKinematics.offsetY;
    // The range's floor is at height 0, so a foot resting on it stands at offsetY.
    EXPECT_NEAR(left->transform().position().y, offset, 0.02f);
    EXPECT_NEAR(right->transform().position().y, offset, 0.02f);

    // A low step under the left foot only, on a layer the capsule passes through.
    engine::Physics::ignoreLayerCollision(r.player->layer(), 12);
    auto& step = r.s.world().createObject("Step");
    step.setLayer(12);
    Vec3 at = left->transform().position();
    // The box is 0.15 high and centred at 0.075, so it reaches from the floor to 0.15. The left
    // foot is then expected at 0.15 + offset, while a width of 0.14 keeps the box from under the
    // right one.
    step.transform().setPosition(Vec3(at.x, 0.075f, at.z));
    step.addComponent<engine::BoxCollider>().setSize(Vec3(0.14f, 0.15f, 0.4f));
    r.s.step(3);
    EXPECT_NEAR(left->transform().position().y, 0.15f + offset, 0.02f);
    EXPECT_NEAR(right->transform().position().y, offset, 0.02f);
    // The layer setting is global to the physics, so it is put back for the tests that run later.
    engine::Physics::ignoreLayerCollision(r.player->layer(), 12, false);
}
