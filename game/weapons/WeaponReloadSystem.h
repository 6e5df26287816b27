#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class AudioSource;
}

namespace Valtrik {

class IPlayerHud;

enum class ReloadType : int { Default = 0, Sequential = 1 };
const std::vector<std::string>& enumNames(ReloadType);

// A gun's ammunition: bullets in the magazine and in reserve. While its gun is
// out it reloads on request or when the magazine runs dry, and keeps the HUD
// counters and the buy-bullets button current.
class WeaponReloadSystem : public engine::Component {
  public:
    ReloadType reloadType = ReloadType::Default;
    int bulletCount = 0;
    int clipCount = 0;
    int maxBulletCount = 0;
    int maxClipCount = 0;
    float reloadTime = 1.5f;
    float emptyReloadTime = 2.f;
    float startTime = 0.5f;
    float iterationTime = 0.4f;
    bool isReloading = false;
    // Played on the gun's audio source when a reload starts.
    engine::AudioClipPtr reloadSound;

    template <class F>
    static void fields(F& f) {
        f("reloadType", &WeaponReloadSystem::reloadType);
        f("bulletCount", &WeaponReloadSystem::bulletCount);
        f("clipCount", &WeaponReloadSystem::clipCount);
        f("maxBulletCount", &WeaponReloadSystem::maxBulletCount);
        f("maxClipCount", &WeaponReloadSystem::maxClipCount);
        f("reloadTime", &WeaponReloadSystem::reloadTime);
        f("emptyReloadTime", &WeaponReloadSystem::emptyReloadTime);
        f("startTime", &WeaponReloadSystem::startTime);
        f("iterationTime", &WeaponReloadSystem::iterationTime);
        f("reloadSound", &WeaponReloadSystem::reloadSound);
    }

    ReloadType W_ReloadType() const { return reloadType; }
    int BulletCount() const { return bulletCount; }
    void setBulletCount(int v) { bulletCount = std::min(maxBulletCount, v); }
    int ClipCount() const { return clipCount; }
    void setClipCount(int v) { clipCount = std::min(maxClipCount, v); }
    int MaxBulletCount() const { return maxBulletCount; }
    int MaxClipCount() const { return maxClipCount; }
    bool IsReloading() const { return isReloading; }
    bool BulletsIsEmpty() const { return bulletCount <= 0; }
    bool ClipsIsEmpty() const { return clipCount <= 0; }

    void start() override;
    void update() override;
    void onDisable() override;

    virtual void ReCalculateAmmo();
    virtual void DefaultReload();
    virtual void SequentialReload();
    virtual float CalculateMaxTime(float bulletCount, float maxBulletCount, float startTime,
                                   float iterationTime);
    virtual void AmmoUIUpdate();
    void ReloadGun();
    engine::Sequence Reload(float time);
    // How long the running (or last) reload takes, in seconds.
    float reloadDuration() const { return reloadDuration_; }

  private:
    IPlayerHud* hud_ = nullptr;
    engine::AudioSource* audioSource_ = nullptr;
    float reloadDuration_ = 0.f;
};

}  // namespace Valtrik
