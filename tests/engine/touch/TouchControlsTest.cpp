#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/touch/TouchHud.h"

using namespace engine;
using touchtest::TouchHud;
using Ev = std::vector<std::string>;

TEST(TouchJoystick, AxesFollowTheFingerWithinTheRadius) {
    TouchHud h;
    h.touchDown(1, TouchHud::kStick);
    EXPECT_EQ(h.takeEvents(), Ev{"stick touch"});  // resting on the centre is not moving yet
    EXPECT_TRUE(h.stick->isTouched());
    EXPECT_EQ(h.axis("HorizontalLeft"), 0.f);

    struct Case {
        Vec2 offset;  // pixels from the centre, y down
        float h, v;
    };
    const Case cases[] = {
        {{50, 0}, 0.5f, 0.f},
        {{100, 0}, 1.f, 0.f},
        {{0, -100}, 0.f, 1.f},  // finger up = forward
        {{0, 60}, 0.f, -0.6f},
        {{300, 0}, 1.f, 0.f},  // past the rim: clamped
        {{300, -300}, std::sqrt(0.5f), std::sqrt(0.5f)},
        {{5, 5}, 0.f, 0.f},  // dead zone
        {{-70, 0}, -0.7f, 0.f},
    };
    for (const Case& k : cases) {
        h.touchMove(1, TouchHud::kStick + k.offset);
        SCOPED_TRACE(testing::Message() << k.offset.x << "," << k.offset.y);
        EXPECT_NEAR(h.axis("HorizontalLeft"), k.h, 1e-4f);
        EXPECT_NEAR(h.axis("VerticalLeft"), k.v, 1e-4f);
    }
    EXPECT_EQ(h.takeEvents(), Ev{"move start"});  // once, however much it moves
    // The knob shows the deflection.
    EXPECT_NEAR(uitest::UiWorld::rt(*h.knob).anchoredPosition().x, -70.f, 1e-3f);

    h.touchUp(1, TouchHud::kStick + Vec2(-70, 0));
    EXPECT_EQ(h.takeEvents(), (Ev{"move end", "stick end"}));
    EXPECT_EQ(h.axis("HorizontalLeft"), 0.f);
    EXPECT_EQ(uitest::UiWorld::rt(*h.knob).anchoredPosition(), Vec2(0));
    // A touch that never moves ends without a move end.
    h.tap(1, TouchHud::kStick);
    EXPECT_EQ(h.takeEvents(), (Ev{"stick touch", "stick end"}));
}

TEST(TouchJoystick, AxisSpeedAndInversionScaleTheValues) {
    TouchHud h;
    h.controls().setAxisSpeed("HorizontalLeft", 2.f);
    h.stick->verticalAxis.inverted = true;
    h.touchDown(1, TouchHud::kStick);
    h.touchMove(1, TouchHud::kStick + Vec2(50, -50));
    EXPECT_NEAR(h.axis("HorizontalLeft"), 1.f, 1e-4f);
    EXPECT_NEAR(h.axis("VerticalLeft"), -0.5f, 1e-4f);
    EXPECT_EQ(h.controls().getAxes("Joystick"), Vec2(h.axis("HorizontalLeft"), h.axis("VerticalLeft")));
    EXPECT_EQ(h.axis("NoSuchAxis"), 0.f);
}

