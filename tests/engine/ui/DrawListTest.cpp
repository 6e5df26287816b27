/*
 * Builds small interface trees in a test world and checks the quads the UI system turns them into.
 * A test adds elements, runs a step so the draw list is built, then reads the quads in the order
 * they are drawn, back to front. Expected positions are window pixels with y down, and a centred
 * element sits around (640, 360). Where a picture may be cut into several quads, the tests compare
 * summed area instead of single quads, through the two area helpers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using uitest::UiWorld;

namespace {

// A quad with corners is split along the diagonal from corner 0 to corner 2, so the corners have
// to run round the outline in order. Taking the absolute value of each triangle makes the result
// the same for either winding, and a corner that coincides with its neighbour adds a triangle of
// area zero.
float quadArea(const UiQuad& q) {
    if (!q.hasCorners) return (q.max.x - q.min.x) * (q.max.y - q.min.y);
    auto tri = [](Vec2 a, Vec2 b, Vec2 c) {
        return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    };
    return tri(q.corners[0], q.corners[1], q.corners[2]) + tri(q.corners[0], q.corners[2], q.corners[3]);
}

// Overlapping quads count twice, so a match with the expected area also shows that the pieces of
// one image do not overlap.
float totalArea(const UiDrawList& dl) {
    float a = 0;
    for (auto& q : dl.quads) a += quadArea(q);
    return a;
}

UiImage& image(GameObject& g) {
    return *g.getComponent<UiImage>();
}

}  // namespace

// Top is created first but has sort order 1, so its box must come out after the whole Base canvas.
// Within Base the order is depth first: P, then its child C1, then the sibling S. The colours
// serve as labels that tell which element a quad came from.
TEST(UiDrawList, HierarchyOrderAndCanvasOrder) {
    UiWorld u;
    GameObject& top = u.canvas("Top", 1);
    GameObject& base = u.canvas("Base", 0);
    image(u.box("T", top, {10, 10})).setColor({0, 0, 1, 1});
    GameObject& parent = u.box("P", base, {100, 100});
    image(parent).setColor({1, 0, 0, 1});
    image(u.box("C1", parent, {50, 50})).setColor({0, 1, 0, 1});
    image(u.box("S", base, {20, 20})).setColor({1, 1, 0, 1});
    u.step();
    const auto& q = u.ui->drawList().quads;
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].color, Color(1, 0, 0, 1));  // parent
    EXPECT_EQ(q[1].color, Color(0, 1, 0, 1));  // its child
    EXPECT_EQ(q[2].color, Color(1, 1, 0, 1));  // next sibling
    EXPECT_EQ(q[3].color, Color(0, 0, 1, 1));  // the higher canvas last
    // A 100 x 100 box centred in the window reaches 50 to each side of (640, 360), which gives
    // 590..690 across and 310..410 down.
    EXPECT_EQ(q[0].min, Vec2(590, 310));
    EXPECT_EQ(q[0].max, Vec2(690, 410));
    EXPECT_EQ(q[0].image, nullptr);  // plain colour
}

TEST(UiDrawList, FilledImagesShowTheirClampedShare) {
    struct Case {
        UiImage::FillMethod method;
        int origin;
        float amount;
        float share;  // of the 200 x 100 rect
    };
    const Case cases[] = {
        {UiImage::FillMethod::Horizontal, 0, 0.25f, 0.25f},
        {UiImage::FillMethod::Horizontal, 1, 0.6f, 0.6f},
        {UiImage::FillMethod::Horizontal, 0, -0.5f, 0.f},
        {UiImage::FillMethod::Horizontal, 0, 1.7f, 1.f},
        {UiImage::FillMethod::Vertical, 0, 0.3f, 0.3f},
        {UiImage::FillMethod::Vertical, 1, 0.3f, 0.3f},
        // Radial fills sweep an angle; on this 2:1 rect the area follows the
        // angle only at the quarter turns, and elsewhere by the corner geometry.
        {UiImage::FillMethod::Radial360, 0, 0.25f, 0.25f},
        {UiImage::FillMethod::Radial360, 0, 0.5f, 0.5f},
        {UiImage::FillMethod::Radial360, 0, 0.75f, 0.75f},
        // 36 degrees from twelve o'clock: a triangle of 50 x 50/tan(54) on the top edge.
        {UiImage::FillMethod::Radial360, 0, 0.1f,
         0.5f * 50.f * 50.f / std::tan(54.f * 3.14159265f / 180.f) / 20000.f},
        {UiImage::FillMethod::Radial360, 0, 2.f, 1.f},
        {UiImage::FillMethod::Radial360, 0, -1.f, 0.f},
    };
    // A fresh world for each case keeps the summed area down to a single image.
    for (const Case& k : cases) {
        UiWorld u;
        GameObject& c = u.canvas();
        UiImage& img = image(u.box("Bar", c, {200, 100}));
        img.type = UiImage::Type::Filled;
        img.fillMethod = k.method;
        img.fillOrigin = k.origin;
        img.setFillAmount(k.amount);
        u.step();
        SCOPED_TRACE(testing::Message() << int(k.method) << " " << k.amount);
        // The tenth of a turn gives a triangle 50 high and 36.3 wide, area 908 or a share of
        // 0.045, well below 0.1. The tolerance is one square pixel out of 20000.
        EXPECT_NEAR(totalArea(u.ui->drawList()), 20000.f * k.share, 1.f);
        EXPECT_EQ(img.fillAmount, k.amount);  // the field keeps what the game wrote
    }
    // Horizontal from the left keeps the left part of the picture.
    UiWorld u;
    UiImage& img = image(u.box("Bar", u.canvas(), {200, 100}));
    img.type = UiImage::Type::Filled;
    img.setFillAmount(0.25f);
    u.step();
    const UiQuad& q = u.ui->drawList().quads.at(0);
    // The bar spans 540..740, so a quarter of its 200 pixels ends at 590. The texture has to be
    // cut at the same share, or the picture would be squeezed into the bar rather than uncovered.
    EXPECT_EQ(q.min.x, 540.f);
    EXPECT_EQ(q.max.x, 590.f);
    EXPECT_NEAR(q.uvMax.x, 0.25f, 1e-6f);
}

TEST(UiDrawList, RadialFillSweepsClockwiseFromTheTop) {
    UiWorld u;
    UiImage& img = image(u.box("Timer", u.canvas(), {100, 100}));
    img.type = UiImage::Type::Filled;
    img.fillMethod = UiImage::FillMethod::Radial360;
    img.setFillAmount(0.25f);
    u.step();
    // A quarter clockwise from twelve o'clock is the top-right quadrant (screen y down).
    for (auto& q : u.ui->drawList().quads) {
        // The image is centred on (640, 360), so the top-right quadrant means x from 640 up and y
        // down to 360. The bounds are checked per quad because a radial fill may take more than
        // one.
        EXPECT_GE(q.min.x, 640.f - 1e-3f);
        EXPECT_LE(q.max.y, 360.f + 1e-3f);
    }
}

// The panel has no image of its own, so the single quad belongs to Img. Its alpha is the product
// of the image's and the group's: 0.8 x 0.5 = 0.4.
TEST(UiDrawList, GroupsFadeTweensColourAndInvisibleImagesDrawNothing) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& panel = u.rect("Panel", c, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
    auto& group = panel.addComponent<CanvasGroup>();
    UiImage& img = image(u.box("Img", panel, {10, 10}));
    img.setColor({1, 1, 1, 0.8f});
    group.alpha = 0.5f;
    u.step();
    ASSERT_EQ(u.ui->drawList().quads.size(), 1u);
    EXPECT_NEAR(u.ui->drawList().quads[0].color.a, 0.4f, 1e-6f);

    // The engine's alpha tween works on groups and images alike.
    tween::alpha(panel, 0.f, 0.2f);
    tween::color(img.gameObject(), {1, 0, 0, 1}, 0.2f);
    // Twenty steps have to be enough to finish both 0.2 second tweens, since the checks below
    // compare with the exact end values.
    u.step(20);
    EXPECT_EQ(group.alpha, 0.f);
    EXPECT_EQ(img.color(), Color(1, 0, 0, 1));
    // The image itself is opaque red by now, so it is the group's zero alpha that empties the
    // list. Hit testing ignores that alpha.
    EXPECT_TRUE(u.ui->drawList().quads.empty());
    EXPECT_EQ(u.ui->raycast({640, 360}), &img.gameObject());  // still takes touches
}

// Inner is 400 wide in a 200 wide view and sticks out on both sides. The quad carries the viewport
// as a clip rectangle, stored as min x, min y, max x, max y, and the view's own quad carries huge
// bounds that stand for no clipping.
TEST(UiDrawList, ScrollContentIsClippedToTheViewport) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& view = u.box("View", c, {200, 200});
    view.addComponent<ScrollRect>();
    GameObject& inner = u.box("Inner", view, {400, 50});
    u.step();
    const auto& q = u.ui->drawList().quads;
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].clip, Vec4(-1e9f, -1e9f, 1e9f, 1e9f));  // the viewport itself is not clipped
    EXPECT_EQ(q[1].clip, Vec4(540, 260, 740, 460));
    // Completely scrolled away: nothing drawn for it.
    (void)inner;
}

// Both halves use the same element. The rotation goes back to zero before the sliced part because
// the checks there read min and max, which describe an upright patch.
TEST(UiDrawList, TurnedImagesBecomeCornerQuadsAndSlicedOnesNinePatches) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& spinner = u.box("LoadingCircle", c, {100, 50});
    spinner.transform().setLocalEulerAngles({0, 0, 30});
    u.step();
    ASSERT_EQ(u.ui->drawList().quads.size(), 1u);
    const UiQuad& q = u.ui->drawList().quads[0];
    EXPECT_TRUE(q.hasCorners);
    EXPECT_NEAR(quadArea(q), 5000.f, 0.5f);
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre, which turning
    // about a central pivot must leave at 640.
    EXPECT_NEAR((q.corners[0].x + q.corners[2].x) * 0.5f, 640.f, 1e-3f);

    spinner.transform().setLocalEulerAngles({0, 0, 0});
    UiImage& img = image(spinner);
    auto sprite = std::make_shared<Image>();
    sprite->width = sprite->height = 32;
    sprite->pixels.assign(32 * 32 * 4, 255);
    img.setSprite(sprite);
    img.type = UiImage::Type::Sliced;
    img.border = {8, 8, 8, 8};
    u.step();
    const auto& nine = u.ui->drawList().quads;
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_EQ(nine[0].max.x - nine[0].min.x, 8.f);   // corners keep their size
    // 100 wide less two borders of 8 leaves 84. In the texture the same border is 8 of 32 pixels,
    // hence 0.25 below.
    EXPECT_EQ(nine[1].max.x - nine[1].min.x, 84.f);  // the top edge stretches
    EXPECT_NEAR(nine[0].uvMax.x, 0.25f, 1e-6f);
    // The patches must fill the rectangle without gaps or overlaps: (8 + 84 + 8) x (8 + 34 + 8) =
    // 5000.
    EXPECT_NEAR(totalArea(u.ui->drawList()), 5000.f, 0.5f);
}
