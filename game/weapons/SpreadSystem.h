#pragma once
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/weapons/IWeaponAnimatorCallbacks.h"

namespace Valtrik {

class NGMouseLook;

struct BulletSpreadParam {
    std::vector<PlayerState> state;
    float maxX = 0.f, minX = 0.f, maxY = 0.f, minY = 0.f;

    template <class F>
    static void fields(F& f) {
        f("state", &BulletSpreadParam::state);
        f("maxX", &BulletSpreadParam::maxX);
        f("minX", &BulletSpreadParam::minX);
        f("maxY", &BulletSpreadParam::maxY);
        f("minY", &BulletSpreadParam::minY);
    }
};

struct CameraSpreadParam {
    std::vector<PlayerState> state;
    float deviationAlongX = 0.f;
    bool chakeEffect = false;
    float chakeForce = 0.f;

    template <class F>
    static void fields(F& f) {
        f("state", &CameraSpreadParam::state);
        f("deviationAlongX", &CameraSpreadParam::deviationAlongX);
        f("chakeEffect", &CameraSpreadParam::chakeEffect);
        f("chakeForce", &CameraSpreadParam::chakeForce);
    }
};

// Turns the muzzle point by a random angle chosen by what the player is doing
// (standing, walking, aiming, in the air...).
class SpreadSystem {
  public:
    std::vector<BulletSpreadParam> bulletSpread;
    std::vector<CameraSpreadParam> cameraSpread;
    engine::GameObject* camera = nullptr;
    NGMouseLook* mouseLook = nullptr;
    engine::GameObject* firepoint = nullptr;
    IWeaponAnimatorCallbacks* weaponAnimatorCallbacks = nullptr;

    template <class F>
    static void fields(F& f) {
        f("bulletSpread", &SpreadSystem::bulletSpread);
        f("cameraSpread", &SpreadSystem::cameraSpread);
    }
    virtual ~SpreadSystem() = default;

    virtual void Initialize(engine::GameObject* camera, NGMouseLook* mouseLook, engine::GameObject* firepoint,
                            IWeaponAnimatorCallbacks* callbacks);
    virtual void BulletSpreadProcessing();
    // A camera kick by the same state matching; the guns do not call it.
    virtual void CameraSpreadProcessing();
    void ResetFirepointRotation();
};

}  // namespace Valtrik
