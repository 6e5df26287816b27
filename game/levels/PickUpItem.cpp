/*
 * Turns a trigger zone into a weapon pickup, an ammunition pickup or a gate the player can open.
 * Colliders without an FPInventory on themselves or a parent are ignored. While the player stays
 * inside, onTriggerStay shows a message and acts once the shared pick-up button flag is set; an
 * inner gate opens on entry without the button. Taking or opening sets taken_, which shuts out
 * further enter and stay events, and clears the button flag.
 */
#include "game/levels/PickUpItem.h"

#include "engine/World.h"
#include "game/core/Constants.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Valtrik {

const std::vector<std::string>& enumNames(Item) {
    static const std::vector<std::string> names{"Weapon", "Ammunition", "Target"};
    return names;
}

namespace {

void display(const std::string& text) {
    if (auto* hud = UI::GameUIManager::_cust_instance; hud && hud->_HUDManager())
        hud->_HUDManager()->DisplayMessage(text, "Pickup");
}

void hideMessage() {
    if (auto* hud = UI::GameUIManager::_cust_instance) hud->HideMessage();
}

}  // namespace

void PickUpItem::awake() {
    // Set whatever value was there before, so a taken object is destroyed unless other code clears
    // the flag after awake.
    destroyOnPickUp = true;
    if (!weaponIdentifier) weaponIdentifier = gameObject().getComponent<WeaponIdentifier>();
    if (!_collider) _collider = gameObject().getComponent<engine::Collider>();
    if (!audioSource) audioSource = gameObject().getComponent<engine::AudioSource>();
}

FPInventory* PickUpItem::playerInventory(engine::Collider& other) {
    return other.gameObject().getComponentInParent<FPInventory>();
}

// Only gates react on entry, told apart by object name: BorderGate just shows its message,
// BorderGate_Inner opens.
void PickUpItem::onTriggerEnter(engine::Collider& other) {
    if (taken_ || !enabled() || item != Item::Target || !playerInventory(other)) return;
    const std::string& name = gameObject().name();
    if (name == "BorderGate") {
        display(kGateMessage);
    } else if (name == "BorderGate_Inner") {
        hideMessage();
        openGate();
    }
}

void PickUpItem::onTriggerStay(engine::Collider& other) {
    if (taken_ || !enabled()) return;
    FPInventory* inventory = playerInventory(other);
    if (!inventory) return;
    auto* buttons = PlayerButtonController::cust_instance;
    bool pressed = buttons && buttons->isPickUpButtonPressed;
    switch (item) {
        case Item::Target:
            display(kGateMessage);
            if (pressed) openGate();
            break;
        case Item::Weapon:
            // Without a weapon record there is nothing to name or add, so no message appears;
            // takeWeapon relies on this check.
            if (!weaponIdentifier || !weaponIdentifier->weapon) return;
            display(message(*inventory));
            if (pressed) takeWeapon(*inventory);
            break;
        case Item::Ammunition: {
            engine::GameObject* weapon = servedWeapon(*inventory);
            WeaponReloadSystem* ammo = weapon ? weapon->getComponent<WeaponReloadSystem>() : nullptr;
            // No message is offered unless the player has the weapon this ammunition serves and
            // that weapon has a reload system.
            if (!ammo) return;
            display(message(*inventory));
            if (pressed) takeAmmunition(*inventory, *weapon, *ammo);
            break;
        }
    }
}

void PickUpItem::onTriggerExit(engine::Collider& other) {
    // Has no taken_ test, so leaving also clears the message of a zone already used.
    if (playerInventory(other)) hideMessage();
}

void PickUpItem::openGate() {
    // Once: the zone is switched off, and the level ignores a second call while it frees a group.
    taken_ = true;
    if (auto* lc = need<LevelController>()) lc->openGameAndFreeUpMans();
    // Clearing the press keeps one tap from also triggering another zone.
    if (auto* b = PlayerButtonController::cust_instance) b->isPickUpButtonPressed = false;
    if (auto* box = gameObject().getComponent<engine::BoxCollider>()) box->setEnabled(false);
}

