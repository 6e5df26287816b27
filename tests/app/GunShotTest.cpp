// The guns as a player sees them on the practice range, rendered in a real
// (hidden or offscreen) window: each gun in view at the lower right, the muzzle
// flash of a shot, sparks on steel and the round picture of the
// sniper's scope. The pictures are kept in the temporary directory
// (brim-Gun*.png) to look at; the checks read their pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Runtime.h"
#include "backends/sdl/SdlPlatform.h"
#include "backends/stb/StbBackend.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Images.h"
#include "engine/ui/Slider.h"
#include "game/core/GameController.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/EnterLevel.h"
#include "game/levels/LevelSceneUImanager.h"
#include "game/player/FPController.h"
#include "game/weapons/FPInventory.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "tests/app/ShotUtil.h"
#include "tests/game/Aim.h"

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

struct Rgb {
    int r, g, b;
};

Rgb at(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.pixels[(size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// The pixels two pictures differ in (an object shown and hidden): how many, and
// the sums of their x and y, for where they sit.
struct Changed {
    double n = 0, sx = 0, sy = 0;
};
Changed changedPixels(const engine::Image& with, const engine::Image& without) {
    Changed c;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            Rgb a = at(with, x, y), b = at(without, x, y);
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 30) {
                c.n += 1;
                c.sx += x;
                c.sy += y;
            }
        }
    return c;
}

// Pixels inside the box (centre, half size) that pass the test in `after` and not in `before`.
template <class Test>
int newIn(const engine::Image& before, const engine::Image& after, engine::Vec2 centre, int half, Test test) {
    int n = 0;
    for (int y = std::max(0, int(centre.y) - half); y < std::min(after.height, int(centre.y) + half); ++y)
        for (int x = std::max(0, int(centre.x) - half); x < std::min(after.width, int(centre.x) + half); ++x)
            n += test(at(after, x, y)) && !test(at(before, x, y));
    return n;
}

// Pixels inside the box (centre, half size) that pass the test.
template <class Test>
int countIn(const engine::Image& img, engine::Vec2 centre, int half, Test test) {
    int n = 0;
    for (int y = std::max(0, int(centre.y) - half); y < std::min(img.height, int(centre.y) + half); ++y)
        for (int x = std::max(0, int(centre.x) - half); x < std::min(img.width, int(centre.x) + half); ++x)
            n += test(at(img, x, y));
    return n;
}

struct Range {
    std::unique_ptr<engine::World> w;
    PlayerButtonController* pbc = nullptr;
    Valtrik::FPController* fp = nullptr;
    Valtrik::FPInventory* inv = nullptr;

    explicit Range(int gun) {
        w = shots::shotWorld();
        w->settings().setInt("launch", 0);
        w->settings().setInt("tutorial", 0);
        w->settings().setInt("sound", 1);
        w->settings().setInt("gunNumber", gun);
        EXPECT_TRUE(w->scenes().loadSceneNow("LevelMap"));
        w->step(1.f / 60.f);
        if (auto* gc = GameController::_instance) gc->currentLevelNumber = 0;
        EXPECT_TRUE(w->scenes().loadSceneNow("Practice"));
        steps(70);  // on the ground, the stored gun out and settled
        pbc = PlayerButtonController::cust_instance;
        fp = w->findObjectOfType<Valtrik::FPController>(true);
        inv = w->findObjectOfType<Valtrik::FPInventory>(true);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) w->step(1.f / 60.f);
    }
    Valtrik::WeaponAttackSystem* attack() {
        return inv->GetActiveWeapon()->getComponent<Valtrik::WeaponAttackSystem>();
    }
    // Turns the view so that the muzzle's ray passes through the point.
    void aimAt(engine::Vec3 target) {
        test::turnMuzzleToward(*fp, fp->gameObject(), attack()->attackPoint->transform(), target);
    }
    void fire() {
        attack()->spreadSystem.bulletSpread.clear();  // the shot goes where it is aimed
        pbc->OnFireButtonTap();
        w->step(1.f / 60.f);
        pbc->OnFireButtonReleased();
    }
    engine::Vec2 onScreen(engine::Vec3 p) {
        engine::Vec3 s = fp->m_Camera->worldToScreenPoint(p);
        return {s.x, s.y};
    }
    engine::ImagePtr shoot(const std::string& name) {
        auto out = (std::filesystem::temp_directory_path() / ("brim-Gun" + name + ".png")).string();
        EXPECT_TRUE(backends::renderScreenshot(*w, 1, out)) << "no GL context";
        return shots::readPng(out);
    }
};

}  // namespace

