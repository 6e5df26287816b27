/*
 * Declares the component that holds the HUD's input state as public fields, which other classes
 * read and in places write directly. Three kinds of data sit side by side: flags set by handlers,
 * references assigned through fields(), and objects that start() or getActiveWeaponScopeData()
 * look up. The flags differ in how long they last: some follow the finger, some drop at the end of
 * the frame, and zoom stays until it is toggled or the slider changes it.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Valtrik {
class FPController;
class FPInventory;
class WeaponReloadSystem;
}  // namespace Valtrik

// Gun-selection keys waiting for the inventory.
enum class GUNKEYS : int { Alpha1 = 0, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, NoKey };

// Stands between the on-screen controls and the game: the handlers set the
// press flags that the player and the weapons poll each frame. The controls'
// events are bound to the handlers when the level starts.
class PlayerButtonController : public engine::Component {
  public:
    // Set in awake() and cleared in onDestroy(), so it can be null between levels and must be
    // tested before use.
    static PlayerButtonController* cust_instance;

    bool isPlayerLooking = false;
    // Follows the stick, but the win sequence in LevelController also lowers it when it switches
    // the joystick off.
    bool isJoyStickStartToMove = false;
    bool isFireButtonPressed_ForFire = false;
    // True for the rest of one frame at most, so a reader has to poll it on every frame or it will
    // miss the tap.
    bool isJumpButtonTap = false;
    bool isReloadPressed = false;
    // A toggle that both the zoom button and the slider write. While it is true, update() leaves
    // the look speeds alone.
    bool isZoomButtonPressed = false;
    bool isRunButtonPressed = false;
    // Up while the button is held, though LevelController lowers it early once a press has been
    // used to free a group.
    bool isPickUpButtonPressed = false;
    bool isDropButtonPressed = false;
    engine::GameObject* PickUpButton = nullptr;
    engine::GameObject* DropButton = nullptr;
    engine::Slider* zoomSlider = nullptr;
    // Null until getActiveWeaponScopeData() has found a crosshair that has a camera.
    engine::Camera* scopeCamera = nullptr;
    // Both limits are fields of view in degrees, so maxZoom is the widest view and minZoom the
    // closest. The defaults hold until a gun's crosshair replaces them.
    float minZoom = 20.f;
    float maxZoom = 60.f;
    // The order is significant: setWepoanControllerObject() treats index 5 apart from the rest.
    std::vector<engine::GameObject*> wepoanControlllerObject;
    // Returns to NoKey at the end of the frame in which it was set.
    GUNKEYS customKeysForgun = GUNKEYS::NoKey;
    engine::Text* txtmissionNumber = nullptr;
    Valtrik::FPController* player = nullptr;
    engine::Ref<Valtrik::FPInventory> inventory_;
    // The fallback for a gun without a reload component of its own. Go through reloadSystem(),
    // which looks at the gun in hand first.
    engine::Ref<Valtrik::WeaponReloadSystem> ammo_;
    Valtrik::FPInventory* findInventory();
    Valtrik::WeaponReloadSystem* reloadSystem();
    engine::TouchPad* lookTouchPad = nullptr;
    // The object that gets scaled by the pulse. Taps arrive through changeGunUiButton, so the two
    // are assigned separately; the bullets button is split in the same way.
    engine::GameObject* changeGunButton = nullptr;
    engine::GameObject* buyBulletsButton = nullptr;
    bool isBuyBulletsButtonTrue = false;
    std::string firstTouch;
    std::string secondTouch;
    bool isMyFireButton_For_Touch = false;
    bool isMyJoyStick_For_Touch = false;

    // The controls whose events drive the handlers.
    engine::TouchJoystick* joystick = nullptr;
    // Any of these controls may stay null, in which case bindControls() skips it.
    engine::TouchButton* fireButton = nullptr;
    engine::TouchButton* jumpButton = nullptr;
    engine::TouchButton* reloadButton = nullptr;
    engine::TouchButton* runButton = nullptr;
    engine::TouchButton* zoomButton = nullptr;
    engine::TouchButton* pickUpControl = nullptr;
    engine::TouchButton* dropControl = nullptr;
    engine::Button* buyBulletsUiButton = nullptr;
    engine::Button* changeGunUiButton = nullptr;
    engine::Button* restartButton = nullptr;

    // Hands each assignable member to the visitor as a name and a member pointer. A new reference
    // that has to be filled from outside needs a line here; members found at run time, such as
    // player and scopeCamera, are left out.
    template <class F>
    static void fields(F& f) {
        f("PickUpButton", &PlayerButtonController::PickUpButton);
        f("DropButton", &PlayerButtonController::DropButton);
        f("zoomSlider", &PlayerButtonController::zoomSlider);
        f("wepoanControlllerObject", &PlayerButtonController::wepoanControlllerObject);
        f("txtmissionNumber", &PlayerButtonController::txtmissionNumber);
        f("changeGunButton", &PlayerButtonController::changeGunButton);
        f("buyBulletsButton", &PlayerButtonController::buyBulletsButton);
        f("joystick", &PlayerButtonController::joystick);
        f("fireButton", &PlayerButtonController::fireButton);
        f("jumpButton", &PlayerButtonController::jumpButton);
        f("reloadButton", &PlayerButtonController::reloadButton);
        f("runButton", &PlayerButtonController::runButton);
        f("zoomButton", &PlayerButtonController::zoomButton);
        f("pickUpControl", &PlayerButtonController::pickUpControl);
        f("dropControl", &PlayerButtonController::dropControl);
        f("buyBulletsUiButton", &PlayerButtonController::buyBulletsUiButton);
        f("changeGunUiButton", &PlayerButtonController::changeGunUiButton);
        f("restartButton", &PlayerButtonController::restartButton);
    }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Handlers bound to the controls.
    void OnPlayerLookStart();
    void OnPlayerLookStop();
    void OnJoyStickStart();
    void OnJoystickStop();
    void OnFireButtonTap();
    void OnFireButtonReleased();
    void onBuyBulletsButtonClicked();
    void OnJumpButtonTap();
    void OnReloadButtonPressed();
    void OnReloadButtonReleased();
    void OnZoomButtonPressed();
    void OnZoomButtonReleased();
    void OnZoomSlidrChange(float value);
    void OnRunButtonPressed();
    void OnRunButtonReleased();
    void OnPickUpButtonPressed();
    void OnPickUpButtonReleased();
    void OnDropButtonPressed();
    void OnDropButtonReleased();
    void OnRestartButtonPressed();
    void OnGunPanelTap();
    void OnGunPack_1();
    void OnGunPack_2();
    void OnGunPack_3();

    // Called by other parts of the game.
    void OnGunSelect(int key);
    void setWepoanControllerObject(bool show);
    void getActiveWeaponScopeData();
    // Also starts or stops the pulse, so showing and animating the button go together.
    void giveBuyBulleteButton(bool show);
    void startChangeGunButtonAnimtion();
    void changeGunImageOnWeaponChange(const std::string& weaponName, const engine::ImagePtr& image);

    // Stops the joystick reacting (it stays on screen) at the end of a mission.
    void disableJoystick();

  private:
    void bindControls();
    void tap();
    void labelTouch();
    void pulse(engine::GameObject* button);
    void pulseBuyBullets();
    void pulseChangeGun();
    // The flag is written after a wait, so pass a member and never the address of a local.
    engine::Sequence resetAtEndOfFrame(bool* flag);
    engine::Sequence resetKeyAtEndOfFrame();
    engine::Sequence selectStoredGun();
    void setPadSpeeds(float speed);
};
