// Every player in the content (the template and each scene's copy) carries a
// gun set the inventory can set up: keys bound once, digit n + 1 bound to the gun
// at camera child n, each slot's Weapon on a gun object, guns tagged and without
// colliders (a collider named "Assault Rifle" under the player would let the ray
// rule hurt the player), one range-end indicator.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/Collider.h"
#include "engine/scene/Resources.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "tests/harness/Scenario.h"

using namespace test;

namespace {

int countNamed(engine::Transform& t, const std::string& name) {
    int n = t.gameObject().name() == name;
    for (auto* c : t.children()) n += countNamed(*c, name);
    return n;
}

void checkPlayer(engine::GameObject& player, const std::string& where) {
    SCOPED_TRACE(where);
    auto* inv = player.getComponent<Valtrik::FPInventory>();
    ASSERT_NE(inv, nullptr) << "no inventory";
    ASSERT_NE(inv->_FPSCamera, nullptr) << "no gun camera object";
    std::set<int> keys;
    for (size_t g = 0; g < inv->inventoryGroups.size(); ++g) {
        const auto& group = inv->inventoryGroups[g];
        for (const auto& slot : group.inventorySlots) {
            EXPECT_TRUE(keys.insert(slot.key).second) << "key " << slot.key << " bound twice";
            ASSERT_TRUE(slot.weapon) << "group " << group.name << " has an empty slot";
            engine::GameObject* gun = inv->GetWeapon(slot.weapon->id);
            ASSERT_NE(gun, nullptr) << "no gun object carries " << slot.weapon->displayName;
            EXPECT_EQ(gun->name(), slot.weapon->name()) << "a gun object is named like its Weapon";
        }
        ASSERT_EQ(group.inventorySlots.size(), 1u)
            << "one slot a group: the records fill child g from group g";
        EXPECT_EQ(group.inventorySlots[0].key, 49 + int(g));
        engine::GameObject* child = inv->GetWeapon(int(g));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child, inv->GetWeapon(group.inventorySlots[0].weapon->id)) << "digit " << g + 1;
    }
    EXPECT_EQ(inv->inventoryGroups.size(), 6u) << "the shop's five guns and the found launcher";
    int active = 0;
    for (auto* t : inv->_FPSCamera->transform().children()) {
        auto& gun = t->gameObject();
        if (!gun.getComponent<Valtrik::WeaponIdentifier>()) continue;
        EXPECT_TRUE(gun.compareTag("Weapon")) << gun.name();
        active += gun.activeSelf();
        EXPECT_TRUE(gun.getComponentsInChildren<engine::Collider>(true).empty())
            << gun.name() << " has colliders";
        auto* attack = gun.getComponent<Valtrik::WeaponAttackSystem>();
        ASSERT_NE(attack, nullptr) << gun.name();
        EXPECT_NE(attack->attackPoint, nullptr) << gun.name();
        if (attack->attackType == Valtrik::AttackType::Physics) {
            // A projectile gun launches a template that can fly: a PhysicsBullet on a rigid body.
            const engine::JsonValue* doc = player.world().resources().load(attack->bullet);
            ASSERT_NE(doc, nullptr) << gun.name() << ": " << attack->bullet;
            std::set<std::string> kinds;
            engine::JsonValue comps = doc->get("components");
            for (size_t i = 0; i < comps.size(); ++i) kinds.insert(comps.at(i).get("component").asString());
            EXPECT_TRUE(kinds.count("PhysicsBullet") && kinds.count("Rigidbody")) << attack->bullet;
        } else {
            EXPECT_TRUE(attack->rayBullet) << gun.name();
        }
    }
    EXPECT_EQ(active, 1) << "one start gun";
    EXPECT_EQ(countNamed(player.transform(), "bulleteEndsIndicator"), 1);
}

}  // namespace

TEST(WeaponContent, EveryPlayersGunsSetUp) {
    {
        Scenario s;
        engine::GameObject* p = s.world().resources().instantiate("MyPrefab/Player");
        ASSERT_NE(p, nullptr);
        checkPlayer(*p, "template MyPrefab/Player");
    }
    std::vector<std::string> scenes{"Practice"};
    for (int n = 1; n <= 15; ++n) scenes.push_back("Level_" + std::to_string(n));
    for (auto& name : scenes) {
        Scenario s;
        ASSERT_TRUE(s.loadScene(name)) << name;
        engine::GameObject* p = s.world().findWithTag("Player");
        ASSERT_NE(p, nullptr) << name;
        checkPlayer(*p, "scene " + name);
    }
}