// Each gun sits at the lower right of the view, whole, neither a speck nor a wall.
TEST(GunShots, EachGunInView) {
    const char* names[] = {"Pistol", "Rifle", "Shotgun", "Sniper", "MachineGun", "Launcher"};
    for (int g = 0; g < 6; ++g) {
        SCOPED_TRACE(names[g]);
        Range r(g);
        auto* gunCam = r.w->find("Player/FPCamera/WeaponCamera")->getComponent<engine::Camera>();
        auto with = r.shoot(names[g]);
        gunCam->setEnabled(false);
        auto without = r.shoot(std::string(names[g]) + "Hidden");
        gunCam->setEnabled(true);
        ASSERT_TRUE(with && without);
        auto [n, sx, sy] = changedPixels(*with, *without);
        double share = n / double(with->width * with->height);
        EXPECT_GT(share, 0.01) << "the gun is too small to see";
        EXPECT_LT(share, 0.2) << "the gun fills the view";
        ASSERT_GT(n, 0);
        EXPECT_GT(sx / n, with->width * 0.55) << "held to the right";
        EXPECT_GT(sy / n, with->height * 0.55) << "held low";
    }
}

TEST(GunShots, MuzzleFlashAndSparks) {
    Range r(1);  // the assault rifle
    auto* barrelEnd = r.inv->GetActiveWeapon()->transform().find("Model/FlashPoint");
    ASSERT_NE(barrelEnd, nullptr);
    auto bright = [](Rgb c) { return c.r > 230 && c.g > 150 && c.r >= c.b; };

    // The flash: a shot into the near dummy's chest.
    engine::Vec3 chest = r.w->find("Targets/DummyNear/swat:Spine1")->transform().position();
    r.aimAt(chest);
    r.steps(2);
    engine::Vec2 flashAt = r.onScreen(barrelEnd->position());
    auto before = r.shoot("BeforeShot");
    r.fire();
    auto flash = r.shoot("MuzzleFlash");
    ASSERT_TRUE(before && flash);
    EXPECT_GT(newIn(*before, *flash, flashAt, 60, bright), 30) << "a burst of light at the muzzle";

    // Sparks: the steel plate.
    r.steps(60);
    engine::Vec3 plate = r.w->find("Course/SteelPlate")->transform().position();
    r.aimAt(plate);
    r.steps(2);
    auto calm = r.shoot("BeforeSparks");
    r.fire();
    r.steps(2);
    auto sparks = r.shoot("Sparks");
    ASSERT_TRUE(calm && sparks);
    // Hot orange, not the white of the crosshair.
    auto hot = [](Rgb c) { return c.r > 200 && c.g > 140 && c.r > c.b + 40; };
    engine::Vec2 plateAt = r.onScreen(plate);
    EXPECT_GT(newIn(*calm, *sparks, plateAt, 50, hot), 15) << "sparks fly off the steel";
}

