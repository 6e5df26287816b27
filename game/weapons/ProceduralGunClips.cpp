/*
 * Poses a gun's model child from code in lateUpdate. It reads the animation parameters, shot
 * counter and reload flag of sibling components, eases them into private blend values, and writes
 * one local position and rotation. Both are rebuilt from the rest pose captured in awake, so
 * offsets do not pile up from frame to frame.
 */
#include "game/weapons/ProceduralGunClips.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "game/weapons/WeaponAnimationSystem.h"
#include "game/weapons/WeaponAttackSystem.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Valtrik {

namespace {
float smoothstep01(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3.f - 2.f * x);
}
}  // namespace

// An assigned model wins over the first child. The rest pose must be read before lateUpdate first
// moves the model, or the offset would become part of it.
void ProceduralGunClips::awake() {
    anim_ = gameObject().getComponent<WeaponAnimationSystem>();
    attack_ = gameObject().getComponent<WeaponAttackSystem>();
    ammo_ = gameObject().getComponent<WeaponReloadSystem>();
    if (!model && transform().childCount() > 0) model = &transform().child(0)->gameObject();
    if (model) {
        rest_ = model->transform().localPosition();
        restRot_ = model->transform().localRotation();
    }
    if (attack_) lastShots_ = attack_->shotsFired();
}

// Matching the counter again keeps shots counted while this was disabled from showing up as a
// kick.
void ProceduralGunClips::onEnable() {
    recoil_ = 0.f;
    reload_ = 0.f;
    if (attack_) lastShots_ = attack_->shotsFired();
}

void ProceduralGunClips::lateUpdate() {
    if (!model || !anim_) return;
    const float dt = world().time().deltaTime;
    const double now = world().time().time;
    const GunAnimatorParams& p = anim_->Anim();

    if (attack_ && attack_->shotsFired() != lastShots_) {
        lastShots_ = attack_->shotsFired();
        recoil_ = 1.f;
    }
    // The proportional part slows as it nears zero; the constant 0.5 * dt makes it actually
    // arrive. With recoilRecover 14 and dt 0.02, a fresh kick of 1 falls to 1 - 0.28 - 0.01 =
    // 0.71.
    recoil_ = std::max(0.f, recoil_ - recoil_ * std::min(1.f, recoilRecover * dt) - 0.5f * dt);
    aim_ += ((p.Sight ? 1.f : 0.f) - aim_) * std::min(1.f, 12.f * dt);
    bool reloading = ammo_ && ammo_->isReloading;
    reload_ += ((reloading ? 1.f : 0.f) - reload_) * std::min(1.f, 10.f * dt);

    float bobAmp = p.Movement == 2 ? runBob : p.Movement == 1 ? walkBob : 0.f;
    float bobRate = p.Movement == 2 ? 11.f : 7.f;
    phase_ += dt * (p.Movement ? bobRate : 1.6f);
    float idle = 0.0025f * std::sin(phase_);
    // Full aim leaves a fifth of the bob, which keeps the sights steadier.
    float aimDamp = 1.f - 0.8f * aim_;
    engine::Vec3 pos = rest_;
    pos += aimOffset * aim_;
    pos.x += std::sin(phase_) * bobAmp * aimDamp;
    pos.y += (-std::abs(std::cos(phase_)) * bobAmp + idle) * aimDamp;
    pos.z -= recoil_ * recoilBack;
    pos.y -= reload_ * 0.12f;

    // Put away: down and out of view over the put-away time; take out: back up.
    float away = 0.f;
    if (p.TakeOut && p.TakeOutTime >= 0.f)
        away = smoothstep01(float(now - p.TakeOutTime) / std::max(0.05f, anim_->GetPutAwayTime()));
    else if (anim_->shownAt() >= 0.0)
        away = 1.f - smoothstep01(float(now - anim_->shownAt()) / std::max(0.05f, anim_->GetTakeTime()));
    pos.y -= away * 0.35f;

    float pitch = -recoil_ * recoilPitch + reload_ * 35.f + away * 40.f;
    float roll = reload_ * -25.f + (p.Movement == 2 ? -12.f * aimDamp : 0.f);
    model->transform().setLocalPosition(pos);
    model->transform().setLocalRotation(restRot_ * engine::eulerDegrees(engine::Vec3(pitch, 0.f, roll)));
}

}  // namespace Valtrik
