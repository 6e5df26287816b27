/*
 * Turns touch buttons, stick axes and ammunition counts into one set of gun parameters each
 * update, copies them to the Animator if there is one, then sways the gun object around its rest
 * position. The same parameters produce the state lists that spread entries are matched against.
 * The rest position has to be captured before the first sway, and the two sway steps run in a
 * fixed order because the second starts from the position the first wrote.
 */
#include "game/weapons/WeaponAnimationSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/touch/TouchControls.h"
#include "game/hud/PlayerButtonController.h"
#include "game/weapons/WeaponReloadSystem.h"

namespace Valtrik {

float UInput::GetAxis(const std::string& name) {
    // The pad gives canvas units per frame; a tenth of that reads like a mouse axis.
    if (name == "Mouse X") return engine::touchAxis("LOOKPAD_H") * 0.1f;
    if (name == "Mouse Y") return engine::touchAxis("LOOKPAD_V") * 0.1f;
    if (name == "Horizontal") return engine::touchAxis("HorizontalLeft");
    if (name == "Vertical") return engine::touchAxis("VerticalLeft");
    return 0.f;
}

void WeaponAnimationSystem::awake() {
    anim = gameObject().getComponent<engine::Animator>();
    if (anim) {
        // Ids are looked up once here; writeParameters skips those that are negative, so a
        // controller may lack some of these parameters.
        movementId_ = anim->parameterId("Movement");
        fireId_ = anim->parameterId("Fire");
        sightId_ = anim->parameterId("Sight");
        reloadId_ = anim->parameterId("Reload");
        reloadSpeedId_ = anim->parameterId("ReloadSpeed");
    }
    weaponReloadSystem = gameObject().getComponent<WeaponReloadSystem>();
    characterController = transform().root()->gameObject().getComponent<engine::CharacterController>();
    playerStates.clear();
}

// Whichever of start and onEnable runs first takes the rest position. The flag stops later enables
// from taking a swayed position as the new rest.
void WeaponAnimationSystem::start() {
    if (!defTaken_) def = transform().localPosition();
    defTaken_ = true;
}

void WeaponAnimationSystem::onEnable() {
    // The rest position is taken before the first sway moves the gun.
    if (!defTaken_) {
        def = transform().localPosition();
        defTaken_ = true;
    }
    // The animator starts over in its take-out state when the gun comes out.
    params_.TakeOut = false;
    // Cleared so that a reload already running when the gun comes out counts as newly begun and
    // gets its clip speed set.
    wasReloading_ = false;
}

// Without a character controller the gun counts as grounded, so it gets no InAir state and no jump
// sway.
bool WeaponAnimationSystem::grounded() const {
    return !characterController || characterController->isGrounded();
}

// Absolute values are summed so that opposite axes cannot cancel: 0.5 and -0.5 give 1, not 0.
bool WeaponAnimationSystem::AnyDirectionMove() const {
    return std::clamp(std::abs(UInput::GetAxis("Vertical")) + std::abs(UInput::GetAxis("Horizontal")), 0.f,
                      1.f) > 0.f;
}

void WeaponAnimationSystem::update() {
    // With no button controller every button reads as released, though the stick axes can still
    // set Movement.
    auto* b = PlayerButtonController::cust_instance;
    bool stick = b && b->isJoyStickStartToMove;
    bool run = b && b->isRunButtonPressed;
    bool jump = b && b->isJumpButtonTap;
    bool fire = b && b->isFireButtonPressed_ForFire;
    bool zoom = b && b->isZoomButtonPressed;
    bool reload = b && b->isReloadPressed;
    int bullets = weaponReloadSystem ? weaponReloadSystem->bulletCount : 0;
    int clips = weaponReloadSystem ? weaponReloadSystem->clipCount : 0;
    bool reloading = weaponReloadSystem && weaponReloadSystem->isReloading;

    if (stick || AnyDirectionMove()) {
        float h = engine::touchAxis("HorizontalLeft"), v = engine::touchAxis("VerticalLeft");
        // Running needs a push straight forward: any sideways input, however small, drops it to a
        // walk.
        params_.Movement = run && h == 0.f && v > 0.f ? 2 : 1;
    } else if (!jump) {
        params_.Movement = 0;
    }
    // Three values: -1 for not pressed, 0 for pressed on an empty magazine, 1 for pressed with a
    // bullet to fire.
    params_.Fire = fire ? (bullets >= 1 ? 1 : 0) : -1;
    params_.Sight = zoom;
    // No clips rules out a reload even when the magazine is empty. Otherwise 0 is set by the
    // button or an empty magazine and held while isReloading lasts, so letting go of the button
    // does not cut the reload short.
    if (clips < 1)
        params_.Reload = -1;
    else if (reload || bullets < 1)
        params_.Reload = 0;
    else if (!reloading)
        params_.Reload = -1;
    writeParameters(reloading);
    if (useSway) RotationSwayProcessing(gameObject());
    JumpSwayProcessing(gameObject());
}

void WeaponAnimationSystem::writeParameters(bool reloading) {
    if (!anim) return;
    if (movementId_ >= 0) anim->setInteger(movementId_, params_.Movement);
    if (fireId_ >= 0) anim->setInteger(fireId_, params_.Fire);
    if (sightId_ >= 0) anim->setBool(sightId_, params_.Sight);
    if (reloadId_ >= 0) anim->setInteger(reloadId_, params_.Reload);
    // The reload clip is stretched to the reload's own time (an empty magazine
    // takes longer, a sequential reload grows with the missing bullets).
    if (reloading && !wasReloading_ && reloadSpeedId_ >= 0 && weaponReloadSystem) {
        float time = weaponReloadSystem->reloadDuration();
        const engine::AnimatorController* c = anim->controller();
        int state = c ? c->stateIndex("Reload") : -1;
        float length =
            state >= 0 && c->states[size_t(state)].clip ? c->states[size_t(state)].clip->length : 0.f;
        // A 2 second clip for a 4 second reload plays at 0.5. Speed 1 is the fallback for a
        // missing clip or a time too short to divide by.
        anim->setFloat(reloadSpeedId_, time > 0.05f && length > 0.f ? length / time : 1.f);
    }
    wasReloading_ = reloading;
}

// Replays a firing state only when the animator is already settled in it; in other states or
// during a transition this changes nothing.
void WeaponAnimationSystem::OnShot() {
    if (!anim) return;
    for (const char* state : {"Fire", "SightFire"})
        if (anim->isInState(state) && !anim->isInTransition()) anim->play(state, 0.f);
}

void WeaponAnimationSystem::PutAway() {
    params_.TakeOut = true;
    if (anim) anim->setTrigger("TakeOut");
}

// The order is fixed as movement, Fire, Sight, InAir, and SpreadSystem compares it exactly;
// walking while aiming gives Walk, Sight. The returned list is shared with FullActiveState, so the
// next call to either overwrites it.
const std::vector<PlayerState>& WeaponAnimationSystem::ActiveState() {
    playerStates.clear();
    playerStates.push_back(params_.Movement == 2   ? PlayerState::Run
                           : params_.Movement == 1 ? PlayerState::Walk
                                                   : PlayerState::Idle);
    if (params_.Fire >= 0) playerStates.push_back(PlayerState::Fire);
    if (params_.Sight) playerStates.push_back(PlayerState::Sight);
    if (!grounded()) playerStates.push_back(PlayerState::InAir);
    return playerStates;
}

// Differs from ActiveState by adding Reload, placed between Fire and Sight.
const std::vector<PlayerState>& WeaponAnimationSystem::FullActiveState() {
    playerStates.clear();
    playerStates.push_back(params_.Movement == 2   ? PlayerState::Run
                           : params_.Movement == 1 ? PlayerState::Walk
                                                   : PlayerState::Idle);
    if (params_.Fire >= 0) playerStates.push_back(PlayerState::Fire);
    if (params_.Reload >= 0) playerStates.push_back(PlayerState::Reload);
    if (params_.Sight) playerStates.push_back(PlayerState::Sight);
    if (!grounded()) playerStates.push_back(PlayerState::InAir);
    return playerStates;
}

void WeaponAnimationSystem::RotationSwayProcessing(engine::GameObject& weapon) {
    const float dt = world().time().deltaTime;
    float mx = UInput::GetAxis("Mouse X"), my = UInput::GetAxis("Mouse Y");
    // The minus sign moves the gun against the look input, so it seems to lag behind; the clamp
    // bounds that offset on fast swipes.
    float x = std::clamp(-mx * amount, -maxAmount, maxAmount);
    float y = std::clamp(-my * amount, -maxAmount, maxAmount);
    auto& t = weapon.transform();
    // Capping the blend at 1 keeps a long frame from carrying the gun past its target.
    t.setLocalPosition(
        glm::mix(t.localPosition(), engine::Vec3(def.x + x, def.y + y, def.z), std::min(1.f, dt * smooth)));
    engine::Quat q = t.localRotation();
    engine::Quat target =
        engine::eulerDegrees(engine::Vec3(my * tiltAngle + q.x, staticY, mx * tiltAngle + q.z));
    t.setLocalRotation(glm::slerp(q, target, std::min(1.f, dt * smoothRotation)));
}

void WeaponAnimationSystem::JumpSwayProcessing(engine::GameObject& weapon) {
    const float dt = world().time().deltaTime;
    auto& t = weapon.transform();
    engine::Vec3 p = t.localPosition();
    // On the ground each frame closes part of the gap to the rest height: with smoothLand * dt at
    // 0.2, a gap of 0.1 shrinks to 0.08.
    if (grounded())
        p.y = p.y + (def.y - p.y) * std::min(1.f, smoothLand * dt);
    else
        p.y = p.y + maxYPosJump *
                        std::min(1.f, smoothJump * dt);  // toward y + maxYPosJump: rises every airborne frame
    t.setLocalPosition(p);
}

}  // namespace Valtrik
