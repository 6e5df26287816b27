/*
 * Keeps track of the player's guns and carries out switching, adding and dropping them. A digit
 * key goes through the gameplay buttons to SelectWeaponByKey, which finds the slot in cacheKeyData
 * and calls ActivateWeapon; that starts switchSequence and records the new gun. Dropping empties a
 * slot, puts the gun away and throws a copy of its drop template. The two running flags keep a
 * second switch or drop sequence from starting while one is under way. FindStartWeapon and
 * FillCacheKeyData must have run before keys can select anything.
 */
#include "game/weapons/FPInventory.h"

#include <string>

#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Resources.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/hud/PlayerButtonController.h"
#include "game/player/FPController.h"
#include "game/weapons/IPlayerHud.h"
#include "game/weapons/IWeaponAnimatorCallbacks.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Valtrik {

namespace {
// The match is on part of the display name and is case-sensitive: "Machine Gun" counts as heavy,
// "machine gun" does not.
bool heavyGun(const std::string& displayName) {
    return displayName.find("Machine") != std::string::npos ||
           displayName.find("Launcher") != std::string::npos;
}
}  // namespace

// Gives the address of the identifier's own pointer, so it is good only as long as the gun object
// lives. Null covers a null gun, a gun without an identifier and an identifier without a weapon.
const WeaponPtr* FPInventory::weaponOf(engine::GameObject* gun) {
    auto* ident = gun ? gun->getComponent<WeaponIdentifier>() : nullptr;
    return ident && ident->weapon ? &ident->weapon : nullptr;
}

void FPInventory::start() {
    controller_ = world().findObjectOfType<FPController>(true);
    hud_ = world().findObjectOfType<IPlayerHud>(true);
    // Taken before any gun changes the walking speed, as the full speed that SelectWeaponByKey
    // later halves or restores.
    if (controller_) player_Speed = controller_->m_WalkSpeed;
    FindStartWeapon();
    // By now the start gun is already chosen and on show; a repeated key only stops the steps
    // below, and setUpDone stays false.
    if (!FillCacheKeyData(cacheKeyData, inventoryGroups)) return;  // configuration error: set-up stops
    if (activeWeapon)
        if (auto* buttons = need<PlayerButtonController>()) buttons->getActiveWeaponScopeData();
    // The group number doubles as the child index under the camera and as the record number, so
    // the groups, the camera's children and gunInfo must keep the same order.
    for (int g = 0; g < int(inventoryGroups.size()); ++g)
        for (size_t s = 0; s < inventoryGroups[g].inventorySlots.size(); ++s)
            assignWeaponData(GetWeapon(g), g);
    setUp_ = true;
}

void FPInventory::update() {
    auto* buttons = PlayerButtonController::cust_instance;
    if (buttons && buttons->isDropButtonPressed) {
        // Both flags are cleared before the drop, so one press drops once and the zoom does not
        // outlast the gun.
        buttons->isZoomButtonPressed = false;
        buttons->isDropButtonPressed = false;
        if (buttons->DropButton) {
            if (auto* second = buttons->DropButton->transform().child(1))
                second->gameObject().setActive(false);
            buttons->DropButton->setActive(false);
        }
        buttons->setWepoanControllerObject(false);
        DropWeapon();
    }
    if (desktopGunKeys) desktopKeys();
}

// The digit keys do what picking a gun in the gun dialog does: store the
// number, then select through the gameplay buttons. Guns not owned are skipped.
void FPInventory::desktopKeys() {
    auto& in = world().input();
    for (int n = 0; n < 5; ++n) {
        // The lowest digit pressed in a frame is the one acted on. Digit 3 gives n = 2: record 2
        // is checked and stored, and OnGunSelect gets 3.
        if (!in.getKeyDown(engine::Key(int(engine::Key::Num1) + n))) continue;
        auto* gc = GameController::_instance;
        auto* buttons = PlayerButtonController::cust_instance;
        if (!gc || !buttons || gc->_gamestate != GameState::Gameplay) return;
        if (n >= int(gc->gunInfo.size()) || prefs().getInt(gunLockedKey(n)) != 1) return;
        prefs().setInt(Keys::gunNumber, n);
        buttons->OnGunSelect(n + 1);
        return;
    }
}

