#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using uitest::UiWorld;

namespace {

struct ButtonWorld : UiWorld {
    GameObject& canvasObj = canvas();
    GameObject& buttonObj = box("Button", canvasObj, {200, 100});
    Button& button = buttonObj.addComponent<Button>();
    int clicks = 0;
    ButtonWorld() {
        button.onClick.addListener([this] { ++clicks; });
    }
};

}  // namespace

TEST(UiButton, ClicksOnReleaseInsideOnly) {
    ButtonWorld u;
    u.touchDown(0, {640, 360});
    EXPECT_EQ(u.clicks, 0);  // nothing on the way down
    EXPECT_TRUE(u.button.isPressed());
    u.touchUp(0, {650, 370});
    EXPECT_EQ(u.clicks, 1);
    EXPECT_FALSE(u.button.isPressed());

    // Released outside: no click.
    u.touchDown(0, {640, 360});
    u.touchMove(0, {900, 360});
    u.touchUp(0, {900, 360});
    EXPECT_EQ(u.clicks, 1);

    // Pressed outside and released inside: no click either.
    u.touchDown(0, {900, 360});
    u.touchUp(0, {640, 360});
    EXPECT_EQ(u.clicks, 1);

    // A tap that begins and ends within one frame still clicks.
    u.world.input().queueTouch(3, TouchPhase::Began, {640, 360});
    u.world.input().queueTouch(3, TouchPhase::Ended, {640, 360});
    u.step(2);
    EXPECT_EQ(u.clicks, 2);

    // The mouse's left button is a pointer too.
    u.world.input().queueMouseMove({640, 360});
    u.world.input().queueMouseButton(MouseButton::Left, true);
    u.step();
    u.world.input().queueMouseButton(MouseButton::Left, false);
    u.step();
    EXPECT_EQ(u.clicks, 3);
}

TEST(UiButton, NotInteractableOrLockedByAGroupDoesNothing) {
    ButtonWorld u;
    u.button.setInteractable(false);
    u.tap(0, {640, 360});
    EXPECT_EQ(u.clicks, 0);
    u.button.click();
    EXPECT_EQ(u.clicks, 0);
    u.step();
    EXPECT_EQ(u.buttonObj.getComponent<UiImage>()->tint(), u.button.disabledColor);

    u.button.setInteractable(true);
    auto& group = u.canvasObj.addComponent<CanvasGroup>();
    group.interactable = false;
    u.tap(0, {640, 360});
    EXPECT_EQ(u.clicks, 0);
    group.interactable = true;
    u.tap(0, {640, 360});
    EXPECT_EQ(u.clicks, 1);
}

TEST(UiButton, PressedLookTintsTheTargetGraphicOnly) {
    ButtonWorld u;
    UiImage& img = *u.buttonObj.getComponent<UiImage>();
    img.setColor({1, 0, 0, 1});
    u.touchDown(0, {640, 360});
    EXPECT_EQ(img.tint(), u.button.pressedColor);
    EXPECT_EQ(img.color(), Color(1, 0, 0, 1));  // colour tweens keep their own value
    u.touchUp(0, {640, 360});
    u.step();
    EXPECT_EQ(img.tint(), u.button.normalColor);
}

TEST(UiButton, ListenersCanBeRemovedAndMayChangeTheListWhileRunning) {
    ButtonWorld u;
    int other = 0;
    auto id = u.button.onClick.addListener([&] {
        ++other;
        u.button.onClick.addListener([&] { other += 100; });  // joins from the next click
    });
    u.button.click();
    EXPECT_EQ(other, 1);
    u.button.onClick.removeListener(id);
    u.button.click();
    EXPECT_EQ(other, 101);
    u.button.onClick.removeAll();
    u.button.click();
    EXPECT_EQ(other, 101);
    EXPECT_EQ(u.clicks, 2);
}

