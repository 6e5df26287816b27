#include "game/weapons/FPInventory.h"

#include <string>

#include "engine/World.h"
#include "game/hud/PlayerButtonController.h"
#include "game/player/FPController.h"

namespace Valtrik {

void FPInventory::start() {
    if (auto* fp = gameObject().getComponentInParent<FPController>())
        player_Speed = fp->m_WalkSpeed;
    else if (auto* any = world().findObjectOfType<FPController>())
        player_Speed = any->m_WalkSpeed;
}

engine::GameObject* FPInventory::GetWeapon(int index) const {
    if (!_FPSCamera) return nullptr;
    auto* t = _FPSCamera->transform().child(index);
    return t ? &t->gameObject() : nullptr;
}

void FPInventory::SelectWeaponByKey() {
    auto* buttons = PlayerButtonController::cust_instance;
    if (!buttons || buttons->customKeysForgun == GUNKEYS::NoKey) return;
    int index = int(buttons->customKeysForgun);
    engine::GameObject* gun = GetWeapon(index);
    if (!gun || gun == activeWeapon) return;
    buttons->isZoomButtonPressed = false;
    ActivateWeapon(index);
    // Heavy guns slow the walk.
    if (auto* fp = world().findObjectOfType<FPController>()) {
        const std::string& name = gun->name();
        bool heavy = name.find("Machine") != std::string::npos || name.find("Launcher") != std::string::npos;
        fp->m_WalkSpeed = heavy ? player_Speed * 0.5f : player_Speed;
        fp->wasWalkSpeed = fp->m_WalkSpeed;
    }
    buttons->setWepoanControllerObject(true);
}

void FPInventory::ActivateWeapon(int index) {
    if (!_FPSCamera) return;
    for (int i = 0; i < _FPSCamera->transform().childCount(); ++i) {
        auto& g = _FPSCamera->transform().child(i)->gameObject();
        g.setActive(i == index);
        if (i == index) activeWeapon = &g;
    }
    if (auto* buttons = PlayerButtonController::cust_instance) buttons->getActiveWeaponScopeData();
}

}  // namespace Valtrik