void FPInventory::FindStartWeapon() {
    if (!_FPSCamera) return;
    bool found = false;
    for (auto* child : _FPSCamera->transform().children()) {
        auto& g = child->gameObject();
        if (!g.compareTag("Weapon")) continue;
        // The first active child tagged as a weapon becomes the start gun, and the other tagged
        // ones are hidden so that two guns never show together. Untagged children are left as they
        // are.
        if (!found && g.activeSelf()) {
            found = true;
            activeWeapon = &g;
            activeGroupIndex = activeWeaponIndex = 0;
        } else {
            g.setActive(false);
        }
    }
    if (!found) return;
    showOnHud(activeWeapon);
    startSequence(showStartGunControls());
}

engine::Sequence FPInventory::showStartGunControls() {
    co_await engine::until([] { return PlayerButtonController::cust_instance != nullptr; });
    co_await engine::endOfFrame();  // after the buttons' own start, which hides the controls
    auto* buttons = PlayerButtonController::cust_instance;
    buttons->setWepoanControllerObject(true);
    // Read after the waits, so the picture is that of the gun held now, even if it changed in the
    // meantime.
    if (const WeaponPtr* w = weaponOf(activeWeapon))
        buttons->changeGunImageOnWeaponChange((*w)->displayName, (*w)->Image());
}

void FPInventory::showOnHud(engine::GameObject* gun) {
    const WeaponPtr* w = weaponOf(gun);
    if (w && hud_) hud_->WeaponProcessing((*w)->displayName, (*w)->Image());
}

// Replaces the whole layout and rebuilds the key map from it; the gun in hand is not touched. If a
// key repeats, the map ends up empty and no key selects a gun.
void FPInventory::InitializeInventoryGroup(const std::vector<InventoryGroup>& groups) {
    inventoryGroups = groups;
    activeGroupIndex = activeWeaponIndex = 0;
    FillCacheKeyData(cacheKeyData, inventoryGroups);
}

bool FPInventory::FillCacheKeyData(std::map<int, std::pair<int, int>>& out,
                                   const std::vector<InventoryGroup>& groups) {
    out.clear();
    for (int i = 0; i < int(groups.size()); ++i)
        for (int j = 0; j < int(groups[i].inventorySlots.size()); ++j) {
            int key = groups[i].inventorySlots[j].key;
            // emplace does not overwrite, so a false second means the key is already taken. Key 50
            // in the first slot of group 1 is stored as 50 -> (1, 0).
            if (!out.emplace(key, std::make_pair(i, j)).second) {
                world().log().error("[FPInventory] key " + std::to_string(key) + " is bound twice (group \"" +
                                    groups[i].name + "\"); the guns are not set up");
                out.clear();
                return false;
            }
        }
    return true;
}

void FPInventory::assignWeaponData(engine::GameObject* gun, int number) {
    auto* gc = GameController::_instance;
    // A gun without a record is left with the values it has.
    if (!gun || !gc || number < 0 || number >= int(gc->gunInfo.size())) return;
    const ::gunInfo& rec = gc->gunInfo[number];
    // The record's physicsRange is what sets the attack impulse. Each component is optional, so a
    // gun without ammunition still gets its impulse.
    if (auto* attack = gun->getComponent<WeaponAttackSystem>())
        attack->setAttackImpulse(float(rec.physicsRange));
    if (auto* ammo = gun->getComponent<WeaponReloadSystem>()) {
        ammo->maxBulletCount = rec.bulletMax;
        ammo->maxClipCount = rec.bulletClipMax;
        ammo->setBulletCount(rec.bullet);
        ammo->setClipCount(rec.bulletClip);
    }
}