TEST(TouchControls, JoystickAndLookPadTakeTwoFingersAtOnce) {
    TouchHud h;
    h.touchDown(1, TouchHud::kStick);
    h.touchMove(1, TouchHud::kStick + Vec2(0, -100));
    h.touchDown(2, TouchHud::kPadPoint);
    EXPECT_EQ(h.takeEvents(), (Ev{"stick touch", "move start", "look start"}));

    h.controls().setAxisSpeed("LOOKPAD_H", 10.f);
    h.controls().setAxisSpeed("LOOKPAD_V", 10.f);
    h.touchMove(2, TouchHud::kPadPoint + Vec2(30, -12));
    // Movement this frame in canvas units x speed / 10; y up.
    EXPECT_NEAR(h.axis("LOOKPAD_H"), 30.f, 1e-3f);
    EXPECT_NEAR(h.axis("LOOKPAD_V"), 12.f, 1e-3f);
    EXPECT_NEAR(h.axis("VerticalLeft"), 1.f, 1e-4f);  // the stick keeps its finger
    h.step();
    EXPECT_EQ(h.axis("LOOKPAD_H"), 0.f);  // the finger rests: no look this frame
    EXPECT_TRUE(h.pad->isTouched());

    // A third finger landing on the held joystick does not take it over.
    h.touchDown(3, TouchHud::kStick + Vec2(-90, 0));
    EXPECT_NEAR(h.axis("HorizontalLeft"), 0.f, 1e-4f);
    EXPECT_EQ(h.stick->fingerId(), 1);
    h.touchUp(3, TouchHud::kStick);

    h.touchUp(2, TouchHud::kPadPoint + Vec2(30, -12));
    EXPECT_EQ(h.takeEvents(), Ev{"look stop"});
    EXPECT_NEAR(h.axis("VerticalLeft"), 1.f, 1e-4f);
    h.touchUp(1, TouchHud::kStick);
    EXPECT_EQ(h.takeEvents(), (Ev{"move end", "stick end"}));
}

TEST(TouchControls, LookPadSpeedsAreReadAndSetPerAxis) {
    TouchHud h;
    h.pad->horizontalAxis.speed = 2.f;
    h.pad->verticalAxis.speed = 4.f;
    EXPECT_EQ(h.controls().axisSpeed("LOOKPAD_H"), 2.f);
    EXPECT_EQ(h.controls().axisSpeed("LOOKPAD_V"), 4.f);
    EXPECT_EQ(h.controls().touchPad("FreeLookTouchpad"), h.pad);
    EXPECT_EQ(uiElementAt(TouchHud::kPadPoint)->name(), "FreeLookTouchpad");
    EXPECT_EQ(uiElementAt(TouchHud::kFire)->name(), "Fire");  // the buttons sit on top of the pad
    h.touchDown(2, TouchHud::kPadPoint);
    h.touchMove(2, TouchHud::kPadPoint + Vec2(-10, 10));
    EXPECT_NEAR(h.axis("LOOKPAD_H"), -2.f, 1e-4f);
    EXPECT_NEAR(h.axis("LOOKPAD_V"), -4.f, 1e-4f);
    // At 1920x1080 the canvas is 1.5x: 15 pixels are 10 units.
    h.world.input().setScreenSize({1920, 1080});
    h.touchMove(2, TouchHud::kPadPoint + Vec2(5, 10));
    EXPECT_NEAR(h.axis("LOOKPAD_H"), 2.f, 1e-4f);
}

TEST(TouchButton, PressStartAndEndBelongToTheFingerThatPressed) {
    TouchHud h;
    h.touchDown(5, TouchHud::kFire);
    EXPECT_EQ(h.takeEvents(), Ev{"Fire down"});
    EXPECT_TRUE(h.controls().getButton("Fire"));
    EXPECT_TRUE(h.controls().getButtonDown("Fire"));
    h.step();
    EXPECT_FALSE(h.controls().getButtonDown("Fire"));
    EXPECT_TRUE(h.controls().getButton("Fire"));

    // Another finger on the same button does nothing; its lift neither.
    h.touchDown(6, TouchHud::kFire);
    h.touchUp(6, TouchHud::kFire);
    EXPECT_TRUE(h.takeEvents().empty());
    EXPECT_TRUE(h.fire->isPressed());

    // Sliding off and lifting elsewhere still ends the press.
    h.touchMove(5, {600, 300});
    EXPECT_TRUE(h.fire->isPressed());
    h.touchUp(5, {600, 300});
    EXPECT_EQ(h.takeEvents(), Ev{"Fire up"});
    EXPECT_TRUE(h.controls().getButtonUp("Fire"));
    EXPECT_FALSE(h.controls().getButton("Fire"));

    // Fire and reload held together by two fingers.
    h.touchDown(1, TouchHud::kFire);
    h.touchDown(2, TouchHud::kReload);
    h.touchUp(1, TouchHud::kFire);
    h.touchUp(2, TouchHud::kReload);
    EXPECT_EQ(h.takeEvents(), (Ev{"Fire down", "Reload down", "Fire up", "Reload up"}));
}

