/*
 * Moves the player with simulated touches, button calls and keys, then checks the position, the
 * look angles and the controller's flags. A Range supplies the level, and input takes effect as it
 * is stepped, so checks come after a step or a stretch of seconds. The push helper leaves finger 1
 * down on the joystick, which lets a test measure speed or change direction mid-push before it
 * ends the touch. Look tests use a second finger, or the desktop controls that turn keys and mouse
 * into touches.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/touch/DesktopControls.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using engine::Vec2;
using engine::Vec3;

namespace {
// A missing object records a failure but does not stop the test; the caller then goes on with (0,
// 0). An object that is found must carry a RectTransform.
Vec2 centre(Range& r, const char* name) {
    auto* g = r.s.find(std::string("GameplayHUD/") + name);
    EXPECT_NE(g, nullptr) << name;
    return g ? g->getComponent<engine::RectTransform>()->screenRect().center() : Vec2(0);
}
// Holds the stick pushed by (x, y) in screen pixels (y down).
void push(Range& r, Vec2 delta) {
    Vec2 c = centre(r, "Joystick");
    r.s.touchBegin(1, c);
    // The press gets a frame of its own at the centre, so the stick sees a touch begin there and
    // then a drag away from it.
    r.s.step();
    r.s.touchMove(1, c + delta);
    // Finger 1 is still down on return. The caller has to end the touch, or the player keeps
    // walking.
    r.s.step();
}
// Mean ground speed: the straight line between start and end over the time. Height is dropped, so
// a fall adds nothing, and a path that bends or turns back reads slower than the player really
// moved.
float speedOver(Range& r, float seconds) {
    Vec3 a = r.player->transform().position();
    r.s.seconds(seconds);
    Vec3 b = r.player->transform().position();
    return glm::length(Vec3(b.x - a.x, 0, b.z - a.z)) / seconds;
}
}  // namespace

TEST(Controller, TheStickWalksAndTheRunGateNeedsAStraightPushOutsideTheScope) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    r.fp->xRot = 180.f;  // the open side of the range
    // The body's yaw is set along with xRot so that the look angle and the transform agree from
    // the first step.
    r.player->transform().setEulerAngles(Vec3(0, 180, 0));
    push(r, Vec2(0, -90));
    EXPECT_NEAR(speedOver(r, 1.f), r.fp->m_WalkSpeed, 0.3f);
    // The run button stays held until the release near the end, so each switch between running and
    // walking in between comes from the stick or the zoom alone.
    r.pbc->OnRunButtonPressed();
    r.s.step(3);
    EXPECT_TRUE(r.fp->IsRunning());
    EXPECT_NEAR(speedOver(r, 1.f), r.fp->m_RunSpeed, 0.4f);
    // (60, -60) is about 85 pixels long, close to the 90 of the straight push, so it is the 45
    // degree angle that ends the run and not a weaker push.
    r.s.touchMove(1, centre(r, "Joystick") + Vec2(60, -60));
    r.s.step(3);
    EXPECT_TRUE(r.fp->IsWalking()) << "a diagonal push walks";
    r.s.touchMove(1, centre(r, "Joystick") + Vec2(0, -90));
    r.s.step(3);
    EXPECT_TRUE(r.fp->IsRunning());
    r.pbc->isZoomButtonPressed = true;
    r.s.step(3);
    EXPECT_TRUE(r.fp->IsWalking()) << "aiming ends the run";
    r.pbc->isZoomButtonPressed = false;
    r.pbc->OnRunButtonReleased();
    r.s.touchEnd(1, centre(r, "Joystick"));
    // Gives the player time to come to rest; the measurement after it allows a drift of only 0.025
    // units in half a second.
    r.s.seconds(0.3f);
    EXPECT_LT(speedOver(r, 0.5f), 0.05f);
    EXPECT_GT(r.fp->footstepsPlayed(), 0);
}

TEST(Controller, JumpLandAndTheJumpSoundObeysTheSoundSwitch) {
    Range r(0);
    auto* source = r.player->getComponent<engine::AudioSource>();
    float ground = r.player->transform().position().y;
    r.s.settings().setInt("sound", 0);
    // The play count only grows, so both halves of the test compare with this first reading.
    int plays = source->playCount();
    r.pbc->OnJumpButtonTap();
    r.s.seconds(0.25f);
    // The height is read a quarter second into the jump, while the player is still well up, and
    // again after 1.45 s, when the landing must be over.
    EXPECT_GT(r.player->transform().position().y, ground + 0.5f);
    r.s.seconds(1.2f);
    EXPECT_NEAR(r.player->transform().position().y, ground, 0.05f);
    EXPECT_EQ(source->playCount(), plays) << "no jump or landing sound with sound off";
    r.s.settings().setInt("sound", 1);
    r.pbc->OnJumpButtonTap();
    // Three steps are enough for the jump sound but too few for the landing, so the two sounds are
    // counted apart.
    r.s.step(3);
    EXPECT_EQ(source->playCount(), plays + 1) << "the jump sound";
    r.s.seconds(1.2f);
    EXPECT_EQ(source->playCount(), plays + 2) << "and the landing";
}

TEST(Controller, WalkingOffTheLedgeStartsFallingFromRest) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    r.player->transform().setPosition(Vec3(-9, 5.95f, 7.2f));  // on the ledge, facing its far edge
    // Hands the moved transform to the physics world before the next step, which would otherwise
    // start from the old place.
    engine::Physics::syncTransforms();
    r.s.seconds(0.5f);
    // The loop below looks for a change from grounded to airborne, which can't happen if the
    // player never stood on the ledge.
    ASSERT_TRUE(r.fp->FPCharacterController()->isGrounded());
    push(r, Vec2(0, -90));
    bool sawEdge = false;
    for (int i = 0; i < 120 && !sawEdge; ++i) {
        // Grounding is read on both sides of one step, which catches the very frame the player
        // leaves the edge. Later frames would already have built up falling speed and hide the
        // value being checked.
        bool before = r.fp->FPCharacterController()->isGrounded();
        r.s.step();
        if (before && !r.fp->FPCharacterController()->isGrounded()) {
            sawEdge = true;
            EXPECT_NEAR(r.fp->m_MoveDir.y, 0.f, 1.f) << "not the stick-to-ground speed";
        }
    }
    EXPECT_TRUE(sawEdge);
    r.s.touchEnd(1, centre(r, "Joystick"));
}

TEST(Controller, LaddersClimbAndAJumpLeavesWithoutJumping) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    r.player->transform().setPosition(Vec3(-9, 0.95f, 3.0f));
    r.player->transform().setEulerAngles(Vec3(0, 0, 0));
    r.fp->xRot = 0;
    engine::Physics::syncTransforms();
    r.s.seconds(0.3f);
    ASSERT_TRUE(r.fp->FPClimbState().onLadder);
    r.s.seconds(0.5f);
    EXPECT_FALSE(r.s.find("Player/FPCamera/Pistol")) << "the gun is put away on the ladder";
    float y = r.player->transform().position().y;
    push(r, Vec2(0, -90));
    r.s.seconds(0.8f);
    EXPECT_GT(r.player->transform().position().y, y + 1.f) << "pushing forward while looking level climbs";
    r.pbc->OnJumpButtonTap();
    // The first step takes the player off the ladder. The second shows that the same tap is not
    // kept and used for a jump once off it.
    r.s.step();
    EXPECT_FALSE(r.fp->FPClimbState().onLadder);
    r.s.step();
    EXPECT_FALSE(r.fp->m_Jumping) << "leaves without a jump";
    r.s.touchEnd(1, centre(r, "Joystick"));
}

TEST(Controller, LookPadTurnsWithinTheLimits) {
    // The 40 is the turn limit that the yaw must stop at below.
    Range r(0, 40);
    r.gc->_gamestate = GameState::Gameplay;
    Vec2 p(1000, 360);
    r.s.touchBegin(2, p);
    r.s.step();
    // Thirty moves add up to 1200 pixels right and 900 up, enough to run into both limits, so the
    // checks read the clamped angles.
    for (int i = 0; i < 30; ++i) {
        p += Vec2(40, -30);
        r.s.touchMove(2, p);
        r.s.step();
    }
    EXPECT_NEAR(r.fp->xRot, 40.f, 1e-3f) << "the level's turn limit";
    EXPECT_NEAR(r.fp->yRot, -75.f, 1e-3f) << "looking up stops at 75";
    EXPECT_NEAR(r.fp->playerCamera->transform().localEulerAngles().x, -75.f, 0.1f);
    r.s.touchEnd(2, p);
    r.s.step();
    r.s.keyDown(engine::Key::Q);
    // Half a second at 80 degrees a second is 40 degrees, which brings the yaw from the limit of
    // 40 back to 0.
    r.s.seconds(0.5f);
    r.s.keyUp(engine::Key::Q);
    EXPECT_NEAR(r.fp->xRot, 0.f, 1.5f) << "Q turns at 80 degrees a second";
}

TEST(Controller, DesktopLookWithThreeAndFourFingers) {
    Range r(1);
    r.gc->_gamestate = GameState::Gameplay;
    auto& desk = engine::installDesktopControls(r.s.world());
    desk.setMouseCaptured(true);
    r.s.keyDown(engine::Key::W);
    r.s.keyDown(engine::Key::LeftShift);
    r.s.step(3);
    EXPECT_GE(r.s.input().touchCount(), 3) << "stick, run and look fingers";
    float yaw = r.fp->xRot;
    for (int i = 0; i < 10; ++i) {
        r.s.input().queueMouseMotion(Vec2(12, 0));
        r.s.step();
    }
    EXPECT_GT(r.fp->xRot, yaw + 5.f) << "three fingers: the mouse still looks";
    EXPECT_TRUE(r.fp->IsRunning());
    int shots = r.attack()->shotsFired();
    r.s.input().queueMouseButton(engine::MouseButton::Left, true);
    r.s.step(2);
    EXPECT_EQ(r.s.input().touchCount(), 4);
    // The yaw is read again because the mouse now moves the other way; the angle has to fall from
    // here, not from the first reading.
    yaw = r.fp->xRot;
    for (int i = 0; i < 10; ++i) {
        r.s.input().queueMouseMotion(Vec2(-12, 0));
        r.s.step();
    }
    EXPECT_LT(r.fp->xRot, yaw - 5.f) << "four fingers: looking while firing";
    EXPECT_GT(r.attack()->shotsFired(), shots);
    r.s.input().queueMouseButton(engine::MouseButton::Left, false);
    r.s.keyUp(engine::Key::W);
    r.s.keyUp(engine::Key::LeftShift);
    r.s.step(2);
}