void FPInventory::SelectWeaponByKey() {
    auto* buttons = PlayerButtonController::cust_instance;
    // A choice made during a switch is ignored: WeaponAnimationProcessing would refuse the swap,
    // yet ActivateWeapon would still record the new gun.
    if (!buttons || buttons->customKeysForgun == GUNKEYS::NoKey || weaponSwitchIsRunning) return;
    // 49 is the key code of digit 1, so a customKeysForgun of 2 gives 51, the code of digit 3.
    int code = 49 + int(buttons->customKeysForgun);
    auto it = cacheKeyData.find(code);
    if (it == cacheKeyData.end()) return;
    auto [gi, si] = it->second;
    // A reference into inventoryGroups that is still used after ActivateWeapon, so nothing in
    // between may empty the slot or resize the lists.
    const WeaponPtr& slotWeapon = inventoryGroups[gi].inventorySlots[si].weapon;
    const WeaponPtr* current = weaponOf(activeWeapon);
    // Picking the gun already in hand does nothing; otherwise it would be put away and brought out
    // again.
    if (!slotWeapon || (current && *current == slotWeapon)) return;
    buttons->isZoomButtonPressed = false;
    ActivateWeapon(slotWeapon->id);
    showOnHud(activeWeapon);
    if (controller_) {
        // Worked out from the stored full speed, not the current one, so repeated switches do not
        // add up: with 5, a heavy gun gives 2.5 each time and a light one 5 again.
        controller_->m_WalkSpeed = heavyGun(slotWeapon->displayName) ? player_Speed * 0.5f : player_Speed;
        controller_->wasWalkSpeed = controller_->m_WalkSpeed;
    }
    buttons->setWepoanControllerObject(true);
}

void FPInventory::ActivateWeapon(const std::string& id) {
    engine::GameObject* next = GetWeapon(id);
    // Must come before activeWeapon is overwritten, since it needs the old gun to put away. An
    // unknown id makes next null: the old gun goes and none replaces it.
    WeaponAnimationProcessing(activeWeapon, next);
    activeWeapon = next;
    std::tie(activeGroupIndex, activeWeaponIndex) = GetIndexes(id, "");
    if (auto* buttons = PlayerButtonController::cust_instance) {
        buttons->getActiveWeaponScopeData();
        if (const WeaponPtr* w = weaponOf(next))
            buttons->changeGunImageOnWeaponChange((*w)->displayName, (*w)->Image());
    }
}

void FPInventory::WeaponAnimationProcessing(engine::GameObject* current, engine::GameObject* next) {
    if (weaponSwitchIsRunning) return;
    startSequence(switchSequence(current, next));
}

// Puts current away, waits out its put-away time, hides it and then shows next. Either may be
// null: no current means next shows at once, no next means empty hands.
engine::Sequence FPInventory::switchSequence(engine::Ref<engine::GameObject> current,
                                             engine::Ref<engine::GameObject> next) {
    weaponSwitchIsRunning = true;
    if (current && current->activeSelf()) {
        if (auto* anim = current->getComponent<IWeaponAnimatorCallbacks>()) {
            anim->PutAway();
            co_await engine::seconds(anim->GetPutAwayTime());
        }
        // Tested again because the gun may have been destroyed during the wait.
        if (current) current->setActive(false);
    }
    if (next) next->setActive(true);
    weaponSwitchIsRunning = false;
}

// activeWeapon is kept, which is how ActivateLastWeapon can bring the same gun back.
void FPInventory::DeactivateWeapon() {
    WeaponAnimationProcessing(activeWeapon, nullptr);
}

void FPInventory::DeactivateWeapon(const std::string& id) {
    WeaponAnimationProcessing(GetWeapon(id), nullptr);
}

void FPInventory::ActivateLastWeapon() {
    WeaponAnimationProcessing(nullptr, activeWeapon);
}

// Counts all children of the camera object, tagged as weapons or not, so an extra child placed
// before the guns would shift every number.
engine::GameObject* FPInventory::GetWeapon(int index) const {
    if (!_FPSCamera || index < 0 || index >= _FPSCamera->transform().childCount()) return nullptr;
    return &_FPSCamera->transform().child(index)->gameObject();
}

engine::GameObject* FPInventory::GetWeapon(const std::string& id) const {
    if (!_FPSCamera) return nullptr;
    for (auto* ident : _FPSCamera->getComponentsInChildren<WeaponIdentifier>(true))
        if (ident->weapon && ident->weapon->id == id) return &ident->gameObject();
    return nullptr;
}