TEST(TouchButton, HidingOrDeactivatingAHeldControlEndsItsTouch) {
    TouchHud h;
    h.touchDown(1, TouchHud::kFire);
    h.touchDown(2, TouchHud::kStick);
    h.touchMove(2, TouchHud::kStick + Vec2(80, 0));
    h.takeEvents();
    // The weapon controls are hidden while fire is held (the player died).
    h.fire->gameObject().setActive(false);
    EXPECT_EQ(h.takeEvents(), Ev{"Fire up"});
    EXPECT_FALSE(h.controls().getButton("Fire"));
    h.touchUp(1, TouchHud::kFire);
    EXPECT_TRUE(h.takeEvents().empty());

    // A deactivated joystick stays on screen, reads zero and ignores touches.
    h.stick->setActivated(false);
    EXPECT_EQ(h.takeEvents(), (Ev{"move end", "stick end"}));
    EXPECT_EQ(h.axis("HorizontalLeft"), 0.f);
    EXPECT_TRUE(h.stick->gameObject().activeInHierarchy());
    h.touchMove(2, TouchHud::kStick + Vec2(-80, 0));
    h.touchUp(2, TouchHud::kStick);
    h.tap(3, TouchHud::kStick);
    EXPECT_TRUE(h.takeEvents().empty());
    EXPECT_EQ(h.axis("HorizontalLeft"), 0.f);
    h.stick->setActivated(true);
    h.touchDown(4, TouchHud::kStick);
    EXPECT_EQ(h.takeEvents(), Ev{"stick touch"});
}

TEST(TouchControls, ControlsRegisterWhileEnabledAndAreFoundByName) {
    TouchHud h;
    EXPECT_EQ(h.controls().button("Jump"), h.jump);
    EXPECT_EQ(h.controls().joystick(), h.stick);
    EXPECT_EQ(h.controls().control("FreeLookTouchpad"), h.pad);
    h.run->controlName = "Sprint";
    EXPECT_EQ(h.controls().button("Sprint"), h.run);
    EXPECT_EQ(h.controls().button("Run"), nullptr);
    h.jump->setEnabled(false);
    EXPECT_EQ(h.controls().button("Jump"), nullptr);
    EXPECT_FALSE(h.controls().getButton("Jump"));
    h.world.destroy(h.stick->gameObject());
    h.step();
    EXPECT_EQ(h.controls().joystick(), nullptr);
    EXPECT_EQ(h.axis("HorizontalLeft"), 0.f);
    EXPECT_EQ(touchAxis("HorizontalLeft"), 0.f);
}

namespace {
// Reads the controls the way the player controller does: axes in the physics
// step, press flags in update.
class Poller : public Component {
  public:
    TouchButton* fire = nullptr;
    bool flag = false;
    int seenInUpdate = -1;
    float axisInFixed = 0.f;
    void fixedUpdate() override { axisInFixed = touchAxis("HorizontalLeft"); }
    void update() override {
        if (flag && seenInUpdate < 0) seenInUpdate = int(world().time().frameCount);
    }
};
}  // namespace

TEST(TouchControls, EventsArriveBeforeGameComponentsRunInTheSameFrame) {
    TouchHud h;
    Poller& p = h.world.createObject("Player").addComponent<Poller>();
    h.fire->onPressStart.addListener([&] { p.flag = true; });
    h.step();
    int64_t frame = h.world.time().frameCount + 1;
    h.touchDown(1, TouchHud::kFire);
    EXPECT_EQ(p.seenInUpdate, frame);
    // The joystick's value is there for the physics steps of the frame it moved in.
    h.touchDown(2, TouchHud::kStick);
    h.world.input().queueTouch(2, TouchPhase::Moved, TouchHud::kStick + Vec2(100, 0));
    h.world.step(0.02f);  // one physics step this frame
    EXPECT_NEAR(p.axisInFixed, 1.f, 1e-4f);
}
