/*
 * Feeds queued keyboard and mouse input to a touch HUD and checks what comes out: the logged
 * control events, the axis values and the number of fingers down. Desktop input becomes virtual
 * touches, so the HUD's controls react as they do to real fingers. A key or button takes one frame
 * to be read and another for the finger it queues, and the frame counts passed to the helpers
 * follow from that. Event checks drain a shared log, so each one covers only what happened since
 * the previous check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/touch/DesktopControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/engine/touch/TouchHud.h"

using namespace engine;
using touchtest::TouchHud;
using Ev = std::vector<std::string>;

namespace {

// The base class builds the HUD before these members are initialised, so the desktop controls are
// installed into a world whose touch controls already exist.
struct DesktopHud : TouchHud {
    DesktopControls& desktop = installDesktopControls(world);
    Input& in = world.input();
    void key(Key k, bool down, int frames = 2) {
        in.queueKey(k, down);
        step(frames);  // one frame for the key, one for the finger it queues
    }
    void mouseTo(Vec2 p) {
        in.queueMouseMove(p);
        step();
    }
    void mouseButton(MouseButton b, bool down, int frames = 2) {
        in.queueMouseButton(b, down);
        step(frames);
    }
};

}  // namespace

TEST(DesktopControls, KeysNameTheirKeys) {
    EXPECT_EQ(keyFromName("W"), Key::W);
    EXPECT_EQ(keyFromName("w"), Key::W);
    EXPECT_EQ(keyFromName("Space"), Key::Space);
    EXPECT_EQ(keyFromName("LeftShift"), Key::LeftShift);
    EXPECT_EQ(keyFromName("7"), Key::Num7);
    EXPECT_EQ(keyFromName("F1"), Key::F1);
    EXPECT_EQ(keyFromName("F12"), Key::F12);
    EXPECT_EQ(keyFromName("F13"), Key::Unknown);
    EXPECT_EQ(keyFromName("Fx"), Key::Unknown);
    EXPECT_EQ(keyFromName(""), Key::Unknown);
}

TEST(DesktopControls, WasdPushesTheJoystickWithItsEvents) {
    DesktopHud h;
    // A stick key needs a third frame: one reads the key, one lands the finger on the centre, and
    // one moves it out to the rim.
    h.key(Key::W, true, 3);
    EXPECT_EQ(h.takeEvents(), (Ev{"stick touch", "move start"}));
    EXPECT_NEAR(h.axis("VerticalLeft"), 1.f, 1e-3f);
    EXPECT_NEAR(h.axis("HorizontalLeft"), 0.f, 1e-3f);
    // It is a real finger to the rest of the game.
    EXPECT_EQ(h.in.touchCount(), 1);
    h.key(Key::D, true);
    // Two keys give a diagonal of length 1, not 1 on each axis: (1, 1) scaled by 1/sqrt(2) is
    // about (0.707, 0.707).
    EXPECT_NEAR(h.axis("VerticalLeft"), std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(h.axis("HorizontalLeft"), std::sqrt(0.5f), 1e-3f);
    h.key(Key::W, false);
    EXPECT_NEAR(h.axis("HorizontalLeft"), 1.f, 1e-3f);
    EXPECT_NEAR(h.axis("VerticalLeft"), 0.f, 1e-3f);
    h.key(Key::A, true);  // left and right cancel out: the finger lifts
    // The log was last drained after W went down, so this also shows that adding D and releasing W
    // steered the same finger without ending or restarting the move.
    EXPECT_EQ(h.takeEvents(), (Ev{"move end", "stick end"}));
    h.key(Key::D, false, 3);  // the finger lands on the centre, then moves
    EXPECT_NEAR(h.axis("HorizontalLeft"), -1.f, 1e-3f);
    h.key(Key::A, false, 3);
    EXPECT_EQ(h.in.touchCount(), 0);
}

TEST(DesktopControls, KeysHoldTheirButtons) {
    DesktopHud h;
    h.key(Key::R, true);
    EXPECT_EQ(h.takeEvents(), Ev{"Reload down"});
    h.key(Key::R, false);
    EXPECT_EQ(h.takeEvents(), Ev{"Reload up"});
    h.key(Key::LeftShift, true);
    h.key(Key::Space, true);
    // Each key holds a finger of its own, so Jump can go down and up while Run stays pressed, as
    // the event order below confirms.
    EXPECT_TRUE(h.run->isPressed());
    EXPECT_TRUE(h.jump->isPressed());
    h.key(Key::Space, false);
    h.key(Key::LeftShift, false);
    EXPECT_EQ(h.takeEvents(), (Ev{"Run down", "Jump down", "Jump up", "Run up"}));
    // A hidden button cannot be pressed by its key either.
    h.reload->gameObject().setActive(false);
    h.key(Key::R, true);
    h.key(Key::R, false);
    EXPECT_TRUE(h.takeEvents().empty());
}

TEST(DesktopControls, TheBindingsAreATable) {
    DesktopHud h;
    // Assigning the table replaces all the bindings, so Space no longer reaches Jump while K now
    // does.
    h.desktop.bindings = {{"K", DesktopAction::Button, "Jump"}, {"I", DesktopAction::StickUp, ""}};
    h.key(Key::Space, true);
    h.key(Key::Space, false);
    EXPECT_TRUE(h.takeEvents().empty());
    h.key(Key::K, true);
    h.key(Key::K, false);
    EXPECT_EQ(h.takeEvents(), (Ev{"Jump down", "Jump up"}));
    h.key(Key::I, true, 3);
    EXPECT_NEAR(h.axis("VerticalLeft"), 1.f, 1e-3f);
}

TEST(DesktopControls, TheMouseIsAFingerAndTheRightButtonLooks) {
    DesktopHud h;
    // An ordinary button clicks under the left button.
    GameObject& pause = h.box("PauseButton", h.canvasObj, {80, 80}, {0, 300});
    int clicks = 0;
    pause.addComponent<Button>().onClick.addListener([&] { ++clicks; });
    // The button sits 300 units above the canvas centre, so at 1280x720 its screen point is (640,
    // 360 - 300) = (640, 60).
    h.mouseTo({640, 60});
    h.mouseButton(MouseButton::Left, true);
    h.mouseButton(MouseButton::Left, false);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(h.ui->events().isPointerDown(EventSystem::kMousePointerId), false);  // only the virtual finger

    // A left drag on the joystick moves.
    h.mouseTo(TouchHud::kStick);
    h.mouseButton(MouseButton::Left, true);
    // The joystick is 200 units wide, so 100 pixels from its centre is the rim and reads as full
    // deflection. The extra step lets the finger catch up with the mouse.
    h.mouseTo(TouchHud::kStick + Vec2(100, 0));
    h.step();
    EXPECT_NEAR(h.axis("HorizontalLeft"), 1.f, 1e-3f);
    h.mouseButton(MouseButton::Left, false);
    EXPECT_EQ(h.takeEvents(), (Ev{"stick touch", "move start", "move end", "stick end"}));

    // Holding the right button looks, whatever is under the mouse.
    h.pad->horizontalAxis.speed = 10;
    // This point is in the left half of the screen, outside the look pad, yet the right button
    // must still start a look.
    h.mouseTo({100, 100});
    h.mouseButton(MouseButton::Right, true);
    EXPECT_EQ(h.takeEvents(), Ev{"look start"});
    EXPECT_TRUE(h.pad->isTouched());
    h.in.queueMouseMove({125, 100});
    h.step();
    EXPECT_EQ(h.axis("LOOKPAD_H"), 0.f);  // the finger follows one frame later
    h.step();
    EXPECT_NEAR(h.axis("LOOKPAD_H"), 25.f, 1e-3f);
    h.step();
    // The look axis holds one frame's movement, so it drops back to zero while the button is still
    // held and the mouse rests.
    EXPECT_EQ(h.axis("LOOKPAD_H"), 0.f);
    h.mouseButton(MouseButton::Right, false);
    EXPECT_EQ(h.takeEvents(), Ev{"look stop"});
}

TEST(DesktopControls, PlayModeCapturesTheMouseAndTheLeftButtonFires) {
    DesktopHud h;
    EXPECT_FALSE(h.desktop.mouseCaptured());
    h.key(Key::Tab, true);
    h.key(Key::Tab, false);
    // Capture outlasts the key: Tab is already up again here. The look finger goes down with it,
    // without a mouse button.
    EXPECT_TRUE(h.desktop.mouseCaptured());
    EXPECT_EQ(h.takeEvents(), Ev{"look start"});
    // A captured mouse is driven by relative motion rather than a position, and a motion to the
    // left must give a negative look value.
    h.in.queueMouseMotion({-40, 0});
    h.step(2);
    EXPECT_LT(h.axis("LOOKPAD_H"), 0.f);

    h.mouseButton(MouseButton::Left, true);
    EXPECT_TRUE(h.fire->isPressed());
    h.mouseButton(MouseButton::Left, false);
    EXPECT_EQ(h.takeEvents(), (Ev{"Fire down", "Fire up"}));
    // Look and fire are two fingers, as on the phone.
    h.in.queueMouseButton(MouseButton::Left, true);
    h.step(2);
    EXPECT_EQ(h.in.touchCount(), 2);
    h.in.queueMouseButton(MouseButton::Left, false);
    h.step(2);
    // Drops the second Fire press and release from the log, so that the check after Escape sees
    // only the look ending.
    h.takeEvents();

    // Escape, the back key, lets the mouse go.
    h.key(Key::Escape, true);
    h.key(Key::Escape, false);
    EXPECT_FALSE(h.desktop.mouseCaptured());
    EXPECT_EQ(h.takeEvents(), Ev{"look stop"});
    EXPECT_EQ(h.in.touchCount(), 0);
}

TEST(DesktopControls, TurningThemOffLiftsEveryFinger) {
    DesktopHud h;
    h.key(Key::W, true, 3);
    h.key(Key::R, true);
    // One finger holds the joystick for W and the other holds Reload for R.
    EXPECT_EQ(h.desktop.activeFingers(), 2);
    h.desktop.setEnabled(false);
    // No key is released here: disabling alone must lift both fingers, and the frames let the
    // queued lifts reach the controls.
    h.step(2);
    EXPECT_EQ(h.in.touchCount(), 0);
    EXPECT_FALSE(h.reload->isPressed());
    EXPECT_EQ(h.axis("VerticalLeft"), 0.f);
    // The plain mouse pointer is back.
    EXPECT_TRUE(h.ui->events().mousePointer);
}
