#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/weapons/IInventoryCallbacks.h"
#include "game/weapons/Weapon.h"

namespace Valtrik {

class FPController;
class IPlayerHud;

struct InventorySlot {
    int key = 0;  // key code: the digits 1..7 are 49..55
    WeaponPtr weapon;

    template <class F>
    static void fields(F& f) {
        f("key", &InventorySlot::key);
        f("weapon", &InventorySlot::weapon);
    }
};

struct InventoryGroup {
    std::string name;
    std::vector<InventorySlot> inventorySlots;

    template <class F>
    static void fields(F& f) {
        f("name", &InventoryGroup::name);
        f("inventorySlots", &InventoryGroup::inventorySlots);
    }
};

// The player's guns: the children of the camera object, child n being gun n of
// the records, selected by the digit key n + 1 the gameplay buttons hand over.
// Switching puts the old gun away first (its put-away time), then shows the new one.
class FPInventory : public engine::Component, public IInventoryCallbacks {
  public:
    engine::GameObject* _FPSCamera = nullptr;
    bool allowMultipleIdenticalWeapons = false;
    float dropThrowForce = 0.f;
    std::vector<InventoryGroup> inventoryGroups;
    int activeGroupIndex = 0;
    int activeWeaponIndex = 0;
    engine::GameObject* activeWeapon = nullptr;
    std::map<int, std::pair<int, int>> cacheKeyData;
    bool weaponSwitchIsRunning = false;
    bool weaponDropIsRunning = false;
    float player_Speed = 5.f;
    // Desktop: the digit keys 1..5 pick an owned gun as the gun dialog does.
    bool desktopGunKeys = true;

    template <class F>
    static void fields(F& f) {
        f("_FPSCamera", &FPInventory::_FPSCamera);
        f("allowMultipleIdenticalWeapons", &FPInventory::allowMultipleIdenticalWeapons);
        f("dropThrowForce", &FPInventory::dropThrowForce);
        f("inventoryGroups", &FPInventory::inventoryGroups);
        f("desktopGunKeys", &FPInventory::desktopGunKeys);
    }

    engine::GameObject* FPSCamera() const { return _FPSCamera; }
    const std::vector<InventoryGroup>& InventoryGroups() const { return inventoryGroups; }
    int ActiveGroupIndex() const { return activeGroupIndex; }
    int ActiveWeaponIndex() const { return activeWeaponIndex; }
    const std::map<int, std::pair<int, int>>& CacheKeyData() const { return cacheKeyData; }
    // False when set-up stopped on a configuration error (a repeated key).
    bool setUpDone() const { return setUp_; }

    void start() override;
    void update() override;

    // IInventoryCallbacks
    void AddWeapon(const WeaponPtr& weapon) override;
    void DropWeapon() override;
    void DropWeapon(const std::string& id) override;
    void ActivateWeapon(const std::string& id) override;
    void ActivateNextWeapon() override;
    void ActivatePreviousWeapon() override;
    void ActivateLastWeapon() override;
    void DeactivateWeapon() override;
    void DeactivateWeapon(const std::string& id) override;
    engine::GameObject* GetActiveWeapon() const override { return activeWeapon; }
    engine::GameObject* GetWeapon(int index) const override;
    engine::GameObject* GetWeapon(const std::string& id) const override;
    engine::GameObject* GetNextWeapon() override;
    engine::GameObject* GetPreviousWeapon() override;

    virtual void FindStartWeapon();
    virtual void InitializeInventoryGroup(const std::vector<InventoryGroup>& groups);
    // False (with an error in the log) when a key repeats; the map is then left empty.
    virtual bool FillCacheKeyData(std::map<int, std::pair<int, int>>& out,
                                  const std::vector<InventoryGroup>& groups);
    virtual void WeaponAnimationProcessing(engine::GameObject* current, engine::GameObject* next);
    virtual void DropWeaponProcessing(const std::string& id);

    // Called by the gameplay buttons' OnGunSelect.
    void SelectWeaponByKey();
    void assignWeaponData(engine::GameObject* gun, int number);
    std::pair<int, int> GetIndexes(const std::string& id, const std::string& group) const;
    std::pair<int, int> GetIndexes(const std::string& id) const;

  private:
    engine::Sequence switchSequence(engine::Ref<engine::GameObject> current,
                                    engine::Ref<engine::GameObject> next);
    engine::Sequence dropSequence(std::string id);
    engine::Sequence showStartGunControls();
    void showOnHud(engine::GameObject* gun);
    void desktopKeys();
    static const WeaponPtr* weaponOf(engine::GameObject* gun);
    FPController* controller_ = nullptr;
    IPlayerHud* hud_ = nullptr;
    bool setUp_ = false;
};

}  // namespace Valtrik