std::pair<int, int> FPInventory::GetIndexes(const std::string&, const std::string&) const {
    // Every activation goes back to the first slot of the first group.
    return {0, 0};
}

std::pair<int, int> FPInventory::GetIndexes(const std::string& id) const {
    return GetIndexes(id, "");
}

// Steps to the next slot, moving on to the following group after the last one and from the last
// group to the first. With three groups of one slot each, (2, 0) leads to (0, 0). An empty slot
// puts the current gun away and leaves activeWeapon null.
void FPInventory::ActivateNextWeapon() {
    if (inventoryGroups.empty()) return;
    int g = activeGroupIndex, s = activeWeaponIndex + 1;
    if (s >= int(inventoryGroups[g].inventorySlots.size())) {
        s = 0;
        g = (g + 1) % int(inventoryGroups.size());
    }
    activeGroupIndex = g;
    activeWeaponIndex = s;
    const auto& slots = inventoryGroups[g].inventorySlots;
    engine::GameObject* next =
        s < int(slots.size()) && slots[s].weapon ? GetWeapon(slots[s].weapon->id) : nullptr;
    WeaponAnimationProcessing(activeWeapon, next);
    activeWeapon = next;
}

void FPInventory::ActivatePreviousWeapon() {
    if (inventoryGroups.empty()) return;
    int g = activeGroupIndex, s = activeWeaponIndex - 1;
    if (s < 0) {
        // Adding the size keeps the remainder from going negative: from group 0 of 3, (0 - 1 + 3)
        // % 3 = 2.
        g = (g - 1 + int(inventoryGroups.size())) % int(inventoryGroups.size());
        // A group without slots gives 0 instead of -1, and the size check below then yields no
        // gun.
        s = std::max(0, int(inventoryGroups[g].inventorySlots.size()) - 1);
    }
    activeGroupIndex = g;
    activeWeaponIndex = s;
    const auto& slots = inventoryGroups[g].inventorySlots;
    engine::GameObject* next =
        s < int(slots.size()) && slots[s].weapon ? GetWeapon(slots[s].weapon->id) : nullptr;
    WeaponAnimationProcessing(activeWeapon, next);
    activeWeapon = next;
}

// Looks up the next gun without switching to it: activeWeapon stays, but the indexes move on. At
// an empty slot they stay put, so another call tries that slot again.
engine::GameObject* FPInventory::GetNextWeapon() {
    if (inventoryGroups.empty()) return nullptr;
    int g = activeGroupIndex, s = activeWeaponIndex + 1;
    if (s >= int(inventoryGroups[g].inventorySlots.size())) {
        s = 0;
        g = (g + 1) % int(inventoryGroups.size());
    }
    const auto& slots = inventoryGroups[g].inventorySlots;
    if (s >= int(slots.size()) || !slots[s].weapon) return GetWeapon(std::string("None"));
    activeGroupIndex = g;
    activeWeaponIndex = s;
    return GetWeapon(slots[s].weapon->id);
}

// The same lookup as GetNextWeapon, going backwards.
engine::GameObject* FPInventory::GetPreviousWeapon() {
    if (inventoryGroups.empty()) return nullptr;
    int g = activeGroupIndex, s = activeWeaponIndex - 1;
    if (s < 0) {
        g = (g - 1 + int(inventoryGroups.size())) % int(inventoryGroups.size());
        s = std::max(0, int(inventoryGroups[g].inventorySlots.size()) - 1);
    }
    const auto& slots = inventoryGroups[g].inventorySlots;
    if (s >= int(slots.size()) || !slots[s].weapon) return GetWeapon(std::string("None"));
    activeGroupIndex = g;
    activeWeaponIndex = s;
    return GetWeapon(slots[s].weapon->id);
}

void FPInventory::DropWeapon() {
    const WeaponPtr* w = weaponOf(activeWeapon);
    if (!activeWeapon || !w) return;
    std::string assetName = (*w)->name();
    world().log().info("Active Weapon : " + assetName);
    auto* cam = gameObject().findChild("FPCamera");
    auto* child = cam ? cam->findChild(assetName) : nullptr;
    // The drop goes ahead only if an object with the weapon's asset name is showing under the
    // camera, so a gun that is put away cannot be dropped.
    if (child && child->activeInHierarchy()) DropWeapon((*w)->id);
}

