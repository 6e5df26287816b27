#pragma once
// A level scene in play for mission tests: the map's records, the level as the
// map enters it, play started (briefing panels skipped), and the player's own
// controls to walk, aim and shoot.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/touch/DesktopControls.h"
#include "game/dialogs/DialogManager.h"
#include "game/dialogs/MissionInfoDialog.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/levels/LevelSceneUImanager.h"
#include "game/player/FPController.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "tests/game/Aim.h"
#include "tests/game/GameTestUtil.h"

namespace test {

struct Mission {
    Scenario s;
    GameController* gc = nullptr;
    LevelController* lc = nullptr;
    PlayerButtonController* pbc = nullptr;
    Valtrik::FPInventory* inv = nullptr;
    Valtrik::FPController* fp = nullptr;
    Valtrik::PlayerHealth* hp = nullptr;
    engine::GameObject* player = nullptr;

    // gun: the stored gun the level starts with (3: the sniper rifle).
    explicit Mission(int level, int gun = 0, uint64_t seed = 1) : s(ScenarioOptions{seed}) {
        s.settings().setInt("launch", 0);
        s.settings().setInt("tutorial", 0);
        s.settings().setInt("zombie_1", 1);
        s.settings().setInt("gunNumber", gun);
        s.world().createObject("DialogManager").addComponent<DialogManager>();
        gc = enterLevel(s, level);
        lc = LevelController::_instance;
        // The briefing panel's OK, as the player taps it.
        if (gc && gc->_gamestate != GameState::Gameplay)
            for (auto* panel : s.world().findObjectsOfType<PrePlayPanel>())
                if (panel->gameObject().activeInHierarchy()) {
                    panel->onOkButtonClicked();
                    break;
                }
        s.step();
        if (gc && gc->_gamestate != GameState::Gameplay)
            if (auto* ui = s.get<LevelSceneUImanager>()) ui->startGameplay();
        s.seconds(1.f);  // on the ground, the stored gun out
        pbc = PlayerButtonController::cust_instance;
        inv = s.get<Valtrik::FPInventory>();
        fp = s.get<Valtrik::FPController>();
        hp = s.get<Valtrik::PlayerHealth>();
        player = s.world().findWithTag("Player");
    }
    bool ok() const { return gc && lc && pbc && inv && fp && hp && player; }
    // Zombies may come; these tests are about the mission, not the fight.
    void toughen() { hp->health = hp->maxHealth = 1000000; }

    Valtrik::WeaponAttackSystem* attack() {
        auto* g = inv->GetActiveWeapon();
        return g ? g->getComponent<Valtrik::WeaponAttackSystem>() : nullptr;
    }
    // Puts the player down at a ground point facing a target point.
    void standAt(engine::Vec3 at, engine::Vec3 facing) {
        player->transform().setPosition(at + engine::Vec3(0, 1.f, 0));
        engine::Vec3 d = facing - at;
        fp->xRot = glm::degrees(std::atan2(d.x, d.z));
        fp->yRot = 0;
        player->transform().setEulerAngles(engine::Vec3(0, fp->xRot, 0));
        fp->playerCamera->transform().setLocalEulerAngles(engine::Vec3(0));
        engine::Physics::syncTransforms();
    }
    // Turns the player and the camera until the active gun's muzzle ray passes through the point.
    void aimAt(engine::Vec3 target) {
        attack()->spreadSystem.bulletSpread.clear();  // every shot where it is aimed
        test::turnMuzzleToward(*fp, *player, attack()->attackPoint->transform(), target);
    }
    // One shot with the fire button, then the gun's cool-down.
    void fireOnce() {
        pbc->OnFireButtonTap();
        s.step();
        pbc->OnFireButtonReleased();
        s.seconds(attack() ? attack()->s_Delay + 0.05f : 0.5f);
    }
    // Zombies within reach of a point take a killing shot's damage.
    void shootCloseZombies(engine::Vec3 at, float reach) {
        for (auto* z : s.world().findObjectsOfType<ZombieBehaviour>())
            if (z->health && z->alive() &&
                glm::distance(engine::Vec2(z->transform().position().x, z->transform().position().z),
                              engine::Vec2(at.x, at.z)) < reach)
                z->health->TakeDamage(100000);
    }
    // Holds W (the joystick pushed up) until done() or the time is up.
    bool walkForward(const std::function<bool()>& done, float maxSeconds) {
        engine::installDesktopControls(s.world());
        s.keyDown(engine::Key::W);
        bool reached = s.stepUntil(done, maxSeconds);
        s.keyUp(engine::Key::W);
        s.step(2);
        return reached;
    }
};

}  // namespace test
