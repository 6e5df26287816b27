#include "game/enemies/ZombieBehaviour.h"

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/levels/SaveProtection.h"

void ZombieBehaviour::start() {
    LevelController* lc = need<LevelController>();
    targetType = lc ? lc->targetType() : TargetType::AIShooting;
    findReferences();
    if (audioSource) audioSource->volume = 0.5f;
    ragdoll(false, false);
    saveProtection = world().findObjectOfType<SaveProtection>();
    if (targetType == TargetType::SaveProtection && saveProtection)
        target =
            saveProtection->diamondObject ? saveProtection->diamondObject : &saveProtection->gameObject();
    else if (playerObject())
        target = playerObject();
    if (health) {
        zombieInitHealth = health->Health();
        lastHealth = float(health->Health());
    }
    if (aiHelthBar) aiHelthBar->setFillAmount(1.f);
    if (auto* frame = enemies::barFrame(aiHelthBar)) frame->setActive(false);
    if (lc) {
        zombieSpeed = lc->AISpeed;
        shootingDistance = lc->AIShootDistance;
        if (navMeshAgent) navMeshAgent->setSpeed(lc->AISpeed);
    }
    walkAnimationSpeed = zombieSpeed * world().random().range(1.5f, 2.f);
    playState(AnimState::idel, anim ? anim->speed : 1.f);
    if (target) enemies::faceAt(transform(), target->transform().position());
    engine::Vec3 authored = transform().localScale();
    transform().setLocalScale(engine::Vec3(0));
    engine::tween::scale(gameObject(), authored, 0.7f);
}

engine::Vec3 ZombieBehaviour::targetPosition() const {
    return target ? target->transform().position() : transform().position();
}

float ZombieBehaviour::barFill() const {
    if (!health || zombieInitHealth <= 0) return 0.f;
    return float(health->Health()) / float(zombieInitHealth);
}

void ZombieBehaviour::update() {
    GameController* gc = need<GameController>();
    bool gameplay = gc && gc->_gamestate == GameState::Gameplay;
    if (!gameplay && alive()) {
        playState(AnimState::idel, 1.f);
        if (navMeshAgent) navMeshAgent->setIsStopped(true);
        return;
    }
    behaviourStep();
}

void ZombieBehaviour::behaviourStep() {
    if (playerDead() && navMeshAgent) navMeshAgent->setSpeed(0);
    if (!alive()) {
        if (c_Bool) return;
        countKill();
        ragdoll(true, true);
        if (auto* lc = need<LevelController>()) lc->checkGameWin();
        world().destroy(gameObject(), 3.f);
        c_Bool = true;
        return;
    }
    LookBehindByHit();
    if (!target) return;
    engine::Vec3 tp = target->transform().position();
    float d = glm::distance(transform().position(), tp);
    float r = shootingDistance;
    if (d <= 0.5f * r) {
        LootAt(tp, 3.f);
        playState(AnimState::walk, anim ? anim->speed : 1.f);
        advanceFootsteps();
        if (navMeshAgent) {
            navMeshAgent->setDestination(2.f * (transform().position() + engine::Vec3(0, 0, -1)));
            navMeshAgent->setIsStopped(false);
        }
    } else if (d <= r) {
        LootAt(tp, 3.f);
        if (rayReachesTarget()) {
            isFiring = true;
            fireAnimationSpeed = zombieSpeed * world().random().range(0.5f, 1.5f);
            playState(AnimState::attact, fireAnimationSpeed);
            zombieReadyToFire = true;
            if (navMeshAgent) navMeshAgent->setIsStopped(!(player && player->isJoyStickStartToMove));
        } else {
            chase();
        }
    } else {
        if (d < r + 1.f)
            LootAt(tp, 3.f);
        else
            enemies::faceAt(transform(), tp);
        chase();
        advanceFootsteps();
    }
}

void ZombieBehaviour::chase() {
    zombieReadyToFire = false;
    playState(AnimState::walk, walkAnimationSpeed);
    if (navMeshAgent) {
        navMeshAgent->setIsStopped(false);
        navMeshAgent->setDestination(targetPosition());
    }
}

bool ZombieBehaviour::rayReachesTarget() const {
    if (!target) return false;
    engine::Vec3 from = firePoint ? firePoint->transform().position() : transform().position();
    engine::Vec3 dir = target->transform().position() - from;
    if (glm::dot(dir, dir) < 1e-8f) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(from, glm::normalize(dir), shootingDistance, hit) || !hit.collider)
        return false;
    engine::GameObject& g = hit.collider->gameObject();
    if (g.compareTag("Player") || g.compareTag("saveprotection")) return true;
    // Its own body: spawners number zombies per spawner, so a name can repeat.
    return &g.transform() == &transform() || g.transform().isChildOf(&transform());
}

void ZombieBehaviour::sendDamage() {
    GameController* gc = need<GameController>();
    // A hit moment can fall in the frame play ends or the zombie dies.
    if (!gc || gc->_gamestate != GameState::Gameplay || !alive()) return;
    enemies::killCamLooksAt(playerObject(), gameObject());
    LevelController* lc = need<LevelController>();
    if (!lc) return;
    if (targetType == TargetType::SaveProtection) {
        lc->saveProtectionLive -= lc->AIDamage;
        if (saveProtection) saveProtection->setDiamondHealth();
        return;
    }
    engine::GameObject* p = playerObject();
    if (!p) return;
    Valtrik::IHealthCallbacks* h = enemies::ownHealth(*p);
    if (!h) return;
    if (enemies::soundOn()) enemies::playRandom(audioSource, attackVoice);
    h->TakeDamage(lc->AIDamage);
    engine::sendMessage(*p, "playerDamageEffect");
}