engine::GameObject* PickUpItem::servedWeapon(FPInventory& inventory) const {
    if (!weaponIdentifier || !weaponIdentifier->weapon) return nullptr;
    const std::string& id = weaponIdentifier->weapon->id;
    // The weapon in hand wins when its id matches. Otherwise a matching one from the inventory
    // counts only with includingInactiveWeapon.
    engine::GameObject* active = inventory.GetActiveWeapon();
    if (active)
        if (auto* ident = active->getComponent<WeaponIdentifier>();
            ident && ident->weapon && ident->weapon->id == id)
            return active;
    return includingInactiveWeapon ? inventory.GetWeapon(id) : nullptr;
}

std::string PickUpItem::message(FPInventory& inventory) const {
    if (item == Item::Weapon)
        return weaponPrefix +
               (weaponIdentifier && weaponIdentifier->weapon ? weaponIdentifier->weapon->displayName : "");
    std::string name = "Ammunition";
    if (engine::GameObject* weapon = servedWeapon(inventory))
        if (auto* attack = weapon->getComponent<WeaponAttackSystem>()) {
            // The bullet path is cut to its last part: "Bullets/Shell" becomes "Shell". Without a
            // slash rfind gives npos, and adding 1 wraps it to 0, which keeps the whole text.
            if (attack->attackType == AttackType::RayCast && attack->rayBullet)
                name = attack->rayBullet->model;
            else if (attack->attackType == AttackType::Physics && !attack->bullet.empty())
                name = attack->bullet.substr(attack->bullet.rfind('/') + 1);
        }
    return weaponPrefix + name;
}

void PickUpItem::takeWeapon(FPInventory& inventory) {
    taken_ = true;
    afterTaking(inventory);
    inventory.AddWeapon(weaponIdentifier->weapon);
    playPickupSound(inventory);
    if (destroyOnPickUp) world().destroy(gameObject());
}

void PickUpItem::takeAmmunition(FPInventory& inventory, engine::GameObject&, WeaponReloadSystem& ammo) {
    taken_ = true;
    afterTaking(inventory);
    // The pickup adds to what the weapon holds: 20 bullets and a pickup of 10 pass 30. Both counts
    // are handed over before ReCalculateAmmo runs.
    ammo.setBulletCount(ammo.bulletCount + bulletCount);
    ammo.setClipCount(ammo.clipCount + clipCount);
    ammo.ReCalculateAmmo();
    playPickupSound(inventory);
    if (destroyOnPickUp) world().destroy(gameObject());
}

void PickUpItem::afterTaking(FPInventory&) {
    // A second physics step of this frame must not take the zone again.
    if (_collider) _collider->setEnabled(false);
    hideMessage();
    if (auto* b = PlayerButtonController::cust_instance) {
        b->isPickUpButtonPressed = false;
        b->isZoomButtonPressed = false;
        if (b->DropButton) b->DropButton->setActive(true);
        b->setWepoanControllerObject(true);
    }
}

int PickUpItem::soundIndex(int n, engine::World& world) {
    // Also returns 0 for an empty list, so the caller must rule that out before indexing.
    if (n <= 1) return 0;
    return world.random().range(0, n - 1);
}

void PickUpItem::playPickupSound(FPInventory& inventory) {
    // Sound plays only when the preference is exactly 1; the empty test also guards the indexing
    // below.
    if (prefs().getInt(Keys::sound) != 1 || soundEffect.empty()) return;
    const auto& clip = soundEffect[size_t(soundIndex(int(soundEffect.size()), world()))];
    // The zone goes at once when taken: its sound plays on the player.
    engine::AudioSource* source = inventory.gameObject().getComponent<engine::AudioSource>();
    if (!destroyOnPickUp && audioSource) source = audioSource;
    // When the player has no AudioSource, the zone's own is used.
    if (!source) source = audioSource;
    if (source && clip) source->playOneShot(clip);
}

}  // namespace Valtrik
