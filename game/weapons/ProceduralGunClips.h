#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Valtrik {

class WeaponAnimationSystem;
class WeaponAttackSystem;
class WeaponReloadSystem;

// A gun's clips computed in code from its animation parameters alone (the same
// parameters an animation controller would read): idle sway, walk and run bob,
// recoil per shot, reload dip, aim, put away and take out. It moves the gun's
// model child, so the sway of the gun object itself composes with it.
class ProceduralGunClips : public engine::Component {
  public:
    engine::GameObject* model = nullptr;
    engine::Vec3 aimOffset{0};  // model offset while aiming (brings the sights to the centre)
    float recoilBack = 0.05f;
    float recoilPitch = 4.f;  // degrees
    float recoilRecover = 14.f;
    float walkBob = 0.012f;
    float runBob = 0.03f;

    template <class F>
    static void fields(F& f) {
        f("model", &ProceduralGunClips::model);
        f("aimOffset", &ProceduralGunClips::aimOffset);
        f("recoilBack", &ProceduralGunClips::recoilBack);
        f("recoilPitch", &ProceduralGunClips::recoilPitch);
        f("recoilRecover", &ProceduralGunClips::recoilRecover);
        f("walkBob", &ProceduralGunClips::walkBob);
        f("runBob", &ProceduralGunClips::runBob);
    }

    void awake() override;
    void onEnable() override;
    void lateUpdate() override;

    float recoil() const { return recoil_; }

  private:
    WeaponAnimationSystem* anim_ = nullptr;
    WeaponAttackSystem* attack_ = nullptr;
    WeaponReloadSystem* ammo_ = nullptr;
    engine::Vec3 rest_{0};
    engine::Quat restRot_{1, 0, 0, 0};
    int lastShots_ = 0;
    float recoil_ = 0.f;
    float phase_ = 0.f;
    float aim_ = 0.f;
    float reload_ = 0.f;
};

}  // namespace Valtrik
