/*
 * Covers the weapon inventory: the put-away and take-out sequence, walking speed, starting
 * ammunition, the key table and the digit keys. The active weapon changes the moment a switch is
 * accepted, while the guns on screen follow later, so the tests check GetActiveWeapon and the
 * visible objects separately.
 */
#include <gtest/gtest.h>

#include "tests/game/PracticeRange.h"

using namespace test;

namespace {
// A hidden gun is not found by its path, so a null result means not on screen.
bool shown(Range& r, const char* gun) {
    return r.s.find("Player/FPCamera/" + std::string(gun)) != nullptr;
}
}  // namespace

TEST(Inventory, TheStartGunIsPutAwayBeforeTheStoredGunComesOut) {
    Scenario s;
    s.settings().setInt("launch", 0);
    s.settings().setInt("gunNumber", 3);
    GameController* gc = loadMap(s);
    gc->currentLevelNumber = 0;
    ASSERT_TRUE(s.loadScene("Practice"));
    s.step(2);
    auto* inv = s.get<Valtrik::FPInventory>();
    ASSERT_TRUE(inv->setUpDone());
    EXPECT_EQ(inv->GetActiveWeapon()->name(), "Sniper Rifle") << "names the new gun during the put-away";
    EXPECT_TRUE(s.find("Player/FPCamera/Pistol")) << "child 0 is the start gun, still being put away";
    for (const char* other : {"Assault Rifle", "Shotgun", "Heavy Machine Gun"})
        EXPECT_FALSE(s.find(std::string("Player/FPCamera/") + other)) << other << " hidden at once";
    EXPECT_FALSE(s.find("Player/FPCamera/Sniper Rifle"));
    // With the two steps above this is about 0.28 s, just inside the 0.3 s put-away; the next 0.1
    // s passes its end.
    s.seconds(0.25f);
    EXPECT_TRUE(s.find("Player/FPCamera/Pistol")) << "the pistol's put-away takes 0.3 s";
    s.seconds(0.1f);
    EXPECT_FALSE(s.find("Player/FPCamera/Pistol"));
    EXPECT_TRUE(s.find("Player/FPCamera/Sniper Rifle"));
}

TEST(Inventory, ASwitchDuringASwitchIsDroppedAndHeavyGunsHalveTheWalk) {
    Range r(1);
    ASSERT_EQ(r.gun()->name(), "Assault Rifle");
    const float walk = r.inv->player_Speed;
    r.s.settings().setInt("gunNumber", 4);
    r.pbc->OnGunSelect(5);
    EXPECT_EQ(r.gun()->name(), "Heavy Machine Gun");
    EXPECT_FLOAT_EQ(r.fp->m_WalkSpeed, walk * 0.5f) << "\"Machine\" in the display name";
    EXPECT_FLOAT_EQ(r.fp->wasWalkSpeed, walk * 0.5f);
    r.pbc->OnGunSelect(3);  // the rifle is still being put away
    EXPECT_EQ(r.gun()->name(), "Heavy Machine Gun") << "dropped, not queued";
    r.s.seconds(0.5f);
    EXPECT_TRUE(shown(r, "Heavy Machine Gun"));
    EXPECT_FALSE(shown(r, "Assault Rifle"));
    r.s.step(40);
    EXPECT_FLOAT_EQ(r.fp->m_WalkSpeed, walk * 0.5f) << "the physics step keeps the gun's walking speed";

    r.pbc->isZoomButtonPressed = true;
    r.pbc->OnGunSelect(5);  // the gun already out
    EXPECT_TRUE(r.pbc->isZoomButtonPressed) << "selecting the active gun changes nothing";
    r.pbc->OnGunSelect(3);
    EXPECT_FALSE(r.pbc->isZoomButtonPressed) << "a new gun leaves the scope";
    // No step runs after the selection, so the speed is set by the switch itself and not when the
    // shotgun appears.
    EXPECT_FLOAT_EQ(r.fp->m_WalkSpeed, walk);
}

TEST(Inventory, GunsStartWithTheirRecordsCounts) {
    Range r(0);
    for (int g = 0; g < 5; ++g) {
        auto* ammo = r.inv->GetWeapon(g)->getComponent<Valtrik::WeaponReloadSystem>();
        const gunInfo& rec = r.gc->gunInfo[g];
        EXPECT_EQ(ammo->maxBulletCount, rec.bulletMax) << g;
        // Counts are capped at the record's maximum: a record of 40 with a maximum of 30 would
        // start the gun at 30.
        EXPECT_EQ(ammo->bulletCount, std::min(rec.bullet, rec.bulletMax)) << g;
        EXPECT_EQ(ammo->clipCount, std::min(rec.bulletClip, rec.bulletClipMax)) << g;
        EXPECT_FLOAT_EQ(r.inv->GetWeapon(g)->getComponent<Valtrik::WeaponAttackSystem>()->attackImpulse,
                        float(rec.physicsRange))
            << g;
    }
}

TEST(Inventory, ARepeatedKeyStopsSetUpWithAnError) {
    Range r(0);
    std::vector<Valtrik::InventoryGroup> groups(2);
    groups[0].name = "A";
    groups[0].inventorySlots = {{49, nullptr}, {50, nullptr}};
    groups[1].name = "B";
    // Key 50 is already in the first group, so the repeat is across groups and not within one.
    groups[1].inventorySlots = {{50, nullptr}};
    std::map<int, std::pair<int, int>> map;
    EXPECT_FALSE(r.inv->FillCacheKeyData(map, groups));
    // Key 49 was valid, yet a failed call must leave no partial table; the same map is then filled
    // again below.
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(r.s.logged("key 50 is bound twice"));
    groups[1].inventorySlots[0].key = 51;
    EXPECT_TRUE(r.inv->FillCacheKeyData(map, groups));
    // The value is the group's index and the slot's index within it: second group, first slot.
    EXPECT_EQ(map.at(51), std::make_pair(1, 0));
}

TEST(Inventory, DesktopDigitKeysPickOwnedGunsOnly) {
    Range r(0);
    r.gc->_gamestate = GameState::Gameplay;
    r.s.tapKey(engine::Key::Num3);  // the shotgun is not owned
    r.s.seconds(0.5f);
    EXPECT_EQ(r.gun()->name(), "Pistol");
    // Despite its name, a value of 1 means the gun is owned. The setting counts from zero, so the
    // key Num3 goes with index 2.
    r.s.settings().setInt("gunLocked2", 1);
    r.s.tapKey(engine::Key::Num3);
    EXPECT_EQ(r.s.settings().getInt("gunNumber"), 2) << "stored as the gun dialog does";
    EXPECT_EQ(r.gun()->name(), "Shotgun");
}