// Aiming through the sniper's scope: a round picture of the scope camera in the
// middle, black around it, no gun and no crosshair arms in the way.
TEST(GunShots, TheScope) {
    Range r(3);
    r.pbc->zoomSlider->setValue(20.f);
    r.steps(40);
    auto scope = r.shoot("Scope");
    ASSERT_TRUE(scope);
    auto black = [](Rgb c) { return c.r + c.g + c.b < 30; };
    int w = scope->width, h = scope->height;
    EXPECT_GT(countIn(*scope, {w * 0.08f, h * 0.5f}, 40, black), 6000) << "black beside the lens";
    EXPECT_GT(countIn(*scope, {w * 0.5f - h * 0.33f, h * 0.12f}, 20, black), 1200)
        << "round: black in the corner";
    EXPECT_LT(countIn(*scope, {w * 0.5f - 60, h * 0.5f - 60}, 30, black), 400) << "the view through the lens";
    EXPECT_GT(countIn(*scope, {w * 0.5f, h - 12.f}, 10, black), 380)
        << "black below the lens: no gun in view";
    EXPECT_GT(countIn(*scope, {w * 0.5f, 12.f}, 10, black), 380) << "and above it";
}

// The rocket launcher's zone in Level_13, as the player walks up to it: the
// launcher itself turns over its glowing disc, big enough to read from 4 m, in
// the middle of the view where the player looks. Kept as brim-GunLauncherPickup.png.
TEST(GunShots, TheLauncherPickupInLevel13) {
    auto w = shots::shotWorld();
    w->settings().setInt("launch", 0);
    w->settings().setInt("tutorial", 0);
    ASSERT_TRUE(w->scenes().loadSceneNow("LevelMap"));
    w->step(1.f / 60.f);
    ASSERT_TRUE(enterLevel(*w, 13));
    w->step(1.f / 60.f);
    if (auto* panel = w->find("PrePlayPanel"))
        if (auto* ok = panel->findDescendant("Ok"); ok && ok->activeInHierarchy())
            if (auto* b = ok->getComponent<engine::Button>()) b->click();
    for (int i = 0; i < 40; ++i) w->step(1.f / 60.f);
    if (auto* ui = w->findObjectOfType<LevelSceneUImanager>()) ui->startGameplay();
    auto* zone = w->find("Pickups/Weapon1");
    ASSERT_NE(zone, nullptr);
    auto* fp = w->findObjectOfType<Valtrik::FPController>(true);
    ASSERT_NE(fp, nullptr);
    // 4 m short of it, looking at it a little from above.
    const engine::Vec3 c = zone->transform().position();
    const engine::Vec3 from = c + engine::Vec3(1.2f, 0, -3.8f);
    fp->gameObject().transform().setPosition(from + engine::Vec3(0, 1.f, 0));
    fp->xRot = glm::degrees(std::atan2(c.x - from.x, c.z - from.z));
    fp->yRot = 8;
    fp->gameObject().transform().setEulerAngles(engine::Vec3(0, fp->xRot, 0));
    fp->playerCamera->transform().setLocalEulerAngles(engine::Vec3(8, 0, 0));
    engine::Physics::syncTransforms();
    for (int i = 0; i < 20; ++i) w->step(1.f / 60.f);
    // The pistol in hand would cover part of it: only the world is drawn.
    if (auto* gunCam = w->find("Player/FPCamera/WeaponCamera"))
        gunCam->getComponent<engine::Camera>()->setEnabled(false);
    auto shoot = [&](const std::string& name) {
        auto out = (std::filesystem::temp_directory_path() / ("brim-Gun" + name + ".png")).string();
        EXPECT_TRUE(backends::renderScreenshot(*w, 1, out)) << "no GL context";
        return shots::readPng(out);
    };
    auto with = shoot("LauncherPickup");
    auto* model = zone->findChild("Model");
    ASSERT_NE(model, nullptr);
    model->setActive(false);
    auto without = shoot("LauncherPickupHidden");
    ASSERT_TRUE(with && without);
    auto [n, sx, sy] = changedPixels(*with, *without);
    const double share = n / double(with->width * with->height);
    EXPECT_GT(share, 0.003) << "the launcher is a speck";
    EXPECT_LT(share, 0.15);
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sx / n, with->width * 0.5, with->width * 0.15) << "in the middle of the view";
}
