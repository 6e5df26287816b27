#pragma once
// The practice range as a test fixture: the map's records, then the range with
// the player, the gameplay buttons and the training dummies, in play.
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/enemies/AIHealth.h"
#include "game/hud/PlayerButtonController.h"
#include "game/player/FPController.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/Aim.h"
#include "tests/game/GameTestUtil.h"

namespace test {

struct Range {
    Scenario s;
    GameController* gc = nullptr;
    PlayerButtonController* pbc = nullptr;
    Valtrik::FPInventory* inv = nullptr;
    Valtrik::FPController* fp = nullptr;
    Valtrik::PlayerHealth* hp = nullptr;
    engine::GameObject* player = nullptr;

    explicit Range(int gun = 0, int rotationLimit = 0) {
        s.settings().setInt("launch", 0);
        s.settings().setInt("tutorial", 0);
        s.settings().setInt("sound", 1);
        s.settings().setInt("gunNumber", gun);
        gc = loadMap(s);
        if (gc) {
            gc->currentLevelNumber = 0;
            gc->levelsData[0].playerX_RotationAngle = rotationLimit;
        }
        EXPECT_TRUE(s.loadScene("Practice"));
        s.seconds(1.f);  // settle on the ground; the stored gun is out after its switch
        pbc = PlayerButtonController::cust_instance;
        inv = s.get<Valtrik::FPInventory>();
        fp = s.get<Valtrik::FPController>();
        hp = s.get<Valtrik::PlayerHealth>();
        player = s.find("Player");
    }
    engine::GameObject* gun() { return inv->GetActiveWeapon(); }
    Valtrik::WeaponAttackSystem* attack() { return gun()->getComponent<Valtrik::WeaponAttackSystem>(); }
    Valtrik::WeaponReloadSystem* ammo() { return gun()->getComponent<Valtrik::WeaponReloadSystem>(); }
    engine::GameObject* dummyPart(const std::string& dummy, const std::string& part) {
        return s.find("Targets/" + dummy + "/" + part);
    }
    Valtrik::AI::AIHealth* dummyHealth(const std::string& dummy) {
        return s.find("Targets/" + dummy)->getComponent<Valtrik::AI::AIHealth>();
    }
    // Turns the player and the camera until the active gun's muzzle ray passes
    // through the point (the muzzle sits off the camera's axis and turns with it).
    void aimAt(engine::Vec3 target) {
        test::turnMuzzleToward(*fp, *player, attack()->attackPoint->transform(), target);
    }
    void fireOnce() {
        pbc->OnFireButtonTap();
        s.step();
        pbc->OnFireButtonReleased();
    }
};

}  // namespace test
