/*
 * Moves rounds from the reserve to the magazine after a timed wait. update asks for a reload,
 * ReloadGun picks the duration by reload type, and the Reload sequence waits before
 * ReCalculateAmmo changes the counts. isReloading is the shared guard: it blocks a second reload
 * and also keeps the attack system from firing.
 */
#include "game/weapons/WeaponReloadSystem.h"

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"
#include "game/hud/PlayerButtonController.h"
#include "game/weapons/IPlayerHud.h"

namespace Valtrik {

const std::vector<std::string>& enumNames(ReloadType) {
    static const std::vector<std::string> names{"Default", "Sequential"};
    return names;
}

void WeaponReloadSystem::start() {
    hud_ = world().findObjectOfType<IPlayerHud>(true);
    audioSource_ = gameObject().getComponent<engine::AudioSource>();
}

void WeaponReloadSystem::update() {
    auto* buttons = PlayerButtonController::cust_instance;
    bool reloadPressed = buttons && buttons->isReloadPressed;
    bool fire = buttons && buttons->isFireButtonPressed_ForFire;
    // An empty magazine asks again every frame; ReloadGun ignores the repeats while a reload runs.
    if (reloadPressed || (bulletCount <= 0 && clipCount > 0))
        ReloadGun();
    else if (fire && clipCount == 0 && bulletCount == 0 && buttons)
        buttons->startChangeGunButtonAnimtion();
    AmmoUIUpdate();
    if (!buttons) return;
    if (bulletCount != 0 || clipCount != 0) {
        buttons->isBuyBulletsButtonTrue = false;
        buttons->giveBuyBulleteButton(false);
    } else if (!buttons->isBuyBulletsButtonTrue) {
        // The flag remembers that the button is shown, so it is requested once when the last round
        // goes, not every frame.
        buttons->isBuyBulletsButtonTrue = true;
        buttons->giveBuyBulleteButton(true);
    }
}

// Putting the gun away stops the reload's sequence; without this the gun would
// stay "reloading" (unable to fire or reload) for the rest of the level. The
// magazine is not refilled: the reload did not finish.
void WeaponReloadSystem::onDisable() {
    isReloading = false;
}

void WeaponReloadSystem::ReloadGun() {
    // clipCount holds single rounds, not magazines; with none in reserve no reload starts.
    if (isReloading || clipCount == 0) return;
    isReloading = true;
    if (reloadSound && audioSource_ && prefs().getInt(Keys::sound) == 1)
        audioSource_->playOneShot(reloadSound);
    if (reloadType == ReloadType::Sequential)
        SequentialReload();
    else
        DefaultReload();
}

void WeaponReloadSystem::DefaultReload() {
    startSequence(Reload(bulletCount <= 0 ? emptyReloadTime : reloadTime));
}

void WeaponReloadSystem::SequentialReload() {
    startSequence(
        Reload(CalculateMaxTime(float(bulletCount), float(maxBulletCount), startTime, iterationTime)));
}

float WeaponReloadSystem::CalculateMaxTime(float bullets, float maxBullets, float start, float iteration) {
    return (maxBullets - bullets) * iteration + start;
}

engine::Sequence WeaponReloadSystem::Reload(float time) {
    reloadDuration_ = time;
    co_await engine::seconds(time);
    // The counts change only after the full wait, so a reload stopped midway costs no ammunition.
    ReCalculateAmmo();
    isReloading = false;
}

void WeaponReloadSystem::ReCalculateAmmo() {
    // With a maximum of 30 and 12 left, need is 18: a reserve of 10 gives 22 and 0, a reserve of
    // 50 gives 30 and 32.
    int need = maxBulletCount - bulletCount;
    if (clipCount < need) {
        bulletCount += clipCount;
        clipCount = 0;
    } else {
        bulletCount = maxBulletCount;
        clipCount -= need;
    }
}

void WeaponReloadSystem::AmmoUIUpdate() {
    if (hud_) hud_->AmmoProcessing(bulletCount, clipCount);
}

}  // namespace Valtrik
