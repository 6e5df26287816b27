/*
 * Checks picking up, carrying and dropping a box with the FPGrab component. The Grab fixture sets
 * a box on a post in front of the player's camera; a test then sets grabObject, which is the gate,
 * and presses the button. A press grabs or drops, and the spring joint's connected body shows what
 * is held. The box's drag, the active gun and the spring are shared state that a grab changes, so
 * the tests record them first and look for them again after the drop.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/FPGrab.h"
#include "tests/game/PracticeRange.h"

using namespace test;
using engine::Vec3;

namespace {

// How the box takes part in physics: Loose has an ordinary Rigidbody, Kinematic has one with the
// kinematic flag, and Static has a collider and no Rigidbody.
enum class Kind { Loose, Kinematic, Static };

struct Grab {
    Range r;
    Valtrik::FPGrab* grab = nullptr;
    engine::GameObject* box = nullptr;
    // Stays null for a Static box, so check it before use.
    engine::Rigidbody* body = nullptr;

    explicit Grab(Kind kind = Kind::Loose) {
        r.gc->_gamestate = GameState::Gameplay;
        grab = r.player->getComponent<Valtrik::FPGrab>();
        auto& cam = grab->fpCamera->transform();
        const Vec3 eye = cam.position();
        // A box on a post, its centre at eye height, 2 m ahead of the view.
        auto& post = r.s.world().createObject("Post");
        // The box is 0.5 high, so a post ending 0.25 below the eye carries it with its centre at
        // eye height. With the eye at 1.6, the post runs from 0 to 1.35 and the box from 1.35 to
        // 1.85.
        const float postTop = eye.y - 0.25f;
        post.transform().setPosition(Vec3(eye.x, postTop * 0.5f, eye.z + 2.f));
        post.addComponent<engine::BoxCollider>().setSize(Vec3(0.3f, postTop, 0.3f));
        box = &r.s.world().createObject("Box");
        box->transform().setPosition(Vec3(eye.x, eye.y, eye.z + 2.f));
        box->addComponent<engine::BoxCollider>().setSize(Vec3(0.5f));
        if (kind != Kind::Static) {
            body = &box->addComponent<engine::Rigidbody>();
            body->setIsKinematic(kind == Kind::Kinematic);
        }
        // Lets the box settle on the post before a test reads or grabs it.
        r.s.step(10);
    }
    // One press and the frame that handles it. The same call grabs when the hands are empty and
    // drops when something is held.
    void press() {
        grab->GrabButtonDown();
        r.s.step();
    }
    engine::SpringJoint* spring() { return grab->springJoint; }
};

}  // namespace

TEST(Grab, OnlyALooseBodyIsGrabbedAndOnlyWhenTheGateIsSet) {
    struct Case {
        Kind kind;
        bool gate;
        bool grabbed;
    };
    const Case cases[] = {{Kind::Loose, true, true},
                          {Kind::Loose, false, false},
                          {Kind::Kinematic, true, false},
                          {Kind::Static, true, false}};
    for (const Case& c : cases) {
        // Each case builds its own level, so a grab in one can't leak into the next.
        Grab g(c.kind);
        ASSERT_NE(g.grab, nullptr);
        if (c.gate) g.grab->grabObject = g.box;
        g.press();
        EXPECT_EQ(g.grab->isGrabbing, c.grabbed) << int(c.kind) << " gate " << c.gate;
        EXPECT_EQ(g.spring()->connectedBody() != nullptr, c.grabbed);
        if (g.body) {
            // Only a Loose box can fail here; a Kinematic one has the flag from the start.
            EXPECT_FALSE(c.kind == Kind::Loose && g.body->isKinematic()) << "a grab never makes it kinematic";
        }
    }
}

TEST(Grab, CarriedOnTheSpringWithTheGunAwayThenDroppedWithEverythingBack) {
    Grab g;
    g.grab->grabObject = g.box;
    auto* gun = g.r.inv->GetActiveWeapon();
    ASSERT_NE(gun, nullptr);
    // Read before the grab, which replaces both values with 10 and 5 while the box is carried.
    const float drag = g.body->drag(), angular = g.body->angularDrag();
    g.press();
    ASSERT_TRUE(g.grab->isGrabbing);
    g.r.s.step();
    EXPECT_FLOAT_EQ(g.body->drag(), 10.f);
    EXPECT_FLOAT_EQ(g.body->angularDrag(), 5.f);
    g.r.s.seconds(1.f);
    EXPECT_FALSE(gun->activeSelf()) << "the gun is put away while carrying";

    // Turn to the right: the box follows to the new carry point.
    g.r.fp->xRot = 90.f;
    // The view and the body turn together, as they would from the look pad.
    g.r.player->transform().setEulerAngles(Vec3(0, 90, 0));
    const Vec3 before = g.box->transform().position();
    g.r.s.seconds(2.f);
    auto& cam = g.grab->fpCamera->transform();
    const Vec3 carry = cam.position() + cam.forward() * g.grab->grabDistance;
    // It hangs from the point it was caught by (its near face), a little below under its weight.
    EXPECT_LT(glm::length(g.box->transform().position() - carry), 0.9f);
    // A quarter turn at 2 m is a straight move of about 2.8 m, so 1.5 m can only come from
    // following the view, not from swinging in place.
    EXPECT_GT(glm::length(g.box->transform().position() - before), 1.5f);

    g.press();
    EXPECT_FALSE(g.grab->isGrabbing);
    EXPECT_EQ(g.grab->grabObject, nullptr);
    // The grab flag clears with the press, while the spring and the drag are checked one step
    // later.
    g.r.s.step();
    EXPECT_EQ(g.spring()->connectedBody(), nullptr);
    EXPECT_FLOAT_EQ(g.body->drag(), drag);
    EXPECT_FLOAT_EQ(g.body->angularDrag(), angular);
    g.r.s.seconds(1.5f);
    EXPECT_TRUE(gun->activeSelf()) << "the gun comes back out";
}

TEST(Grab, DeathTheBodyGoingOrTheGrabSwitchedOffLetGo) {
    enum class Ends { Death, BodyGone, Disabled };
    for (Ends how : {Ends::Death, Ends::BodyGone, Ends::Disabled}) {
        Grab g;
        g.grab->grabObject = g.box;
        const float drag = g.body->drag();
        g.press();
        g.r.s.step(5);
        ASSERT_TRUE(g.grab->isGrabbing);
        if (how == Ends::Death) g.r.hp->health = 0;
        // The box and its Rigidbody are gone after this, so g.box and g.body must not be touched;
        // the drag check below skips this ending for that reason.
        if (how == Ends::BodyGone) g.r.s.world().destroy(*g.box);
        if (how == Ends::Disabled) g.grab->setEnabled(false);
        g.r.s.step(3);
        EXPECT_FALSE(g.grab->isGrabbing) << int(how);
        EXPECT_EQ(g.spring()->connectedBody(), nullptr) << int(how);
        if (how != Ends::BodyGone) {
            EXPECT_FLOAT_EQ(g.body->drag(), drag) << int(how);
        }
        if (how == Ends::BodyGone) {
            // Of the three endings, only this one leaves a living player with the grab still
            // switched on, so the gun has to come back by itself.
            g.r.s.seconds(1.5f);
            EXPECT_TRUE(g.r.inv->GetActiveWeapon()->activeSelf()) << "not left unarmed";
        }
    }
}
