#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/weapons/Weapon.h"

namespace Valtrik {

class FPInventory;
class WeaponReloadSystem;

enum class Item : int { Weapon = 0, Ammunition = 1, Target = 2 };
const std::vector<std::string>& enumNames(Item);

// A trigger zone the player walks into: it gives a weapon, gives ammunition, or
// (at a cage) offers to open the gate. Only a collider that carries the player's
// inventory counts.
class PickUpItem : public engine::Component {
  public:
    static inline const std::string kGateMessage =
        "Go closer to open the gate it will automatically open OR press Open Gate button";

    Item item = Item::Weapon;
    std::string weaponPrefix;
    bool destroyOnPickUp = true;
    std::vector<engine::AudioClipPtr> soundEffect;
    std::string ammoPrefix;
    int bulletCount = 0;
    int clipCount = 0;
    bool includingInactiveWeapon = false;
    std::string TargetPrefix;
    WeaponIdentifier* weaponIdentifier = nullptr;
    engine::Collider* _collider = nullptr;
    engine::AudioSource* audioSource = nullptr;

    template <class F>
    static void fields(F& f) {
        f("item", &PickUpItem::item);
        f("weaponPrefix", &PickUpItem::weaponPrefix);
        f("soundEffect", &PickUpItem::soundEffect);
        f("ammoPrefix", &PickUpItem::ammoPrefix);
        f("bulletCount", &PickUpItem::bulletCount);
        f("clipCount", &PickUpItem::clipCount);
        f("includingInactiveWeapon", &PickUpItem::includingInactiveWeapon);
        f("TargetPrefix", &PickUpItem::TargetPrefix);
    }

    WeaponIdentifier* _WeaponIdentifier() const { return weaponIdentifier; }
    engine::Collider* _Collider() const { return _collider; }
    engine::AudioSource* _AudioSource() const { return audioSource; }
    Item getItem() const { return item; }
    const std::vector<engine::AudioClipPtr>& SoundEffect() const { return soundEffect; }
    int BulletCount() const { return bulletCount; }
    void setBulletCount(int v) { bulletCount = v; }
    int ClipCount() const { return clipCount; }
    void setClipCount(int v) { clipCount = v; }
    bool IncludingInactiveWeapon() const { return includingInactiveWeapon; }
    void setIncludingInactiveWeapon(bool v) { includingInactiveWeapon = v; }

    void awake() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // The weapon an ammunition zone fills for this inventory (null: none).
    engine::GameObject* servedWeapon(FPInventory& inventory) const;
    // What the zone's message names: the weapon, or the ammunition of the served weapon.
    std::string message(FPInventory& inventory) const;
    // Index of the pickup sound among n clips: any but the last (a single clip is the only one).
    static int soundIndex(int n, engine::World& world);
    bool taken() const { return taken_; }

  private:
    static FPInventory* playerInventory(engine::Collider& other);
    void openGate();
    void takeWeapon(FPInventory& inventory);
    void takeAmmunition(FPInventory& inventory, engine::GameObject& weapon, WeaponReloadSystem& ammo);
    void afterTaking(FPInventory& inventory);
    void playPickupSound(FPInventory& inventory);
    bool taken_ = false;
};

}  // namespace Valtrik
