/*
 * Loads UI scenes from JSON text and checks what ends up on the objects. The first test sends a
 * whole HUD through the component registry and the scene manager, compares the loaded fields and
 * the references between objects, then sends touches through the same world to show that the
 * loaded controls respond. The second test feeds in two bad values and expects the load to fail
 * and the log to name both. Component types are registered before each load, because the scene
 * refers to them by name.
 */
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;

namespace {

// The expected numbers below are worked out from this layout on UiWorld's default 1280x720 screen,
// so moving or resizing an element here means recomputing them. FreeLookTouchpad is stretched over
// the right half of the screen, and PauseButton and FireButton sit inside that area later in the
// child list. The touches at the end of the test must therefore reach the buttons and not the pad.
const char* kHud = R"({"name": "Hud", "objects": [
  {"name": "GameplayCanvas", "components": [{"component": "RectTransform"},
                                            {"component": "Canvas", "matchWidthOrHeight": 1, "sortOrder": 2}],
   "children": [
    {"name": "txtmissionNumber", "position": [0, -40, 0],
     "components": [{"component": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "sizeDelta": [300, 60]},
                    {"component": "Text", "text": "Level <b>3</b>", "fontSize": 32, "alignment": "MiddleCenter",
                     "color": "#ffcc00", "horizontalOverflow": "Overflow"}]},
    {"name": "progressBar",
     "components": [{"component": "RectTransform", "sizeDelta": [200, 20]},
                    {"component": "Image", "type": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
    {"name": "zoomSlider", "position": [0, -200, 0],
     "components": [{"component": "RectTransform", "sizeDelta": [400, 40]}, {"component": "Image"},
                    {"component": "Slider", "minValue": 10, "maxValue": 60, "value": 60,
                     "fillRect": "Fill Area/Fill", "handleRect": "Handle Area/Handle", "direction": "LeftToRight"}],
     "children": [
       {"name": "Fill Area", "components": [{"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "Fill", "components": [{"component": "RectTransform"}, {"component": "Image"}]}]},
       {"name": "Handle Area", "components": [{"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
        "children": [{"name": "Handle", "components": [{"component": "RectTransform", "sizeDelta": [20, 0]}, {"component": "Image"}]}]}]},
    {"name": "Joystick", "position": [200, 200, 0],
     "components": [{"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200]},
                    {"component": "Image"},
                    {"component": "TouchJoystick", "deadZone": 0.2, "knob": "Knob",
                     "horizontalAxis": {"name": "HorizontalLeft", "speed": 1},
                     "verticalAxis": {"name": "VerticalLeft", "speed": 1, "inverted": false}}],
     "children": [{"name": "Knob", "components": [{"component": "RectTransform", "sizeDelta": [60, 60]}]}]},
    {"name": "FreeLookTouchpad",
     "components": [{"component": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"component": "Image", "color": [1, 1, 1, 0]},
                    {"component": "TouchPad", "horizontalAxis": {"name": "LOOKPAD_H", "speed": 10},
                     "verticalAxis": {"name": "LOOKPAD_V", "speed": 10}}]},
    {"name": "PauseButton", "position": [-60, -60, 0],
     "components": [{"component": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [80, 80]},
                    {"component": "Image", "color": [1, 1, 1, 0.8]}, {"component": "Button", "interactable": true}]},
    {"name": "FireButton", "position": [-150, 150, 0],
     "components": [{"component": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [120, 120]},
                    {"component": "Image"}, {"component": "TouchButton", "controlName": "Fire"}]},
    {"name": "HealthBar",
     "components": [{"component": "RectTransform", "sizeDelta": [300, 20]},
                    {"component": "Scrollbar", "size": 0.75, "handleRect": "Handle"}],
     "children": [{"name": "Handle", "components": [{"component": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]},
    {"name": "Map", "components": [{"component": "RectTransform", "sizeDelta": [300, 300]}, {"component": "RectMask"},
                                   {"component": "ScrollRect", "content": "Content", "horizontal": false,
                                    "movementType": "Clamped"}],
     "children": [{"name": "Content", "components": [{"component": "RectTransform"}]}]},
    {"name": "Fader", "components": [{"component": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": false}]}
  ]}]})";

}  // namespace

TEST(UiSceneFiles, EveryUiAndTouchComponentLoadsFromAScene) {
    uitest::UiWorld u;
    registerUiComponents(u.world.registry());
    registerTouchComponents(u.world.registry());
    // ASSERT stops the test here on a failed load, since the lookups below dereference their
    // results directly.
    ASSERT_TRUE(u.world.scenes().loadSceneFromText("Hud", kHud));
    // A load can succeed and still log complaints, so any line that isn't Info counts as a
    // failure. ADD_FAILURE doesn't end the test, so one run shows every such line.
    for (auto& line : u.world.log().lines())
        if (line.level != LogLevel::Info) ADD_FAILURE() << line.text;
    u.step();

    Text* text = u.world.find("txtmissionNumber")->getComponent<Text>();
    EXPECT_EQ(text->plainText(), "Level 3");
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    // #ffcc00 has no alpha part and loads as opaque; cc is 204, and 204 / 255 = 0.8.
    EXPECT_EQ(text->color(), Color(1, 0.8f, 0, 1));
    // Comes from "horizontalOverflow": "Overflow" in the scene, which turns wrapping off.
    EXPECT_FALSE(text->wordWrap());
    // World y grows upwards: the anchor is the top edge at 720, the position lowers the centre to
    // 680, and half of the 60 height puts the top at 710.
    EXPECT_EQ(uitest::UiWorld::rt(*u.world.find("txtmissionNumber")).worldRect().max.y, 720 - 40 + 30);

    auto* bar = u.world.find("progressBar")->getComponent<UiImage>();
    EXPECT_EQ(bar->type, UiImage::Type::Filled);
    EXPECT_EQ(bar->fillAmount, 0.5f);

    auto* slider = u.world.find("zoomSlider")->getComponent<Slider>();
    EXPECT_EQ(slider->value(), 60.f);
    // The scene gives "Fill Area/Fill" relative to the slider's own object, while find() is given
    // the path from the canvas down.
    EXPECT_EQ(slider->fillRect,
              u.world.find("GameplayCanvas/zoomSlider/Fill Area/Fill")->getComponent<RectTransform>());
    ASSERT_NE(slider->handleRect, nullptr);
    // The slider is 400 wide and centred at 640, so it spans 440 to 840. A value of 60 is the
    // maximum, which puts the handle's centre on the right end.
    EXPECT_NEAR(slider->handleRect->worldRect().center().x, 840.f, 1e-3f);

    auto* stick = u.world.find("Joystick")->getComponent<TouchJoystick>();
    EXPECT_EQ(stick->deadZone, 0.2f);
    EXPECT_EQ(stick->knob, u.world.find("Knob")->getComponent<RectTransform>());
    auto& controls = touchControls(u.world);
    EXPECT_EQ(controls.joystick(), stick);
    // Axes are looked up by the name in the scene. The joystick's axes have speed 1, so 10 can
    // only have come from the touch pad.
    EXPECT_EQ(controls.axisSpeed("LOOKPAD_V"), 10.f);
    // "Fire" is the controlName; the object itself is called FireButton.
    EXPECT_NE(controls.button("Fire"), nullptr);
    EXPECT_EQ(u.world.find("HealthBar")->getComponent<Scrollbar>()->size(), 0.75f);
    // A size of 0.75 on a 300 wide bar gives 225. The path is needed because the slider has a
    // child named Handle too.
    EXPECT_EQ(uitest::UiWorld::rt(*u.world.find("GameplayCanvas/HealthBar/Handle")).worldRect().width(),
              225.f);
    EXPECT_FALSE(u.world.find("Map")->getComponent<ScrollRect>()->horizontal);

    // And it works: the pause button clicks, the fire button presses.
    int clicks = 0;
    u.world.find("PauseButton")->getComponent<Button>()->onClick.addListener([&] { ++clicks; });
    // Touch y is measured down from the top, unlike world y. The button's centre is 60 in from the
    // top right corner, so x is 1280 - 60 = 1220 and y is 60.
    u.tap(0, {1220, 60});
    EXPECT_EQ(clicks, 1);
    bool fired = false;
    controls.button("Fire")->onPressStart.addListener([&] { fired = true; });
    // The centre is 150 in from the bottom right corner: 1280 - 150 = 1130 and 720 - 150 = 570.
    // The finger is never lifted, so the event has to come from the press alone.
    u.touchDown(1, {1130, 570});
    EXPECT_TRUE(fired);
}

TEST(UiSceneFiles, BadUiFieldsAreReportedWithTheirObject) {
    uitest::UiWorld u;
    registerUiComponents(u.world.registry());
    EXPECT_FALSE(u.world.scenes().loadSceneFromText(
        "Bad",
        R"({"objects": [{"name": "Label", "components": [{"component": "Text", "alignment": "Sideways"}]},
                              {"name": "Pic", "components": [{"component": "Image", "sprite": "sprites/none.png"}]}]})"));
    // The two mistakes sit in separate objects, so finding both values in the log shows that
    // loading carries on past the first error.
    EXPECT_TRUE(u.world.log().contains("Sideways"));
    EXPECT_TRUE(u.world.log().contains("sprites/none.png"));
}
