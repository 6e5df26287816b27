/*
 * Turns touches on the HUD into state that the rest of the game can read, and animates the buttons
 * that call for more bullets or another gun. start() finds the player, the inventory and the look
 * pad, binds the listeners and then selects the stored gun. From there the handlers raise and
 * lower flags, while update() writes the look speeds on each frame without zoom. One-frame presses
 * and gun keys are cleared by sequences that wake at the end of the frame. A handler that opens a
 * dialog stores the current game state in lastState before it writes Dialog over it.
 */
#include "game/hud/PlayerButtonController.h"

#include <algorithm>
#include <cstdio>

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/PlayerSettings.h"
#include "game/core/Prefs.h"
#include "game/core/Ui.h"
#include "game/dialogs/DialogManager.h"
#include "game/player/FPController.h"
#include "game/weapons/Crosshair.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponReloadSystem.h"

PlayerButtonController* PlayerButtonController::cust_instance = nullptr;

namespace {
GameController* gc() {
    return need<GameController>();
}
std::string shortFloat(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
// Without a game controller this answers false, so the button pulses carry on as if the level were
// still running.
bool endedState() {
    return gc() && (gc()->_gamestate == GameState::GameComplete || gc()->_gamestate == GameState::Gameover);
}
}  // namespace

void PlayerButtonController::awake() {
    cust_instance = this;
}

void PlayerButtonController::onDestroy() {
    // The pointer is cleared only by its current holder: if a newer controller has already run
    // awake(), its registration survives the destruction of this one.
    if (cust_instance == this) cust_instance = nullptr;
}

void PlayerButtonController::start() {
    isPlayerLooking = isJoyStickStartToMove = isFireButtonPressed_ForFire = isJumpButtonTap = false;
    isReloadPressed = isZoomButtonPressed = isRunButtonPressed = isPickUpButtonPressed = isDropButtonPressed =
        false;
    setShown(PickUpButton, false);
    customKeysForgun = GUNKEYS::NoKey;
    setWepoanControllerObject(false);
    player = world().findObjectOfType<Valtrik::FPController>();
    inventory_ = world().findObjectOfType<Valtrik::FPInventory>();
    ammo_ = world().findObjectOfType<Valtrik::WeaponReloadSystem>();
    lookTouchPad = nullptr;
    // The pad is recognised by its object name, so renaming that object leaves lookTouchPad null
    // and the look handlers unbound. This must come before bindControls(), which reads the pointer
    // once.
    for (auto* pad : world().findObjectsOfType<engine::TouchPad>())
        if (pad->name() == "FreeLookTouchpad") lookTouchPad = pad;
    bindControls();
    startSequence(selectStoredGun());
}

// Resolved in start(); searched again only while the level has none (the
// player's kit may be put in place after the HUD starts).
Valtrik::FPInventory* PlayerButtonController::findInventory() {
    if (!inventory_) inventory_ = world().findObjectOfType<Valtrik::FPInventory>();
    return inventory_.get();
}
// The ammunition of the gun in the hand: the guns change during a level.
Valtrik::WeaponReloadSystem* PlayerButtonController::reloadSystem() {
    // Each step may fail: no inventory, no gun in hand, or a gun without a reload component. All
    // three fall through to the cached system below, and the result can still be null, so callers
    // test it.
    if (auto* inv = findInventory())
        if (auto* gun = inv->GetActiveWeapon())
            if (auto* ammo = gun->getComponent<Valtrik::WeaponReloadSystem>()) return ammo;
    if (!ammo_) ammo_ = world().findObjectOfType<Valtrik::WeaponReloadSystem>();
    return ammo_.get();
}

// Meant to run once per level. A second call would add every listener again, and a handler that
// toggles, such as OnZoomButtonPressed(), would then undo itself within a single press.
void PlayerButtonController::bindControls() {
    if (joystick) {
        joystick->onMoveStart.addListener([this] { OnJoyStickStart(); });
        joystick->onMoveEnd.addListener([this] { OnJoystickStop(); });
    }
    if (lookTouchPad) {
        lookTouchPad->onTouchStart.addListener([this] { OnPlayerLookStart(); });
        lookTouchPad->onTouchEnd.addListener([this] { OnPlayerLookStop(); });
    }
    // A control that is not assigned is skipped, so a HUD may leave out buttons. The two callbacks
    // are auto parameters because each lambda has a type of its own.
    auto hold = [](engine::TouchButton* b, auto down, auto up) {
        if (!b) return;
        b->onPressStart.addListener(down);
        b->onPressEnd.addListener(up);
    };
    hold(
        fireButton, [this] { OnFireButtonTap(); }, [this] { OnFireButtonReleased(); });
    // The release needs no work: the jump flag is already cleared at the end of the frame in which
    // it was raised.
    hold(
        jumpButton, [this] { OnJumpButtonTap(); }, [] {});
    hold(
        reloadButton, [this] { OnReloadButtonPressed(); }, [this] { OnReloadButtonReleased(); });
    hold(
        runButton, [this] { OnRunButtonPressed(); }, [this] { OnRunButtonReleased(); });
    hold(
        zoomButton, [this] { OnZoomButtonPressed(); }, [this] { OnZoomButtonReleased(); });
    hold(
        pickUpControl, [this] { OnPickUpButtonPressed(); }, [this] { OnPickUpButtonReleased(); });
    hold(
        dropControl, [this] { OnDropButtonPressed(); }, [this] { OnDropButtonReleased(); });
    if (buyBulletsUiButton) buyBulletsUiButton->onClick.addListener([this] { onBuyBulletsButtonClicked(); });
    if (changeGunUiButton) changeGunUiButton->onClick.addListener([this] { OnGunPanelTap(); });
    if (restartButton) restartButton->onClick.addListener([this] { OnRestartButtonPressed(); });
    if (zoomSlider) zoomSlider->onValueChanged.addListener([this](float v) { OnZoomSlidrChange(v); });
}

// Waits until an inventory exists, since OnGunSelect() skips the selection without one and would
// let the key lapse at the end of the frame.
engine::Sequence PlayerButtonController::selectStoredGun() {
    co_await engine::until([this] { return findInventory() != nullptr; });
    // The preference counts guns from 0 and OnGunSelect() takes keys from 1: a stored 2 is passed
    // as key 3, which becomes Alpha3.
    OnGunSelect(prefs().getInt(Keys::gunNumber) + 1);
    if (gc()) setText(txtmissionNumber, std::to_string(gc()->currentLevelNumber + 1));
}

void PlayerButtonController::setPadSpeeds(float speed) {
    if (!lookTouchPad) return;
    lookTouchPad->horizontalAxis.speed = speed;
    lookTouchPad->verticalAxis.speed = speed;
}

// Because the speeds are rewritten on each unzoomed frame, leaving the zoom needs no restore step,
// and a changed sensitivity takes effect at once. With a scale of 2 the player gets 0.3 and 8, and
// the pad gets 20.
void PlayerButtonController::update() {
    // Outside the scope the look runs at its normal pace; the slider sets it while zoomed.
    if (isZoomButtonPressed) return;
    // The player's own sensitivity scales every look speed set here.
    float k = lookSensitivityScale();
    if (player) {
        player->Device_Sensitivity = 0.15f * k;
        player->Editor_Sensitivity = 4.f * k;
    }
    setPadSpeeds(10.f * k);
}

void PlayerButtonController::tap() {
    if (gc()) gc()->playButtonTapSound();
}

// Counts the fingers that are down when a control is pressed: one finger marks firstTouch, two
// mark secondTouch, and any other number leaves both as they were.
void PlayerButtonController::labelTouch() {
    int fingers = world().input().touchCount();
    if (fingers == 1) firstTouch = "AAA";
    if (fingers == 2) secondTouch = "AAA";
}

void PlayerButtonController::OnPlayerLookStart() {
    isPlayerLooking = true;
}

void PlayerButtonController::OnPlayerLookStop() {
    if (world().input().touchCount() == 1 && (isJoyStickStartToMove || isFireButtonPressed_ForFire)) {
        firstTouch = "AAA";
        secondTouch = "AAA";
    }
    isPlayerLooking = false;
}

void PlayerButtonController::OnJoyStickStart() {
    labelTouch();
    isMyJoyStick_For_Touch = true;
    isJoyStickStartToMove = true;
}

void PlayerButtonController::OnJoystickStop() {
    isMyJoyStick_For_Touch = false;
    isJoyStickStartToMove = false;
}

void PlayerButtonController::OnFireButtonTap() {
    labelTouch();
    isFireButtonPressed_ForFire = true;
    isMyFireButton_For_Touch = true;
}

void PlayerButtonController::OnFireButtonReleased() {
    isMyFireButton_For_Touch = false;
    isFireButtonPressed_ForFire = false;
}

void PlayerButtonController::onBuyBulletsButtonClicked() {
    tap();
    // The shop opens only on an empty clip, so a tap with rounds left plays the sound and does
    // nothing more.
    auto* ammo = reloadSystem();
    // While the shop is open a second tap must not save Dialog as the state to go back to.
    if (!ammo || ammo->clipCount != 0 || !gc() || world().find("BulletShopDialog")) return;
    // The order matters: lastState must take the old value before _gamestate is overwritten on the
    // next line.
    gc()->lastState = gc()->_gamestate;
    gc()->_gamestate = GameState::Dialog;
    if (auto* dm = need<DialogManager>()) dm->dialog_BulletShop();
}

// Keeps a press visible for the rest of the current frame and then drops it. The pointer is used
// after the wait, so it must point at something that outlives the sequence; the callers pass
// members of this component.
engine::Sequence PlayerButtonController::resetAtEndOfFrame(bool* flag) {
    co_await engine::endOfFrame();
    *flag = false;
}

void PlayerButtonController::OnJumpButtonTap() {
    tap();
    isJumpButtonTap = true;
    startSequence(resetAtEndOfFrame(&isJumpButtonTap));
}

void PlayerButtonController::OnReloadButtonPressed() {
    tap();
    isReloadPressed = true;
    // A long press still counts as one reload, since the flag falls at the end of the frame even
    // with the finger down. An earlier release clears it first, and clearing it twice does no
    // harm.
    startSequence(resetAtEndOfFrame(&isReloadPressed));
}

void PlayerButtonController::OnReloadButtonReleased() {
    isReloadPressed = false;
}
void PlayerButtonController::OnZoomButtonPressed() {
    // Zoom is a toggle: one press turns it on and the next turns it off, which is why the release
    // handler is empty.
    isZoomButtonPressed = !isZoomButtonPressed;
}
void PlayerButtonController::OnZoomButtonReleased() {}

// The slider value is a field of view in degrees, so a smaller value means a closer view and needs
// a slower look. At 30 with a scale of 1 the player gets about 0.091 and 3.75, and the pad gets 6.
void PlayerButtonController::OnZoomSlidrChange(float v) {
    // The top end of the slider means no zoom. The margin of 0.1 spares an exact float comparison:
    // with maxZoom 60, anything from about 59.9 up ends the zoom, and update() then restores the
    // normal speeds.
    if (v >= maxZoom - 0.1f) {
        isZoomButtonPressed = false;
        return;
    }
    isZoomButtonPressed = true;
    if (scopeCamera) scopeCamera->fieldOfView = v;
    float k = lookSensitivityScale();
    if (player) {
        player->Device_Sensitivity = v / 330.f * k;
        player->Editor_Sensitivity = v / 8.f * k;
    }
    if (lookTouchPad) {
        setPadSpeeds(v / 5.f * k);
        world().log().info("OK SPEED : " + shortFloat(lookTouchPad->horizontalAxis.speed) + " : " +
                           shortFloat(lookTouchPad->verticalAxis.speed));
    }
}

void PlayerButtonController::OnRunButtonPressed() {
    isRunButtonPressed = true;
}
void PlayerButtonController::OnRunButtonReleased() {
    isRunButtonPressed = false;
}

void PlayerButtonController::OnPickUpButtonPressed() {
    tap();
    isPickUpButtonPressed = true;
}
void PlayerButtonController::OnPickUpButtonReleased() {
    isPickUpButtonPressed = false;
}

void PlayerButtonController::OnDropButtonPressed() {
    tap();
    isDropButtonPressed = true;
}
void PlayerButtonController::OnDropButtonReleased() {
    isDropButtonPressed = false;
}

void PlayerButtonController::OnRestartButtonPressed() {
    world().scenes().loadScene(world().scenes().activeSceneName());
}

void PlayerButtonController::OnGunPanelTap() {
    tap();
    // Stops the pulse before the checks below, so the tap silences the button even when no dialog
    // opens.
    cancelInvoke("changeGunPulse");
    DialogManager* dm = need<DialogManager>();
    // While the gun dialog is open a second tap must not save Dialog as the state to go back to.
    if (!dm || !gc() || world().find("GunDialog")) return;
    gc()->lastState = gc()->_gamestate;
    gc()->_gamestate = GameState::Dialog;
    dm->dialog_Gun();
}

// The key lives for one frame. Left in place, it would look like a fresh request on the next
// frame.
engine::Sequence PlayerButtonController::resetKeyAtEndOfFrame() {
    co_await engine::endOfFrame();
    customKeysForgun = GUNKEYS::NoKey;
}

// Accepts keys 1 to 7, so 3 becomes Alpha3, whose value is 2. Any other key leaves
// customKeysForgun alone, yet the inventory is still called and the analytics event still sent.
void PlayerButtonController::OnGunSelect(int key) {
    if (key >= 1 && key <= 7) customKeysForgun = GUNKEYS(key - 1);
    // SelectWeaponByKey() takes no argument, so the key has to be stored before this call.
    if (auto* inventory = findInventory()) inventory->SelectWeaponByKey();
    if (auto* analytics = need<AnalyticsManager>(); analytics && gc()) {
        const gunInfo* gun = gc()->currentGun();
        analytics->AnalyticsChangeGun(gc()->currentLevelNumber + 1, gun ? gun->GunName : "");
    }
    startSequence(resetKeyAtEndOfFrame());
}

// The gun-slot buttons hand over a key without asking the inventory.
void PlayerButtonController::OnGunPack_1() {
    customKeysForgun = GUNKEYS::Alpha1;
    startSequence(resetKeyAtEndOfFrame());
}
void PlayerButtonController::OnGunPack_2() {
    customKeysForgun = GUNKEYS::Alpha2;
    startSequence(resetKeyAtEndOfFrame());
}
void PlayerButtonController::OnGunPack_3() {
    customKeysForgun = GUNKEYS::Alpha3;
    startSequence(resetKeyAtEndOfFrame());
}

// Shows or hides the whole group, then makes an exception for the element at index 5, which stays
// hidden when the level record says the player does not move. The order of the scene's list
// therefore matters.
void PlayerButtonController::setWepoanControllerObject(bool show) {
    for (auto* g : wepoanControlllerObject) setShown(g, show);
    const LevelsData* rec = gc() ? gc()->currentLevel() : nullptr;
    if (rec && !rec->isMovingPlayerLevel && wepoanControlllerObject.size() > 5)
        setShown(wepoanControlllerObject[5], false);
}

// Copies the zoom range and camera from the crosshair of the gun in hand. Without a gun or a
// crosshair it returns early and keeps the earlier values, so it has to be called again after a
// gun change.
void PlayerButtonController::getActiveWeaponScopeData() {
    auto* inventory = findInventory();
    engine::GameObject* gun = inventory ? inventory->GetActiveWeapon() : nullptr;
    auto* crosshair = gun ? gun->getComponentInChildren<Valtrik::UI::Crosshair>(true) : nullptr;
    if (!crosshair) return;
    scopeCamera = crosshair->scopeCamera;
    minZoom = crosshair->minZoom;
    maxZoom = crosshair->maxZoom;
    if (zoomSlider) {
        zoomSlider->setMinValue(minZoom);
        zoomSlider->setMaxValue(maxZoom);
        // Starts at the widest view, the unzoomed end. The limits are set first so that this reads
        // the new maximum.
        zoomSlider->setValue(zoomSlider->maxValue);
        zoomSlider->gameObject().setActive(true);
    }
    // Set directly as well, so that the camera starts wide even when the HUD has no slider.
    if (scopeCamera) scopeCamera->fieldOfView = maxZoom;
}

// Moves the button instead of deactivating it: 7 from the right edge when shown, past that edge
// when hidden. A width of 120 gives an inset of -120, and a width of 60 gives -80.
void PlayerButtonController::giveBuyBulleteButton(bool show) {
    auto* rt = buyBulletsButton ? buyBulletsButton->getComponent<engine::RectTransform>() : nullptr;
    if (rt) {
        engine::Vec2 size = rt->rect().size();
        // Out of view means wholly past the edge: a button wider than 80 would still peek in.
        float hidden = -std::max(80.f, size.x);
        rt->setInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Right, show ? 7.f : hidden, size.x);
        rt->setInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Top, 240.f, size.y);
    }
    // The name is the handle that cancelInvoke() uses, so both strings must match. The 0.7 s
    // period leaves room for the 0.6 s that one pulse takes.
    if (show)
        invokeRepeating(
            "buyBulletsPulse", [this] { pulseBuyBullets(); }, 0.f, 0.7f);
    else
        cancelInvoke("buyBulletsPulse");
}

