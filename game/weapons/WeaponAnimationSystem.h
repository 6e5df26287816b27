#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/weapons/IWeaponAnimatorCallbacks.h"

namespace engine {
class Animator;
class CharacterController;
}  // namespace engine

namespace Valtrik {

class WeaponReloadSystem;

// The parameters a gun's animation controller is driven by, as last written
// (a gun without an animator keeps them too, for its state lists).
struct GunAnimatorParams {
    int Movement = 0;  // 0 idle, 1 walk, 2 run
    int Fire = -1;     // 1 firing, 0 firing an empty gun, -1 not firing
    bool Sight = false;
    int Reload = -1;       // 0 reloading or about to, -1 otherwise
    bool TakeOut = false;  // the put-away trigger was set since the gun came out
};

// The input axes the sway reads: "Mouse X"/"Mouse Y" follow the look pad and
// "Horizontal"/"Vertical" the stick; a scene without touch controls reads 0.
struct UInput {
    static float GetAxis(const std::string& name);
};

// Drives a gun's animation parameters from the buttons and the ammunition,
// sways the gun with the look and lifts it in the air; answers the inventory,
// the spread and the crosshair through IWeaponAnimatorCallbacks.
class WeaponAnimationSystem : public engine::Component, public IWeaponAnimatorCallbacks {
  public:
    float takeTime = 0.4f;
    float putAwayTime = 0.35f;
    float amount = 0.02f;
    float maxAmount = 0.03f;
    float smooth = 3.f;
    float smoothRotation = 2.f;
    float tiltAngle = 2.f;
    float staticY = 0.f;
    float maxYPosJump = 0.05f;
    float smoothJump = 2.f;
    float smoothLand = 6.f;
    bool useSway = true;
    engine::Animator* anim = nullptr;
    engine::CharacterController* characterController = nullptr;
    WeaponReloadSystem* weaponReloadSystem = nullptr;
    std::vector<PlayerState> playerStates;
    engine::Vec3 def{0};

    template <class F>
    static void fields(F& f) {
        f("takeTime", &WeaponAnimationSystem::takeTime);
        f("putAwayTime", &WeaponAnimationSystem::putAwayTime);
        f("amount", &WeaponAnimationSystem::amount);
        f("maxAmount", &WeaponAnimationSystem::maxAmount);
        f("smooth", &WeaponAnimationSystem::smooth);
        f("smoothRotation", &WeaponAnimationSystem::smoothRotation);
        f("tiltAngle", &WeaponAnimationSystem::tiltAngle);
        f("staticY", &WeaponAnimationSystem::staticY);
        f("maxYPosJump", &WeaponAnimationSystem::maxYPosJump);
        f("smoothJump", &WeaponAnimationSystem::smoothJump);
        f("smoothLand", &WeaponAnimationSystem::smoothLand);
        f("useSway", &WeaponAnimationSystem::useSway);
    }

    bool AnyDirectionMove() const;
    const GunAnimatorParams& Anim() const { return params_; }
    engine::Animator* Animator() const { return anim; }

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;

    void PutAway() override;
    float GetTakeTime() const override { return takeTime; }
    float GetPutAwayTime() const override { return putAwayTime; }
    const std::vector<PlayerState>& ActiveState() override;
    const std::vector<PlayerState>& FullActiveState() override;

    virtual void RotationSwayProcessing(engine::GameObject& weapon);
    virtual void JumpSwayProcessing(engine::GameObject& weapon);

    // A shot: a gun already in its firing clip plays the kick again from the start.
    void OnShot();

  private:
    bool grounded() const;
    void writeParameters(bool reloading);
    GunAnimatorParams params_;
    int movementId_ = -1, fireId_ = -1, sightId_ = -1, reloadId_ = -1, reloadSpeedId_ = -1;
    bool wasReloading_ = false;
    bool defTaken_ = false;
};

}  // namespace Valtrik
