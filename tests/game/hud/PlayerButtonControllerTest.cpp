/*
 * Drives the buttons of the play screen in real levels and checks the flags, zoom, gun choice and
 * shop offer that follow. The Hud fixture enters a level, closes its briefing and waits for the
 * stored gun to replace the first one before a test begins. Touches take effect on the next step,
 * while handlers called directly set their flags at once. Flags for taps and gun keys are cleared
 * at the end of the frame, so a test has to read them before it steps again.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/MissionInfoDialog.h"
#include "game/hud/PlayerButtonController.h"
#include "game/player/FPController.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/GameTestUtil.h"

using namespace test;
using engine::Vec2;

namespace {

struct Hud {
    Scenario s;
    GameController* gc = nullptr;
    PlayerButtonController* pbc = nullptr;

    explicit Hud(int level = 2) {
        // The settings are written before the level is entered, so that its start already finds
        // them, the stored gun included.
        s.settings().setInt("launch", 0);
        s.settings().setInt("tutorial", 0);
        s.settings().setInt("gunNumber", 1);
        gc = enterLevel(s, level);
        s.step(2);
        // The level's briefing panel takes every touch until its OK starts play.
        if (auto* brief = s.get<PrePlayPanel>(); brief && brief->gameObject().activeInHierarchy()) {
            brief->onOkButtonClicked();
            s.seconds(0.5f);
        }
        s.seconds(1.f);  // the stored gun replaces the start gun after its put-away time
        pbc = PlayerButtonController::cust_instance;
    }
    // Gives the screen point at which a test should touch a control. A wrong name fails the test
    // and yields zero instead of using a null object.
    Vec2 centre(const char* name) {
        auto* g = s.world().find(std::string("GameplayHUD/") + name);
        EXPECT_NE(g, nullptr) << name;
        return g ? g->getComponent<engine::RectTransform>()->screenRect().center() : Vec2(0);
    }
    // Looked up anew on each call, so the result is not tied to the gun that was active at the
    // start.
    Valtrik::WeaponReloadSystem* ammo() { return s.world().findObjectOfType<Valtrik::WeaponReloadSystem>(); }
};

}  // namespace

TEST(GameplayButtons, TheStoredGunIsDrawnAndTheLevelNumberShown) {
    Hud h(2);
    ASSERT_NE(h.pbc, nullptr);
    auto* inv = h.s.get<Valtrik::FPInventory>();
    ASSERT_NE(inv->GetActiveWeapon(), nullptr);
    EXPECT_EQ(inv->GetActiveWeapon()->name(), "Assault Rifle") << "gun 1, stored on the map";
    EXPECT_EQ(getText(h.pbc->txtmissionNumber), "2");
    EXPECT_EQ(h.pbc->customKeysForgun, GUNKEYS::NoKey) << "the key lives for one frame only";
    EXPECT_TRUE(h.s.logged("Logging a Change Gun : Assault Rifle  LevelNumber : 2"));
    EXPECT_TRUE(h.pbc->wepoanControlllerObject[0]->activeSelf()) << "controls show once a gun is active";
}

TEST(GameplayButtons, FingersOnTheStickTheLookPadAndFireSetTheFlags) {
    Hud h;
    auto* p = h.pbc;
    Vec2 stick = h.centre("Joystick");
    h.s.touchBegin(1, stick);
    h.s.step();
    // The press and the drag each get a frame of their own, so the stick sees a finger go down on
    // its centre before it moves 60 to the right.
    h.s.touchMove(1, stick + Vec2(60, 0));
    h.s.step();
    EXPECT_TRUE(p->isJoyStickStartToMove);
    EXPECT_TRUE(p->isMyJoyStick_For_Touch);
    EXPECT_EQ(p->firstTouch, "AAA");

    Vec2 look(900, 150);
    h.s.touchBegin(2, look);
    h.s.step();
    EXPECT_TRUE(p->isPlayerLooking);
    h.s.touchEnd(2, look);
    h.s.step();
    EXPECT_FALSE(p->isPlayerLooking);

    // Finger 2 has been lifted while finger 1 still holds the stick, so this third id counts as
    // the second touch.
    h.s.touchBegin(3, h.centre("Fire"));
    h.s.step();
    EXPECT_TRUE(p->isFireButtonPressed_ForFire);
    EXPECT_EQ(p->secondTouch, "AAA") << "the second finger on the screen";
    // Both fingers leave within the same frame, and each must clear its own flag.
    h.s.touchEnd(3, h.centre("Fire"));
    h.s.touchEnd(1, stick + Vec2(60, 0));
    h.s.step();
    EXPECT_FALSE(p->isFireButtonPressed_ForFire);
    EXPECT_FALSE(p->isJoyStickStartToMove);
}

TEST(GameplayButtons, TapFlagsLastUntilTheEndOfTheFrame) {
    Hud h;
    auto* p = h.pbc;
    h.s.settings().setInt("sound", 1);
    // The count of tap sounds is the proof that the touch hit the button, because the flag is
    // already cleared by the time step returns.
    int taps = h.gc->tapSoundsPlayed();
    h.s.touchBegin(4, h.centre("Jump"));
    h.s.step();
    EXPECT_EQ(h.gc->tapSoundsPlayed(), taps + 1) << "the jump button was pressed, with its tap sound";
    EXPECT_FALSE(p->isJumpButtonTap) << "cleared at the end of the frame it was tapped";
    // Seen by a component updating in that frame: check through a handler call inside a frame.
    p->OnJumpButtonTap();
    EXPECT_TRUE(p->isJumpButtonTap);
    p->OnReloadButtonPressed();
    EXPECT_TRUE(p->isReloadPressed);
    // A single frame ends both taps. The zoom flag below is different: it is a switch that stays
    // until the next press.
    h.s.step();
    EXPECT_FALSE(p->isJumpButtonTap);
    EXPECT_FALSE(p->isReloadPressed);
    p->OnZoomButtonPressed();
    EXPECT_TRUE(p->isZoomButtonPressed);
    p->OnZoomButtonReleased();
    EXPECT_TRUE(p->isZoomButtonPressed) << "the zoom button toggles on press only";
    p->OnZoomButtonPressed();
    EXPECT_FALSE(p->isZoomButtonPressed);
}

TEST(GameplayButtons, ZoomSliderSetsFieldOfViewAndSlowsTheLook) {
    Hud h;
    auto* p = h.pbc;
    h.s.settings().setInt("gunNumber", 3);
    p->OnGunSelect(4);  // the sniper rifle, with a scope
    h.s.step();
    ASSERT_NE(p->scopeCamera, nullptr);
    EXPECT_FLOAT_EQ(p->scopeCamera->fieldOfView, 60.f);
    EXPECT_TRUE(p->zoomSlider->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(p->zoomSlider->value(), 60.f);
    auto* fp = h.s.get<Valtrik::FPController>();

    // Setting the value runs the slider's handler at once, with no step needed. The look slows
    // with the field of view: at 30 the device sensitivity is 30 / 330, about 0.09 against 0.15
    // without zoom, and the pad's speed is 6 against 10.
    p->zoomSlider->setValue(30.f);
    EXPECT_TRUE(p->isZoomButtonPressed);
    EXPECT_FLOAT_EQ(p->scopeCamera->fieldOfView, 30.f);
    EXPECT_FLOAT_EQ(fp->Device_Sensitivity, 30.f / 330.f);
    EXPECT_FLOAT_EQ(fp->Editor_Sensitivity, 30.f / 8.f);
    EXPECT_FLOAT_EQ(p->lookTouchPad->horizontalAxis.speed, 6.f);
    EXPECT_TRUE(h.s.logged("OK SPEED : 6 : 6"));
    // A frame without zoom puts the normal sensitivities back, so this step shows that the slowed
    // ones survive while the zoom is on.
    h.s.step();
    EXPECT_FLOAT_EQ(fp->Device_Sensitivity, 30.f / 330.f) << "kept while zoomed";

    p->zoomSlider->setValue(59.95f);  // within 0.1 of the top: not zoomed
    EXPECT_FALSE(p->isZoomButtonPressed);
    EXPECT_FLOAT_EQ(p->scopeCamera->fieldOfView, 30.f) << "nothing else changes on that value";
    // The handler only drops the zoom flag for a value this close to 60; the normal sensitivities
    // and pad speeds are checked after the next frame.
    h.s.step();
    EXPECT_FLOAT_EQ(fp->Device_Sensitivity, 0.15f);
    EXPECT_FLOAT_EQ(fp->Editor_Sensitivity, 4.f);
    EXPECT_FLOAT_EQ(p->lookTouchPad->horizontalAxis.speed, 10.f);
    EXPECT_FLOAT_EQ(p->lookTouchPad->verticalAxis.speed, 10.f);
}

TEST(GameplayButtons, GunKeysOutsideOneToSevenKeepThePendingKey) {
    Hud h;
    auto* p = h.pbc;
    auto* inv = h.s.get<Valtrik::FPInventory>();
    int before = h.s.loggedCount("Logging a Change Gun");
    // Set by hand as the pending key, so that a call with a number out of range would show if it
    // replaced or cleared it. Both 0 and 8, the neighbours of the valid range, are tried within
    // the same frame, before the key is cleared.
    p->customKeysForgun = GUNKEYS::Alpha3;
    p->OnGunSelect(0);
    EXPECT_EQ(p->customKeysForgun, GUNKEYS::Alpha3);
    EXPECT_EQ(inv->GetActiveWeapon()->name(), "Shotgun") << "the inventory still ran with the pending key";
    p->OnGunSelect(8);
    EXPECT_EQ(p->customKeysForgun, GUNKEYS::Alpha3);
    EXPECT_EQ(h.s.loggedCount("Logging a Change Gun"), before + 2) << "the event is logged either way";
    h.s.step();
    EXPECT_EQ(p->customKeysForgun, GUNKEYS::NoKey);
}

TEST(GameplayButtons, BuyBulletsOpensTheShopOnlyWithoutSpareBullets) {
    Hud h;
    auto* p = h.pbc;
    ASSERT_NE(h.ammo(), nullptr);
    h.gc->_gamestate = GameState::Gameplay;
    p->onBuyBulletsButtonClicked();
    EXPECT_EQ(h.gc->_gamestate, GameState::Gameplay) << "spares left: only the tap sound";
    // clipCount holds the spare bullets and is the one value changed between the two clicks, so it
    // alone decides whether the shop opens. Bullets still in the gun do not prevent it.
    h.ammo()->clipCount = 0;
    p->onBuyBulletsButtonClicked();
    EXPECT_EQ(h.gc->_gamestate, GameState::Dialog);
    // The state before the dialog has to be kept, so that play can be resumed from it.
    EXPECT_EQ(h.gc->lastState, GameState::Gameplay);
}

TEST(GameplayButtons, SixthControlStaysHiddenWhereThePlayerCannotWalk) {
    Hud h(7);  // a standing level
    auto* p = h.pbc;
    ASSERT_FALSE(h.gc->currentLevel()->isMovingPlayerLevel);
    // Showing the controls must skip index 5 in a level without walking, while hiding them below
    // applies to the whole list.
    p->setWepoanControllerObject(true);
    for (size_t i = 0; i < p->wepoanControlllerObject.size(); ++i)
        EXPECT_EQ(p->wepoanControlllerObject[i]->activeSelf(), i != 5) << i;
    p->setWepoanControllerObject(false);
    for (auto* g : p->wepoanControlllerObject) EXPECT_FALSE(g->activeSelf());
}

TEST(GameplayButtons, BuyBulletsSlidesInPulsesAndLeavesAtTheEnd) {
    Hud h;
    auto* p = h.pbc;
    auto* rt = p->buyBulletsButton->getComponent<engine::RectTransform>();
    // Taken before the button is moved, to show that placing it against the parent's edges does
    // not stretch it.
    engine::Vec2 size = rt->rect().size();
    p->giveBuyBulleteButton(true);
    auto parent =
        p->buyBulletsButton->transform().parent()->gameObject().getComponent<engine::RectTransform>();
    // Looks at the right edge alone, so it turns false as soon as the button starts to slide out.
    // That the button is wholly gone is checked at the end by its left edge.
    auto inside = [&] { return rt->worldRect().max.x <= parent->worldRect().max.x + 1e-3f; };
    // In place, the button's right edge is 7 inside the parent's and its top edge 240 below the
    // parent's top.
    EXPECT_NEAR(parent->worldRect().max.x - rt->worldRect().max.x, 7.f, 1e-3f);
    EXPECT_NEAR(parent->worldRect().max.y - rt->worldRect().max.y, 240.f, 1e-3f);
    EXPECT_EQ(rt->rect().size(), size) << "keeps its size";
    // An empty gun keeps the button in; one with bullets would slide it out again next frame.
    h.ammo()->bulletCount = 0;
    h.ammo()->clipCount = 0;
    h.s.seconds(0.3f);
    // A pulse grows the button to 1.3 in 0.3 s and brings it back to 1 in the next 0.3 s.
    EXPECT_NEAR(p->buyBulletsButton->transform().localScale().x, 1.3f, 0.02f);
    h.s.seconds(0.3f);
    EXPECT_NEAR(p->buyBulletsButton->transform().localScale().x, 1.f, 0.02f);
    EXPECT_TRUE(inside());

    h.gc->_gamestate = GameState::GameComplete;
    h.s.seconds(0.2f);  // the next pulse slides it out but still plays once
    EXPECT_FALSE(inside());
    // The repeat is cancelled by the pulse that notices the end of play, yet that pulse still
    // runs: 0.25 s later the button is still enlarged while it slides.
    EXPECT_FALSE(p->isInvoking("buyBulletsPulse"));
    h.s.seconds(0.25f);
    EXPECT_GT(p->buyBulletsButton->transform().localScale().x, 1.05f);
    h.s.seconds(0.5f);
    EXPECT_GE(rt->worldRect().min.x, parent->worldRect().max.x - 1e-3f)
        << "slid out wholly: no part of a wide button peeks in at the edge";
}

TEST(GameplayButtons, ChangeGunPulseStopsWhenSparesReturnOrTapped) {
    Hud h;
    auto* p = h.pbc;
    h.ammo()->clipCount = 0;
    p->startChangeGunButtonAnimtion();
    h.s.seconds(1.3f);
    EXPECT_TRUE(p->isInvoking("changeGunPulse"));
    // The pulse looks at the spares when it next fires and does not stop at once, so the test
    // waits 0.7 s before checking.
    h.ammo()->clipCount = 10;
    h.s.seconds(0.7f);
    EXPECT_FALSE(p->isInvoking("changeGunPulse"));
    p->startChangeGunButtonAnimtion();
    h.ammo()->clipCount = 0;
    // The tap has to cancel the pulse by itself and at once: there are no spares again, and no
    // frame runs before the check.
    p->OnGunPanelTap();
    EXPECT_FALSE(p->isInvoking("changeGunPulse"));
}
