/*
 * Asks which element lies under a window point and checks the answer against draw order, sort
 * order, clipping and the switches that take an element out of hit testing. The tests change the
 * tree and query again without running a step, so a raycast has to work from the current state and
 * not from the last drawn frame. Elements overlap on purpose around the centre (640, 360), and
 * points off centre tell apart elements that share it.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using uitest::UiWorld;

// Back covers 440..840 across, Front 590..690 and Inner 495..545. The point at 520 therefore
// misses Front and separates Inner from its parent, while 800 is left to Back alone. The full list
// runs from the topmost hit down.
TEST(UiHitTest, TopmostTargetInDrawOrderWins) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& back = u.box("Back", c, {400, 400});
    GameObject& front = u.box("Front", c, {100, 100});  // later sibling: drawn over Back
    GameObject& inner = u.box("Inner", back, {50, 50}, {-120, 0});
    EXPECT_EQ(u.ui->raycast({640, 360}), &front);
    EXPECT_EQ(u.ui->raycast({520, 360}), &inner);  // children are drawn after their parent
    EXPECT_EQ(u.ui->raycast({800, 360}), &back);
    EXPECT_EQ(u.ui->raycast({10, 10}), nullptr);
    EXPECT_EQ(u.ui->raycastAll({640, 360}), (std::vector<GameObject*>{&front, &back}));

    // Moving Front before Back in sibling order puts it underneath.
    front.transform().setSiblingIndex(0);
    // Inner is now drawn after Front too, but it does not reach x 640, so Back is the topmost hit
    // there.
    EXPECT_EQ(u.ui->raycast({640, 360}), &back);
}

// The label is taken out in three ways: by its target flag, by deactivating the object and by
// disabling the image. Each switch is set back before the next is tried, so that one alone
// explains why the pad below is hit.
TEST(UiHitTest, WhatDoesNotTakeTouchesIsSkipped) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& pad = u.box("FreeLookTouchpad", c, {600, 600});
    pad.getComponent<UiImage>()->setColor({1, 1, 1, 0});  // invisible, still a target
    GameObject& label = u.box("Label", c, {100, 100});
    EXPECT_EQ(u.ui->raycast({640, 360}), &label);

    label.getComponent<UiImage>()->raycastTarget = false;
    EXPECT_EQ(u.ui->raycast({640, 360}), &pad);
    // The free function takes no UI system, yet it must agree with the raycast on the installed
    // one.
    EXPECT_EQ(uiElementAt({640, 360})->name(), "FreeLookTouchpad");

    label.getComponent<UiImage>()->raycastTarget = true;
    label.setActive(false);
    EXPECT_EQ(u.ui->raycast({640, 360}), &pad);
    label.setActive(true);
    label.getComponent<UiImage>()->setEnabled(false);
    EXPECT_EQ(u.ui->raycast({640, 360}), &pad);

    // A canvas group that does not block lets touches through its whole subtree.
    label.getComponent<UiImage>()->setEnabled(true);
    GameObject& group = u.rect("Group", c, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
    group.addComponent<CanvasGroup>().blocksRaycasts = false;
    u.box("Cover", group, {300, 300});
    // Cover is drawn over the label and would win by order. The flag sits on its parent, so it has
    // to reach down to children.
    EXPECT_EQ(u.ui->raycast({640, 360}), &label);

    // A disabled canvas is not there at all.
    c.getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(u.ui->raycast({640, 360}), nullptr);
}

TEST(UiHitTest, CanvasSortOrderDecidesBetweenCanvases) {
    UiWorld u;
    GameObject& hud = u.canvas("Hud", 0);
    GameObject& dialogs = u.canvas("Dialogs", 5);
    GameObject& a = u.box("HudButton", hud, {100, 100});
    GameObject& b = u.box("Dialog", dialogs, {100, 100});
    EXPECT_EQ(u.ui->raycast({640, 360}), &b);
    // Sort orders are plain fields and may change at any time, so the canvases must be ordered
    // anew for the next query.
    dialogs.getComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(u.ui->raycast({640, 360}), &a);
    // Equal sort orders: the later root in the scene is on top.
    dialogs.getComponent<Canvas>()->sortOrder = 0;
    EXPECT_EQ(u.ui->raycast({640, 360}), &b);
}

// Goal spans 540..740 across and Dialog 540..940, so both hold the centre point. Without
// overrideSorting the nested order of 10 has no effect: Dialog counts as part of Hud, whose order
// 1 is below LevelUi's 2.
TEST(UiHitTest, ANestedCanvasWithItsOwnSortOrderCoversTheCanvasesAboveItsTree) {
    UiWorld u;
    GameObject& hud = u.canvas("Hud", 1);
    GameObject& level = u.canvas("LevelUi", 2);
    GameObject& goal = u.box("Goal", level, {200, 200});
    GameObject& dialog = u.box("Dialog", hud, {400, 400}, {100, 0});
    auto& own = dialog.addComponent<Canvas>();
    own.sortOrder = 10;
    EXPECT_EQ(u.ui->raycast({640, 360}), &goal) << "a nested canvas is part of its tree";
    own.overrideSorting = true;
    EXPECT_EQ(u.ui->raycast({640, 360}), &dialog);
    // Dialog is shifted by 100. Centred in the window it would end at 840, so a hit at 890 shows
    // that the nested canvas keeps its parent's layout.
    EXPECT_EQ(u.ui->raycast({890, 360}), &dialog) << "placed where its parents put it";
    EXPECT_EQ(u.ui->raycast({390, 360}), nullptr);
    // Drawn once, after the canvas it now covers.
    std::vector<GameObject*> drawn;
    for (auto& e : u.ui->collectElements()) drawn.push_back(e.object);
    EXPECT_EQ(drawn, (std::vector<GameObject*>{&goal, &dialog}));
    own.sortOrder = 0;
    EXPECT_EQ(u.ui->raycast({640, 360}), &goal) << "its own order, not its tree's";
    // Dialog's parent is the Hud canvas object. The point at 890 lies outside Goal, so nothing
    // else can answer there.
    dialog.transform().parent()->gameObject().setActive(false);
    EXPECT_EQ(u.ui->raycast({890, 360}), nullptr) << "a hidden tree hides it too";
}

// The view's own image gives up touches, so a miss on the item shows up as null instead of a hit
// on the view. The viewport covers y 260..460 on screen, and the item, 250 below the content's
// top, covers 510..610.
TEST(UiHitTest, ScrollViewportClipsHitsOutsideIt) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& view = u.box("View", c, {200, 200});
    view.getComponent<UiImage>()->raycastTarget = false;
    auto& scroll = view.addComponent<ScrollRect>();
    GameObject& content = u.rect("Content", view, {0, 1}, {0, 1}, {0, 1}, {200, 600});
    scroll.content = &UiWorld::rt(content);
    GameObject& item = u.rect("Item", content, {0, 1}, {0, 1}, {0, 1}, {200, 100}, {0, -250});
    item.addComponent<UiImage>();
    // The item sits below the viewport (y 260..360 of the view's 200): hidden and untouchable.
    EXPECT_EQ(u.ui->raycast({640, 360 + 150 + 10}), nullptr);
    // Layout y points up, so +200 lifts the item to 310..410 on screen, inside the viewport.
    content.transform().setLocalPosition({0, 200, 0});
    EXPECT_EQ(u.ui->raycast({640, 360 + 10}), &item);
}

// The caption stretches over the whole button and is drawn after it. A raycast names the caption
// itself, so code that wants the button has to climb to the parent, or the text must give up its
// target flag.
TEST(UiHitTest, TextCatchesTouchesForItsButtonParent) {
    UiWorld u;
    GameObject& c = u.canvas();
    GameObject& button = u.box("Play", c, {200, 80});
    GameObject& caption = u.rect("Caption", button, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0));
    caption.addComponent<Text>().setText("Play");
    EXPECT_EQ(u.ui->raycast({640, 360}), &caption);
    caption.getComponent<Text>()->raycastTarget = false;
    EXPECT_EQ(u.ui->raycast({640, 360}), &button);
}
