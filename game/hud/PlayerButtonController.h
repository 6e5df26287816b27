#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Text;
class Slider;
class Camera;
}  // namespace engine

// Gun-selection keys waiting for the inventory.
enum class GUNKEYS : int { Alpha1 = 0, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, NoKey };

// Stands between the on-screen controls and the game: handlers set the press
// flags that the player and weapon code poll each frame.
class PlayerButtonController : public engine::Component {
public:
    static PlayerButtonController* cust_instance;

    bool isPlayerLooking = false;
    bool isJoyStickStartToMove = false;
    bool isFireButtonPressed_ForFire = false;
    bool isJumpButtonTap = false;
    bool isReloadPressed = false;
    bool isZoomButtonPressed = false;
    bool isRunButtonPressed = false;
    bool isPickUpButtonPressed = false;
    bool isDropButtonPressed = false;
    engine::GameObject* PickUpButton = nullptr;
    engine::GameObject* DropButton = nullptr;
    engine::Slider* zoomSlider = nullptr;
    engine::Camera* scopeCamera = nullptr;
    float minZoom = 20.f;
    float maxZoom = 60.f;
    std::vector<engine::GameObject*> wepoanControlllerObject;
    GUNKEYS customKeysForgun = GUNKEYS::NoKey;
    engine::Text* txtmissionNumber = nullptr;
    engine::GameObject* joystick = nullptr;  // the movement joystick's object
    engine::GameObject* changeGunButton = nullptr;
    engine::GameObject* buyBulletsButton = nullptr;
    bool isBuyBulletsButtonTrue = false;
    std::string firstTouch;
    std::string secondTouch;
    bool isMyFireButton_For_Touch = false;
    bool isMyJoyStick_For_Touch = false;

    void awake() override;
    void onDestroy() override;

    // Stops the joystick reacting (it stays on screen) at the end of a mission.
    void disableJoystick();
};
