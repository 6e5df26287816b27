#include "game/hud/PlayerButtonController.h"

#include "engine/World.h"

PlayerButtonController* PlayerButtonController::cust_instance = nullptr;

void PlayerButtonController::awake() { cust_instance = this; }

void PlayerButtonController::onDestroy() {
    if (cust_instance == this) cust_instance = nullptr;
}

void PlayerButtonController::disableJoystick() {
    if (!joystick) return;
    for (auto& c : joystick->components()) c->setEnabled(false);
}