void FPInventory::DropWeapon(const std::string& id) {
    DropWeaponProcessing(id);
}

void FPInventory::DropWeaponProcessing(const std::string& id) {
    if (weaponDropIsRunning) return;
    startSequence(dropSequence(id));
}

// The id is taken by value because the sequence outlives the call that started it; a reference
// could dangle after the wait.
engine::Sequence FPInventory::dropSequence(std::string id) {
    weaponDropIsRunning = true;
    engine::GameObject* gun = GetWeapon(id);
    const WeaponPtr* w = weaponOf(gun);
    // Copied before the wait, so the throw below does not depend on the gun still being there.
    std::string tmpl = w ? (*w)->drop : "";
    std::string groupName, slotName;
    if (activeGroupIndex < int(inventoryGroups.size())) {
        auto& group = inventoryGroups[activeGroupIndex];
        groupName = group.name;
        if (activeWeaponIndex < int(group.inventorySlots.size())) {
            auto& slot = group.inventorySlots[activeWeaponIndex];
            if (slot.weapon) slotName = slot.weapon->displayName;
        }
    }
    world().log().info("Assign null weapon here group : " + groupName + " gun : " + slotName);
    world().log().info(" Index For Make NUL ; i " + std::to_string(activeGroupIndex) + " j " +
                       std::to_string(activeWeaponIndex));
    if (activeGroupIndex < int(inventoryGroups.size()) &&
        activeWeaponIndex < int(inventoryGroups[activeGroupIndex].inventorySlots.size()))
        inventoryGroups[activeGroupIndex].inventorySlots[activeWeaponIndex].weapon = nullptr;
    // Held as a Ref and tested again after the wait, as in switchSequence.
    engine::Ref<engine::GameObject> active = activeWeapon;
    if (active) {
        if (auto* anim = active->getComponent<IWeaponAnimatorCallbacks>()) {
            anim->PutAway();
            co_await engine::seconds(anim->GetPutAwayTime());
            if (active) active->setActive(false);
        }
    }
    // A weapon without a drop template leaves nothing behind. Otherwise the copy appears half a
    // unit ahead, so the impulse carries it away from the player, and it needs a Rigidbody to be
    // thrown.
    if (!tmpl.empty()) {
        engine::Vec3 fwd = transform().forward();
        if (auto* copy = world().resources().instantiate(tmpl)) {
            copy->transform().setPositionAndRotation(transform().position() + fwd * 0.5f,
                                                     engine::Quat(1, 0, 0, 0));
            if (auto* body = copy->getComponent<engine::Rigidbody>())
                body->addForce(fwd * dropThrowForce, engine::ForceMode::Impulse);
        }
    }
    weaponDropIsRunning = false;
}

// Takes the first empty slot found in group order. Full slots of other groups are passed over, but
// on reaching a full slot of the active group the held gun is dropped and that slot is reused.
// With group 1 active and both groups full, group 0 is skipped and slot 0 of group 1 is replaced.
// If neither case comes up, the weapon is not added.
void FPInventory::AddWeapon(const WeaponPtr& weapon) {
    if (!weapon) return;
    for (int g = 0; g < int(inventoryGroups.size()); ++g) {
        auto& slots = inventoryGroups[g].inventorySlots;
        for (int s = 0; s < int(slots.size()); ++s) {
            if (!slots[s].weapon) {
                slots[s].weapon = weapon;
                ActivateWeapon(weapon->id);
                return;
            }
            if (g != activeGroupIndex) continue;
            if (const WeaponPtr* current = weaponOf(activeWeapon)) DropWeapon((*current)->id);
            world().log().info("REPlace Wepoan AT : " + std::to_string(g) + " - " + std::to_string(s));
            slots[s].weapon = weapon;
            ActivateWeapon(weapon->id);
            return;
        }
    }
}

}  // namespace Valtrik
