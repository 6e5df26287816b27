// A level played by hand as it ships: the player walks with the stick, takes
// the sniper rifle out through the gun dialog's path, shoots a zombie, reloads,
// aims through the scope, is struck by the zombies and dies, and the level is lost.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/dialogs/MissionInfoDialog.h"
#include "game/enemies/AIHealth.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/player/FPController.h"
#include "game/player/FPWeaponZoom.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"
#include "tests/game/GameTestUtil.h"

using namespace test;
using engine::Vec2;
using engine::Vec3;

namespace {

engine::Collider* headOf(ZombieBehaviour* z) {
    for (auto* c : z->gameObject().getComponentsInChildren<engine::Collider>())
        if (c->gameObject().name() == "swat:Head") return c;
    return nullptr;
}

}  // namespace

TEST(Play, APlayerWalksSwitchesFiresReloadsAimsIsHurtAndDies) {
    Scenario s;
    s.settings().setInt("launch", 0);
    s.settings().setInt("tutorial", 0);
    s.settings().setInt("sound", 1);
    s.settings().setInt("gunLocked3", 1);  // the sniper rifle is owned
    GameController* gc = enterLevel(s, 2);
    ASSERT_NE(gc, nullptr);
    s.step(2);
    if (auto* brief = s.get<PrePlayPanel>(); brief && brief->gameObject().activeInHierarchy()) {
        brief->onOkButtonClicked();  // the pre-play panel's OK starts play
        s.seconds(0.5f);
    }
    s.seconds(1.f);
    ASSERT_EQ(gc->_gamestate, GameState::Gameplay);
    auto* pbc = PlayerButtonController::cust_instance;
    auto* fp = s.get<Valtrik::FPController>();
    auto* hp = s.get<Valtrik::PlayerHealth>();
    auto* inv = s.get<Valtrik::FPInventory>();
    ASSERT_TRUE(pbc && fp && hp && inv);
    auto* player = &fp->gameObject();

    // Walk: the stick pushed forward for a second.
    auto* stick = s.find("GameplayHUD/Joystick");
    ASSERT_NE(stick, nullptr);
    Vec2 c = stick->getComponent<engine::RectTransform>()->screenRect().center();
    Vec3 from = player->transform().position();
    s.touchBegin(1, c);
    s.step();
    s.touchMove(1, c + Vec2(0, -90));
    s.seconds(1.f);
    s.touchEnd(1, c + Vec2(0, -90));
    s.step();
    Vec3 to = player->transform().position();
    EXPECT_GT(glm::length(Vec3(to.x - from.x, 0, to.z - from.z)), 2.5f) << "walked";

    // Switch: the sniper rifle, as the gun dialog picks it.
    s.settings().setInt("gunNumber", 3);
    pbc->OnGunSelect(4);
    s.seconds(1.f);
    ASSERT_EQ(inv->GetActiveWeapon()->name(), "Sniper Rifle");
    auto* attack = inv->GetActiveWeapon()->getComponent<Valtrik::WeaponAttackSystem>();
    auto* ammo = inv->GetActiveWeapon()->getComponent<Valtrik::WeaponReloadSystem>();

    // Fire: at the head of the first zombie that comes.
    ZombieBehaviour* zombie = nullptr;
    ASSERT_TRUE(s.stepUntil(
        [&] {
            for (auto* z : s.world().findObjectsOfType<ZombieBehaviour>())
                if (z->alive() && headOf(z)) zombie = z;
            return zombie != nullptr;
        },
        30.f));
    s.seconds(1.f);  // out of its grow-in
    ASSERT_TRUE(zombie->alive());
    attack->spreadSystem.bulletSpread.clear();
    auto* muzzle = &attack->attackPoint->transform();
    const int healthBefore = zombie->health->Health();
    const int bullets = ammo->bulletCount;
    auto* head = headOf(zombie);
    for (int i = 0; i < 8; ++i) {
        Vec3 d = glm::normalize(head->transform().transformPoint(head->center()) - muzzle->position());
        Vec3 f = muzzle->forward();
        fp->xRot += glm::degrees(std::atan2(d.x, d.z) - std::atan2(f.x, f.z));
        fp->yRot += glm::degrees(std::asin(f.y) - std::asin(d.y));
        player->transform().setEulerAngles(Vec3(0, fp->xRot, 0));
        fp->playerCamera->transform().setLocalEulerAngles(Vec3(fp->yRot, 0, 0));
    }
    engine::Physics::syncTransforms();
    pbc->OnFireButtonTap();
    s.step();
    pbc->OnFireButtonReleased();
    EXPECT_EQ(ammo->bulletCount, bullets - 1);
    EXPECT_LT(zombie->health->Health(), healthBefore) << "the shot struck the zombie";
    s.seconds(1.5f);

    // Reload with the button: the magazine fills from the reserve.
    const int reserve = ammo->clipCount;
    pbc->OnReloadButtonPressed();
    s.step();
    pbc->OnReloadButtonReleased();
    EXPECT_TRUE(ammo->isReloading);
    s.seconds(ammo->reloadTime + 0.2f);
    EXPECT_FALSE(ammo->isReloading);
    EXPECT_EQ(ammo->bulletCount, ammo->maxBulletCount);
    EXPECT_EQ(ammo->clipCount, reserve - 1);

    // Aim through the scope with the slider.
    pbc->zoomSlider->setValue(20.f);
    s.step(2);
    EXPECT_TRUE(pbc->isZoomButtonPressed);
    EXPECT_TRUE(s.get<Valtrik::FPWeaponZoom>()->scopeShown());
    EXPECT_FLOAT_EQ(pbc->scopeCamera->fieldOfView, 20.f);
    pbc->zoomSlider->setValue(pbc->zoomSlider->maxValue);
    s.step(2);
    EXPECT_FALSE(pbc->isZoomButtonPressed);

    // Hurt, then dead: the player stops fighting and the zombies strike.
    ASSERT_TRUE(s.stepUntil([&] { return gc->_gamestate == GameState::Gameover; }, 240.f))
        << "health " << hp->health;
    EXPECT_EQ(hp->health, 0);
    EXPECT_TRUE(fp->lockMovement);
    EXPECT_NE(s.find("Player/KillCamera"), nullptr) << "the kill camera shows the end";
    EXPECT_EQ(s.find("Player/FPCamera"), nullptr);
}
