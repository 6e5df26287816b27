#pragma once
#include <string>
#include <vector>

namespace Valtrik {

// The player states by which spread and crosshair entries are chosen.
enum class PlayerState : int { Idle = 0, Walk, Run, Crouch, InAir, Fire, Reload, Sight };
const std::vector<std::string>& enumNames(PlayerState);

// A gun's animation as the inventory, the spread and the crosshair see it.
class IWeaponAnimatorCallbacks {
  public:
    virtual ~IWeaponAnimatorCallbacks() = default;
    virtual void PutAway() = 0;
    virtual float GetTakeTime() const = 0;
    virtual float GetPutAwayTime() const = 0;
    virtual const std::vector<PlayerState>& ActiveState() = 0;
    virtual const std::vector<PlayerState>& FullActiveState() = 0;
};

}  // namespace Valtrik
