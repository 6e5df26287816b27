/*
 * Abstract interface through which callers add, drop, switch and look up guns without depending on
 * the class that holds them; guns go in as shared Weapon descriptions and come back as GameObject
 * pointers, found by index or string id.
 */
#pragma once
#include <string>

#include "game/weapons/Weapon.h"

namespace engine {
// Only pointers to GameObject appear below, so a declaration is enough here.
class GameObject;
}

namespace Valtrik {

// What pickups, the ladder and the grabbing code may ask of the player's guns.
class IInventoryCallbacks {
  public:
    virtual ~IInventoryCallbacks() = default;
    virtual void AddWeapon(const WeaponPtr& weapon) = 0;
    virtual void DropWeapon() = 0;
    virtual void DropWeapon(const std::string& id) = 0;
    virtual void ActivateWeapon(const std::string& id) = 0;
    virtual void ActivateNextWeapon() = 0;
    virtual void ActivatePreviousWeapon() = 0;
    virtual void ActivateLastWeapon() = 0;
    virtual void DeactivateWeapon() = 0;
    virtual void DeactivateWeapon(const std::string& id) = 0;
    virtual engine::GameObject* GetActiveWeapon() const = 0;
    virtual engine::GameObject* GetWeapon(int index) const = 0;
    virtual engine::GameObject* GetWeapon(const std::string& id) const = 0;
    virtual engine::GameObject* GetNextWeapon() = 0;
    virtual engine::GameObject* GetPreviousWeapon() = 0;
};

}  // namespace Valtrik
