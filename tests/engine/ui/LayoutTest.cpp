/*
 * Checks where anchors, pivots, offsets, scale and rotation place an element, in canvas units with
 * y up and in window pixels with y down. The default window and the canvas reference layout are
 * both 1280 x 720, so the two spaces differ only by the flip of y until a test picks another
 * window size. Rects are read straight after a change, without a layout step in between. Only the
 * tween test runs frames, because its element moves over time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tween.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// Compares edges with a tolerance because the positions pass through several float transforms.
// Callers widen it where a window scale multiplies the error.
void expectRect(const Rect& r, Vec2 min, Vec2 max, float tol = 1e-3f) {
    EXPECT_NEAR(r.min.x, min.x, tol);
    EXPECT_NEAR(r.min.y, min.y, tol);
    EXPECT_NEAR(r.max.x, max.x, tol);
    EXPECT_NEAR(r.max.y, max.y, tol);
}

}  // namespace

// For the first element the canvas centre (640, 360) plus (100, 200) puts the pivot at (740, 560),
// and half the size on each side gives 640..840 by 510..610. On screen y is counted from the top,
// so 720 - 610 = 110 becomes the upper edge.
TEST(UiLayout, AnchorsPivotAndPositionGiveCanvasAndScreenRects) {
    UiWorld u;
    GameObject& c = u.canvas();
    // Centre anchors: the anchored position is the pivot's offset from the parent's centre.
    GameObject& centred = u.rect("Centred", c, Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), {200, 100}, {100, 200});
    expectRect(UiWorld::rt(centred).worldRect(), {640, 510}, {840, 610});
    // Screen rects are window pixels with y down.
    expectRect(UiWorld::rt(centred).screenRect(), {640, 110}, {840, 210});

    // Anchored to the top-right corner with a bottom-left pivot.
    GameObject& corner = u.rect("Corner", c, Vec2(1), Vec2(1), Vec2(0), {50, 50}, {-100, -50});
    expectRect(UiWorld::rt(corner).worldRect(), {1180, 670}, {1230, 720});

    // Stretched anchors: the size delta is what the rect adds to the parent's size.
    GameObject& stretch = u.rect("Stretch", c, Vec2(0), Vec2(1), Vec2(0.5f), {-20, -40});
    // The size is 1280 - 20 = 1260 by 720 - 40 = 680. The local rect is measured from the pivot,
    // here the middle, so it runs from minus half to plus half.
    expectRect(UiWorld::rt(stretch).rect(), {-630, -340}, {630, 340});
    // The minimum offset counts from the lower left anchor and the maximum from the upper right
    // one, hence 1280 - 30 = 1250 and 720 - 40 = 680. Setting the second must leave the first
    // alone.
    UiWorld::rt(stretch).setOffsetMin({10, 20});
    UiWorld::rt(stretch).setOffsetMax({-30, -40});
    expectRect(UiWorld::rt(stretch).worldRect(), {10, 20}, {1250, 680});
    EXPECT_NEAR(UiWorld::rt(stretch).offsetMin().x, 10.f, 1e-4f);
    EXPECT_NEAR(UiWorld::rt(stretch).offsetMax().y, -40.f, 1e-4f);

    // A child anchored to its parent's right edge follows the parent.
    GameObject& panel = u.rect("Panel", c, Vec2(0), Vec2(0), Vec2(0), {400, 300}, {100, 50});
    GameObject& tab = u.rect("Tab", panel, {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {30, 60});
    // The panel's right edge is at 100 + 400 = 500 and its middle at 50 + 150 = 200. The tab's
    // pivot sits on its own left edge at half height, so it extends right from 500 and 30 up and
    // down from 200.
    expectRect(UiWorld::rt(tab).worldRect(), {500, 170}, {530, 230});
}

// Both names refer to one position, so moving the transform moves the element. With centre
// anchors, x -850 puts the centre at 640 - 850 = -210, and the z of 5 does not affect the rect.
TEST(UiLayout, AnchoredPositionIsTheTransformsLocalPosition) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& b = u.box("B", c, {100, 100});
    b.transform().setLocalPosition({-850, 0, 5});
    EXPECT_EQ(UiWorld::rt(b).anchoredPosition(), Vec2(-850, 0));
    expectRect(UiWorld::rt(b).worldRect(), {-260, 310}, {-160, 410});
    // A tween on localPosition slides the element.
    tween::moveLocalX(b, 10.f, 0.3f);
    u.step(30);
    // The tween ends at 10 units right of the canvas centre, 640 + 10. The 30 steps have to cover
    // its 0.3 seconds.
    EXPECT_NEAR(UiWorld::rt(b).worldRect().center().x, 650.f, 1e-3f);
}

// The parent has its lower left corner at the canvas origin, so world coordinates can be compared
// directly with distances inside the parent. Right with inset 7 and size 60 gives 333..393, and
// Top with inset 240 and size 40 gives 20..60.
TEST(UiLayout, InsetAndSizeFromParentEdge) {
    struct Case {
        RectTransform::Edge edge;
        float inset, size;
        Vec2 pivot;
        // The element's edges along the axis, in the parent's space (0 = parent's left/bottom).
        float lo, hi;
    };
    // Parent: 400 x 300.
    const Case cases[] = {
        {RectTransform::Edge::Right, 7, 60, {0.5f, 0.5f}, 400 - 7 - 60, 400 - 7},
        {RectTransform::Edge::Right, -80, 60, {0.5f, 0.5f}, 400 + 80 - 60, 400 + 80},  // outside the parent
        {RectTransform::Edge::Right, 7, 60, {0, 1}, 400 - 7 - 60, 400 - 7},  // pivot does not matter
        {RectTransform::Edge::Left, 12, 50, {1, 0}, 12, 62},
        {RectTransform::Edge::Top, 240, 40, {0.5f, 0.5f}, 300 - 240 - 40, 300 - 240},
        {RectTransform::Edge::Top, 240, 40, {0.2f, 0.9f}, 300 - 240 - 40, 300 - 240},
        {RectTransform::Edge::Bottom, 5, 30, {0.5f, 0.5f}, 5, 35},
    };
    for (const Case& k : cases) {
        UiWorld u;
        GameObject& c = u.canvas();
        GameObject& parent = u.rect("Parent", c, Vec2(0), Vec2(0), Vec2(0), {400, 300});
        // Starts with stretched anchors and an odd size and position, so that leftovers along the
        // chosen axis would show up in the result.
        GameObject& e = u.rect("E", parent, Vec2(0.3f), Vec2(0.6f), k.pivot, {17, 23}, {33, 44});
        UiWorld::rt(e).setInsetAndSizeFromParentEdge(k.edge, k.inset, k.size);
        Rect r = UiWorld::rt(e).worldRect();
        // Only the axis the edge belongs to is compared.
        bool vertical = k.edge == RectTransform::Edge::Top || k.edge == RectTransform::Edge::Bottom;
        SCOPED_TRACE(testing::Message() << "edge " << int(k.edge) << " inset " << k.inset);
        EXPECT_NEAR(vertical ? r.min.y : r.min.x, k.lo, 1e-3f);
        EXPECT_NEAR(vertical ? r.max.y : r.max.x, k.hi, 1e-3f);
    }
}

TEST(UiLayout, InsetsKeepingTheCurrentSizeSlideTheButtonInAndOut) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& button = u.box("BuyBullets", c, {90, 70});
    auto& rt = UiWorld::rt(button);
    // Each call sets one axis. The current width and height are passed back in, so the size must
    // survive repeated calls, and the first call must not disturb the height that the second one
    // reads.
    auto place = [&](float right) {
        rt.setInsetAndSizeFromParentEdge(RectTransform::Edge::Right, right, rt.rect().width());
        rt.setInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 240, rt.rect().height());
    };
    place(7);
    expectRect(rt.worldRect(), {1280 - 7 - 90, 720 - 240 - 70}, {1280 - 7, 720 - 240});
    place(-80);
    // With an inset of -80 the button spans 1270..1360, which leaves 10 of its 90 units inside the
    // 1280 wide canvas.
    EXPECT_NEAR(rt.worldRect().min.x, 1280 + 80 - 90, 1e-3f);
    EXPECT_NEAR(rt.screenRect().max.x, 1360.f, 1e-3f);  // mostly past the screen's edge
    place(7);
    EXPECT_NEAR(rt.worldRect().max.x, 1273.f, 1e-3f);  // back, same size
    EXPECT_NEAR(rt.rect().width(), 90.f, 1e-4f);
}

// A 2400 x 1080 window is 1.875 times the reference width and 1.5 times its height. Match 0 takes
// the width ratio, 1 takes the height ratio, and 0.5 their geometric mean, about 1.677.
TEST(UiLayout, CanvasScalesTheReferenceLayoutToTheWindow) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.f},    {{1920, 1080}, 0.5f, 1.5f},
        {{640, 360}, 0.5f, 0.5f},    {{2400, 1080}, 0.5f, std::sqrt(1.875f * 1.5f)},
        {{2400, 1080}, 0.f, 1.875f}, {{2400, 1080}, 1.f, 1.5f},
    };
    for (const Case& k : cases) {
        UiWorld u(k.screen);
        GameObject& c = u.canvas();
        // Set before anything is measured, since the scale depends on it.
        c.getComponent<Canvas>()->matchWidthOrHeight = k.match;
        SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y << " match " << k.match);
        EXPECT_NEAR(c.getComponent<Canvas>()->effectiveScale(), k.scale, 1e-4f);
        // A top-right button 7 units in and 240 down lands where the scale puts it in pixels.
        GameObject& b = u.rect("B", c, Vec2(1), Vec2(1), Vec2(1), {90, 70}, {-7, -240});
        Rect s = UiWorld::rt(b).screenRect();
        EXPECT_NEAR(s.max.x, k.screen.x - 7 * k.scale, 1e-2f);
        EXPECT_NEAR(s.min.y, 240 * k.scale, 1e-2f);
        EXPECT_NEAR(s.width(), 90 * k.scale, 1e-2f);
        // A full-screen element covers the window exactly.
        GameObject& full = u.rect("Full", c, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
        // To cover the window, the canvas must measure the window size divided by the scale and
        // not the reference size: 2400 x 1080 at scale 1.875 is 1280 x 576 units.
        expectRect(UiWorld::rt(full).screenRect(), {0, 0}, k.screen, 1e-2f);
    }
}

// The window grows by 1.5 on both axes, so the offset of 20 becomes 30 and the 100 x 50 size
// becomes 150 x 75 pixels. The element's own fields are not written in between.
TEST(UiLayout, WindowResizeRelaysOutWithoutTouchingTheElements) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& b = u.rect("B", c, Vec2(0, 1), Vec2(0, 1), Vec2(0, 1), {100, 50}, {20, -20});
    expectRect(UiWorld::rt(b).screenRect(), {20, 20}, {120, 70});
    u.world.input().setScreenSize({1920, 1080});
    expectRect(UiWorld::rt(b).screenRect(), {30, 30}, {180, 105});
}

TEST(UiLayout, ScaleAndRotationActAboutThePivot) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& b = u.box("B", c, {100, 40});
    b.transform().setLocalScale({1.3f, 1.3f, 1});
    // Half of 100 x 1.3 is 65 and half of 40 x 1.3 is 26, spread evenly because the pivot is in
    // the middle.
    expectRect(UiWorld::rt(b).worldRect(), {640 - 65, 360 - 26}, {640 + 65, 360 + 26});
    // Children scale with their parent.
    GameObject& child = u.rect("Child", b, Vec2(1), Vec2(1), Vec2(0), {10, 10});
    // The child starts at the parent's scaled top right corner (705, 386), and its 10 units grow
    // to 13.
    expectRect(UiWorld::rt(child).worldRect(), {705, 386}, {718, 399});
    // A quarter turn swaps the bounds' width and height.
    b.transform().setLocalScale(Vec3(1));
    b.transform().setLocalEulerAngles({0, 0, 90});
    Rect r = UiWorld::rt(b).worldRect();
    EXPECT_NEAR(r.width(), 40.f, 1e-3f);
    EXPECT_NEAR(r.height(), 100.f, 1e-3f);
    // Hit testing follows the turned shape.
    EXPECT_TRUE(UiWorld::rt(b).containsScreenPoint({640, 360 - 45}));
    EXPECT_FALSE(UiWorld::rt(b).containsScreenPoint({640 + 45, 360}));
}

// Group has a plain transform and no size of its own, so E anchors to the panel's rect, shifted by
// Group's offset of 10.
TEST(UiLayout, ObjectsWithoutRectTransformPassTheirParentsRectOn) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& panel = u.rect("Panel", c, Vec2(0), Vec2(0), Vec2(0), {400, 300});
    GameObject& group = u.world.createObject("Group", &panel.transform());
    group.transform().setLocalPosition({10, 0, 0});
    GameObject& e = u.rect("E", group, Vec2(0), Vec2(0), Vec2(0), {20, 20});
    expectRect(UiWorld::rt(e).worldRect(), {10, 0}, {30, 20});
    // Outside any canvas an element is just its own size.
    GameObject& loose = u.world.createObject("Loose");
    auto& rt = loose.addComponent<RectTransform>();
    rt.sizeDelta = {30, 40};
    // With no parent rect to stretch against, the size delta alone is the size.
    EXPECT_EQ(rt.rect().size(), Vec2(30, 40));
    EXPECT_EQ(rt.canvas(), nullptr);
}
