#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Valtrik {

// The player's guns: the children of the camera object, child n being gun n of
// the records, selected by the digit key n + 1 the gameplay buttons hand over.
class FPInventory : public engine::Component {
  public:
    engine::GameObject* _FPSCamera = nullptr;
    engine::GameObject* activeWeapon = nullptr;
    float player_Speed = 5.f;

    template <class F>
    static void fields(F& f) {
        f("_FPSCamera", &FPInventory::_FPSCamera);
    }

    void start() override;
    // Activates the gun of the buttons' pending key; nothing while no key waits.
    void SelectWeaponByKey();
    engine::GameObject* GetActiveWeapon() const { return activeWeapon; }
    engine::GameObject* GetWeapon(int index) const;
    void ActivateWeapon(int index);
};

}  // namespace Valtrik
