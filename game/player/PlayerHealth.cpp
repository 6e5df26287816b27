/*
 * Runs the player's health frame by frame: death handling first, then the HUD, then healing and
 * fall damage for a living player. Damage only lowers the health number; the next update sees it
 * at zero and starts the death view. Healing runs beside this as a sequence that notices hits by
 * comparing health before and after its waits. start fills in the components and the kill camera's
 * references that the rest relies on.
 */
#include "game/player/PlayerHealth.h"

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/hud/PlayerButtonController.h"
#include "game/player/FPController.h"
#include "game/weapons/IPlayerHud.h"

namespace Valtrik {

void KillCam::Init(engine::GameObject* fpsCamera, engine::CharacterController* capsule) {
    playerCamera = fpsCamera;
    characterController = capsule;
}

void KillCam::SetKinematic(bool active) {
    if (!playerModel) return;
    for (auto* body : playerModel->getComponentsInChildren<engine::Rigidbody>(true))
        body->setIsKinematic(active);
}

void KillCam::DisableInterferingComponents() {
    if (characterController) characterController->setEnabled(false);
    if (_FPSBody) _FPSBody->setActive(false);
    if (playerCamera) playerCamera->setActive(false);
    // Non-kinematic bodies are moved by physics, so the model falls freely once the capsule and
    // the visible body are off.
    SetKinematic(false);
}

void KillCam::EnableRequiredComponents() {
    if (killCamera) killCamera->setActive(true);
}

void KillCam::Play(float dt) {
    DisableInterferingComponents();
    EnableRequiredComponents();
    if (!lookAtAI || !killCamera) return;
    auto& t = killCamera->transform();
    engine::Vec3 dir = lookAtAI->transform().position() - t.position();
    // Normalizing a zero vector would give an invalid rotation, so a target at the camera's own
    // position leaves the view as it is.
    if (glm::length(dir) < 1e-4f) return;
    engine::Quat target = engine::lookRotation(glm::normalize(dir));
    // Each call turns only part of the way, 4% of the remaining angle for a 0.02 s frame, so Play
    // has to be called every frame to finish the turn.
    t.setRotation(glm::slerp(t.rotation(), target, std::min(1.f, 2.f * dt)));
}

void KillCam::Reset() {
    if (killCamera) killCamera->setActive(false);
}

void PlayerHealth::start() {
    audiosource = gameObject().getComponent<engine::AudioSource>();
    controller = gameObject().getComponent<FPController>();
    characterController = gameObject().getComponent<engine::CharacterController>();
    engine::GameObject* cam =
        controller && controller->m_Camera ? &controller->m_Camera->gameObject() : nullptr;
    // The controller is fetched above because its camera is handed over here; without one the kill
    // camera gets null and skips that step.
    killCam.Init(cam, characterController);
    health = startHealth;
    damageEffectParent = world().find("DAMAGE");
    hud_ = world().findObjectOfType<IPlayerHud>(true);
    lastHeightPosition = transform().position().y;
}

void PlayerHealth::update() {
    HealthHandler();
    if (hud_) hud_->HealthProcessing(health, maxHealth);
    if (health > 0) {
        HealthRegeneration();
        FallDamage(characterController && characterController->isGrounded());
    }
}

void PlayerHealth::HealthHandler() {
    if (health > 0) return;
    OnDead();
    if (controller) controller->lockMovement = true;
    killCam.Play(world().time().deltaTime);
    if (auto* buttons = PlayerButtonController::cust_instance) buttons->setWepoanControllerObject(false);
}

void PlayerHealth::OnDead() {
    for (auto& cb : onDeadEvent)
        if (cb.target && !engine::sendMessage(*cb.target, cb.method))
            world().log().warning("[PlayerHealth] no method \"" + cb.method + "\" on " + cb.target->path());
}

void PlayerHealth::HealthRegeneration() {
    if (!useRegeniration || health == maxHealth || regCall) return;
    // Set for as long as a Regenerate sequence is at work, so the per-frame call does not start a
    // second one.
    regCall = true;
    startSequence(
        Regenerate(regenerationSettings.interval, regenerationSettings.value, regenerationSettings.time));
}

engine::Sequence PlayerHealth::Regenerate(float interval, int value, float time) {
    for (;;) {
        // Waiting: the health must stay unchanged for `time` seconds.
        for (;;) {
            // Health is compared only at the end of the wait. With time 3, a hit after 1 s is
            // noticed at 3 s and a full wait follows, so healing starts 5 s after the hit.
            int before = health;
            co_await engine::seconds(time);
            if (health == before) break;
        }
        // Healing, until full or hit again.
        for (;;) {
            if (health <= 0) co_return;  // regCall stays set: a dead player does not heal
            auto* gc = GameController::_instance;
            // Outside gameplay the sequence stays alive and looks again each frame, adding no
            // health.
            if (!gc || gc->_gamestate != GameState::Gameplay) {
                co_await engine::nextFrame();
                continue;
            }
            health += value;
            int healed = health;
            co_await engine::seconds(interval);
            if (health >= maxHealth) {
                health = maxHealth;
                regCall = false;
                co_return;
            }
            if (health != healed) break;  // hit meanwhile: wait again
            co_await engine::nextFrame();
        }
    }
}

// The high mark follows the player on every grounded frame: otherwise a walk
// downhill, or a later hop, would count as a fall from an old high point.
void PlayerHealth::FallDamage(bool isGrounded) {
    float y = transform().position().y;
    if (!isGrounded) {
        if (y > lastHeightPosition) lastHeightPosition = y;
        return;
    }
    if (lastHeightPosition > y) {
        float fall = lastHeightPosition - y;
        // A peak at 8 and a landing at 2 is a fall of 6, which matches an entry from 5 to 10. Both
        // bounds are exclusive, and overlapping entries each deal their damage.
        for (auto& entry : fallDamages)
            if (entry.minHeight < fall && fall < entry.maxHeight) TakeDamage(entry.damage);
    }
    lastHeightPosition = y;
}

void PlayerHealth::playerDamageEffect() {
    auto* copy = world().resources().instantiate("PlayerDamageEffect");
    if (!copy) return;
    if (auto* first = transform().child(0)) copy->transform().setParent(first, false);
    if (damageEffectParent) copy->transform().setParent(&damageEffectParent->transform(), true);
    auto& rnd = world().random();
    // The sideways offset is drawn from one of two bands, left or right, which keeps the picture
    // at least about 0.07 from the middle.
    float x = rnd.value() < 0.5f ? rnd.range(-0.11f, -0.07f) : rnd.range(0.07f, 0.12f);
    float y = rnd.range(-0.08f, 0.08f);
    copy->transform().setLocalPosition(engine::Vec3(x, y, 0));
}

void PlayerHealth::playDamageSound() {
    if (damageSound && audiosource && prefs().getInt(Keys::sound) == 1) audiosource->playOneShot(damageSound);
}

}  // namespace Valtrik