TEST(UiButton, TwoFingersPressTwoButtonsAtOnce) {
    UiWorld u;
    GameObject& c = u.canvas();
    auto& left = u.box("Left", c, {100, 100}, {-300, 0}).addComponent<Button>();
    auto& right = u.box("Right", c, {100, 100}, {300, 0}).addComponent<Button>();
    int l = 0, r = 0;
    left.onClick.addListener([&] { ++l; });
    right.onClick.addListener([&] { ++r; });
    u.touchDown(1, {340, 360});
    u.touchDown(2, {940, 360});
    EXPECT_TRUE(left.isPressed());
    EXPECT_TRUE(right.isPressed());
    u.touchUp(2, {940, 360});
    EXPECT_EQ(r, 1);
    EXPECT_EQ(l, 0);
    EXPECT_TRUE(left.isPressed());
    u.touchUp(1, {340, 360});
    EXPECT_EQ(l, 1);
}

namespace {

// A horizontal slider 400 wide centred on the screen (x 440..840), with a fill and a handle.
struct SliderWorld : UiWorld {
    GameObject& canvasObj = canvas();
    GameObject& sliderObj = box("Zoom", canvasObj, {400, 40});
    Slider& slider = sliderObj.addComponent<Slider>();
    GameObject& fillArea = rect("Fill Area", sliderObj, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
    GameObject& fill = rect("Fill", fillArea, Vec2(0), Vec2(0, 1), Vec2(0.5f), Vec2(0));
    GameObject& handleArea = rect("Handle Area", sliderObj, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
    GameObject& handle = rect("Handle", handleArea, Vec2(0), Vec2(0, 1), Vec2(0.5f), {20, 0});
    std::vector<float> changes;
    SliderWorld() {
        fill.addComponent<UiImage>();
        handle.addComponent<UiImage>();
        slider.fillRect = &rt(fill);
        slider.handleRect = &rt(handle);
        slider.minValue = 10;
        slider.maxValue = 60;
        slider.setValueWithoutNotify(60);
        slider.onValueChanged.addListener([this](float v) { changes.push_back(v); });
        step();
    }
};

}  // namespace

TEST(UiSlider, DraggingSetsTheValueAndNotifiesOnChange) {
    SliderWorld u;
    // Press at a quarter: the value jumps there.
    u.touchDown(0, {540, 360});
    ASSERT_EQ(u.changes.size(), 1u);
    EXPECT_NEAR(u.changes[0], 22.5f, 1e-3f);
    u.touchMove(0, {740, 370});  // three quarters; vertical wobble does not matter
    EXPECT_NEAR(u.slider.value(), 47.5f, 1e-3f);
    u.touchMove(0, {2000, 360});  // past the end: clamped
    EXPECT_EQ(u.slider.value(), 60.f);
    u.touchMove(0, {2100, 360});  // still the end: no new event
    size_t n = u.changes.size();
    u.touchUp(0, {2100, 360});
    EXPECT_EQ(u.changes.size(), n);
    EXPECT_EQ(u.changes.back(), 60.f);

    // The fill and handle follow the value.
    u.slider.setValueWithoutNotify(35);
    u.step();
    EXPECT_EQ(u.changes.size(), n);
    EXPECT_NEAR(UiWorld::rt(u.fill).worldRect().max.x, 640.f, 1e-3f);
    EXPECT_NEAR(UiWorld::rt(u.handle).worldRect().center().x, 640.f, 1e-3f);
}

TEST(UiSlider, ValueIsClampedAndRoundedAndFollowsRangeChanges) {
    SliderWorld u;
    u.slider.setValue(1000);
    EXPECT_EQ(u.slider.value(), 60.f);
    EXPECT_TRUE(u.changes.empty());  // it was already at the maximum
    u.slider.setValue(-5);
    EXPECT_EQ(u.slider.value(), 10.f);
    u.slider.wholeNumbers = true;
    u.slider.setValue(33.6f);
    EXPECT_EQ(u.slider.value(), 34.f);
    // Narrowing the range moves the value inside it and says so.
    u.changes.clear();
    u.slider.setMaxValue(20);
    EXPECT_EQ(u.slider.value(), 20.f);
    EXPECT_EQ(u.changes, std::vector<float>{20.f});
    u.slider.setMinValue(20);
    EXPECT_EQ(u.slider.normalizedValue(), 0.f);  // empty range
    EXPECT_EQ(u.changes.size(), 1u);
}

TEST(UiSlider, ReversedAndVerticalDirections) {
    SliderWorld u;
    u.slider.direction = Slider::Direction::RightToLeft;
    u.tap(0, {540, 360});  // a quarter from the left is three quarters from the right
    EXPECT_NEAR(u.slider.normalizedValue(), 0.75f, 1e-4f);
    u.step();
    EXPECT_NEAR(UiWorld::rt(u.fill).worldRect().min.x, 540.f, 1e-3f);
}

TEST(UiScrollbar, HandleSizeAndValuePlaceTheHandle) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& bar = u.box("Health", c, {300, 20});
    auto& sb = bar.addComponent<Scrollbar>();
    GameObject& area = u.rect("Sliding Area", bar, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
    GameObject& handle = u.rect("Handle", area, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
    handle.addComponent<UiImage>();
    sb.handleRect = &UiWorld::rt(handle);
    sb.setSize(0.25f);
    EXPECT_NEAR(UiWorld::rt(handle).worldRect().width(), 75.f, 1e-3f);
    sb.setSize(1.7f);  // health above the maximum: a full bar
    EXPECT_NEAR(UiWorld::rt(handle).worldRect().width(), 300.f, 1e-3f);
    sb.setSize(-0.3f);
    EXPECT_NEAR(UiWorld::rt(handle).worldRect().width(), 0.f, 1e-3f);

    // Dragging the handle moves the value, keeping the grip point under the finger.
    sb.setSize(0.5f);
    sb.setValue(0);
    std::vector<float> seen;
    sb.onValueChanged.addListener([&](float v) { seen.push_back(v); });
    u.drag(0, {540, 360}, {615, 360});  // grabbed a quarter in, moved a quarter of the track
    EXPECT_NEAR(sb.value(), 0.5f, 1e-3f);
    EXPECT_FALSE(seen.empty());
}

namespace {

// A 300x300 viewport in the screen's centre (x 490..790, y 210..510) holding a
// 300x900 column of three 300x300 items, top-aligned.
struct ScrollWorld : UiWorld {
    GameObject& canvasObj = canvas();
    GameObject& view = box("MapScroll", canvasObj, {300, 300});
    ScrollRect& scroll = view.addComponent<ScrollRect>();
    GameObject& content = rect("Content", view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 900});
    Button* itemButton = nullptr;
    int clicks = 0;
    ScrollWorld() {
        scroll.content = &rt(content);
        scroll.horizontal = false;
        scroll.inertia = false;
        for (int i = 0; i < 3; ++i) {
            GameObject& item = rect("Item" + std::to_string(i), content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 300},
                                    {0, -300.f * i});
            item.addComponent<UiImage>();
            if (i == 0) itemButton = &item.addComponent<Button>();
        }
        itemButton->onClick.addListener([this] { ++clicks; });
        step();
    }
    float contentY() { return rt(content).anchoredPosition().y; }
};

}  // namespace

TEST(UiScrollRect, DragMovesTheContentAndStopsAtTheEnds) {
    ScrollWorld u;
    u.scroll.movementType = ScrollRect::MovementType::Clamped;
    EXPECT_NEAR(u.scroll.verticalNormalizedPosition(), 1.f, 1e-4f);  // at the top
    // Drag up by 200 px: the content follows the finger.
    u.drag(0, {640, 450}, {640, 250});
    EXPECT_NEAR(u.contentY(), 200.f, 1e-3f);
    EXPECT_NEAR(u.scroll.verticalNormalizedPosition(), 1.f - 200.f / 600.f, 1e-4f);
    // Far past the bottom: clamped to the last screenful.
    u.drag(0, {640, 500}, {640, -900});
    EXPECT_NEAR(u.contentY(), 600.f, 1e-3f);
    EXPECT_NEAR(u.scroll.verticalNormalizedPosition(), 0.f, 1e-4f);
    // Horizontal is off: sideways drags leave x alone.
    u.drag(0, {600, 300}, {760, 300});
    EXPECT_EQ(UiWorld::rt(u.content).anchoredPosition().x, 0.f);
    // Setting the position from code.
    u.scroll.setVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(u.contentY(), 300.f, 1e-3f);
}

TEST(UiScrollRect, ElasticOvershootSpringsBack) {
    ScrollWorld u;
    u.scroll.movementType = ScrollRect::MovementType::Elastic;
    u.touchDown(0, {640, 250});
    for (int i = 1; i <= 4; ++i) u.touchMove(0, {640, 250.f + 50.f * i});  // pull down past the top
    float stretched = u.contentY();
    EXPECT_LT(stretched, 0.f);
    EXPECT_GT(stretched, -200.f);  // resists: less than the finger's 200
    u.touchUp(0, {640, 450});
    u.step(60);
    EXPECT_NEAR(u.contentY(), 0.f, 0.5f);
}

TEST(UiScrollRect, InertiaGlidesAndSlowsDown) {
    ScrollWorld u;
    u.scroll.inertia = true;
    u.scroll.movementType = ScrollRect::MovementType::Clamped;
    u.touchDown(0, {640, 450});
    for (int i = 1; i <= 5; ++i) u.touchMove(0, {640, 450.f - 20.f * i});
    u.touchUp(0, {640, 350});
    float atRelease = u.contentY();
    u.step(5);
    float later = u.contentY();
    EXPECT_GT(later, atRelease);
    u.step(300);
    float settled = u.contentY();
    u.step(10);
    EXPECT_EQ(u.contentY(), settled);
    EXPECT_LE(settled, 600.f + 1e-3f);
}

TEST(UiScrollRect, ADragThatStartsOnAButtonScrollsInsteadOfClicking) {
    ScrollWorld u;
    u.tap(0, {640, 300});
    EXPECT_EQ(u.clicks, 1);
    u.drag(0, {640, 300}, {640, 200});
    EXPECT_EQ(u.clicks, 1);
    EXPECT_NEAR(u.contentY(), 100.f, 1e-3f);
    EXPECT_FALSE(u.itemButton->isPressed());
    // A wiggle under the drag threshold is still a tap.
    u.touchDown(0, {640, 300});
    u.touchMove(0, {643, 304});
    u.touchUp(0, {643, 304});
    EXPECT_EQ(u.clicks, 2);
}

TEST(UiScrollRect, WheelScrollsWhereTheMouseIs) {
    ScrollWorld u;
    u.scroll.movementType = ScrollRect::MovementType::Clamped;
    u.world.input().queueMouseMove({640, 360});
    u.world.input().queueWheel(-3);
    u.step();
    EXPECT_NEAR(u.contentY(), 60.f, 1e-3f);
    u.world.input().queueMouseMove({100, 100});  // outside: nothing
    u.world.input().queueWheel(-3);
    u.step();
    EXPECT_NEAR(u.contentY(), 60.f, 1e-3f);
}

TEST(UiEvents, ElementsHiddenWhilePressedGetNoClickAndPointersEndCleanly) {
    ButtonWorld u;
    u.touchDown(0, {640, 360});
    u.buttonObj.setActive(false);
    u.step();
    u.touchUp(0, {640, 360});
    EXPECT_EQ(u.clicks, 0);
    u.buttonObj.setActive(true);
    EXPECT_FALSE(u.button.isPressed());
    // A finger that disappears without an end is cancelled.
    u.touchDown(4, {640, 360});
    EXPECT_TRUE(u.ui->events().isPointerDown(4));
    u.world.input().queueTouch(4, TouchPhase::Canceled, {640, 360});
    u.step();
    EXPECT_FALSE(u.ui->events().isPointerDown(4));
    EXPECT_EQ(u.clicks, 0);
    EXPECT_FALSE(u.button.isPressed());
}