// Grows the button to 1.3 in 0.3 s and then shrinks it back. The second step runs later, so it
// holds a Ref and tests it instead of trusting the raw pointer.
void PlayerButtonController::pulse(engine::GameObject* button) {
    if (!button) return;
    engine::tween::scale(*button, engine::Vec3(1.3f), 0.3f)
        .onComplete([b = engine::Ref<engine::GameObject>(button)] {
            if (b) engine::tween::scale(*b, engine::Vec3(1.f), 0.3f);
        });
}

// Hiding the button also cancels this repeating call, so the pulse stops by itself once the level
// has ended. The pulse below still runs one last time and brings the scale back to 1.
void PlayerButtonController::pulseBuyBullets() {
    if (endedState()) giveBuyBulleteButton(false);
    pulse(buyBulletsButton);
}

void PlayerButtonController::startChangeGunButtonAnimtion() {
    invokeRepeating(
        "changeGunPulse", [this] { pulseChangeGun(); }, 0.f, 0.6f);
}

// Stops repeating when the clip has rounds again or the level has ended. Without a reload system
// neither is checked, and the button pulses until it is tapped.
void PlayerButtonController::pulseChangeGun() {
    if (auto* ammo = reloadSystem()) {
        if (ammo->clipCount > 0 || endedState()) cancelInvoke("changeGunPulse");
    }
    pulse(changeGunButton);
}

void PlayerButtonController::changeGunImageOnWeaponChange(const std::string&, const engine::ImagePtr&) {}

void PlayerButtonController::disableJoystick() {
    if (joystick) joystick->setActivated(false);
}
