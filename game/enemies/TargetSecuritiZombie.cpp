/*
 * Runs a zombie that stands its ground, grows from nothing at start and attacks a target within
 * shootingDistance. update() idles outside gameplay, turns and attacks while alive, and carries
 * out the death steps once. It deals no damage itself: that is left to sendDamage(), which is
 * meant to be called at the hit moment of the attack clip.
 */
#include "game/enemies/TargetSecuritiZombie.h"

#include "engine/World.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/levels/LevelController.h"

void TargetSecuritiZombie::start() {
    findReferences();
    ragdoll(false, false);
    if (playerObject()) target = playerObject();
    if (health) lastHealth = float(health->Health());
    if (aiHelthBar) aiHelthBar->setFillAmount(1.f);
    if (auto* frame = enemies::barFrame(aiHelthBar)) frame->setActive(false);
    playState(AnimState::idel, 1.f);
    if (target) enemies::faceAt(transform(), target->transform().position());
    transform().setLocalScale(engine::Vec3(0));
    engine::tween::scale(gameObject(), engine::Vec3(3.5f), 1.f);
    // Speed zero keeps the agent on its spot.
    if (navMeshAgent) navMeshAgent->setSpeed(0);
    if (anim) anim->speed = 2.f;
    if (auto* gc = need<GameController>())
        if (const LevelsData* rec = gc->currentLevel()) {
            damage = rec->securityZombieDamage;
            if (health) {
                health->health = rec->securityZombieHealth;
                // Must follow the level's value, or it would keep the template's health read
                // earlier in start().
                lastHealth = float(health->health);
            }
        }
}

float TargetSecuritiZombie::barFill() const {
    // Measured against a fixed 100, not maxHealth: 50 points left show as half a bar.
    return health ? float(health->Health()) / 100.f : 0.f;
}

void TargetSecuritiZombie::update() {
    GameController* gc = need<GameController>();
    // Dead or alive it waits for play, so a kill in a pause counts on resume.
    if (!gc || gc->_gamestate != GameState::Gameplay) {
        playState(AnimState::idel, 1.f);
        if (navMeshAgent) navMeshAgent->setIsStopped(true);
        return;
    }
    if (playerDead() && navMeshAgent) navMeshAgent->setSpeed(0);
    if (alive()) {
        LookBehindByHit();
        if (target &&
            glm::distance(transform().position(), target->transform().position()) <= shootingDistance) {
            LootAt(target->transform().position(), 3.f);
            playState(AnimState::attact, anim ? anim->speed : 1.f);
        } else {
            playState(AnimState::idel, anim ? anim->speed : 1.f);
        }
        return;
    }
    // The object lives on for three seconds after death and update() keeps arriving here; without
    // this flag each frame would count another kill.
    if (c_Bool) return;
    // Counted ahead of the win check, so that the check can take this kill into account.
    countKill();
    ragdoll(true, false);
    if (auto* lc = need<LevelController>()) lc->checkGameWin();
    if (navMeshAgent) navMeshAgent->setEnabled(false);
    world().destroy(gameObject(), 3.f);
    c_Bool = true;
}

void TargetSecuritiZombie::sendDamage() {
    GameController* gc = need<GameController>();
    // Play may have stopped or the zombie died since the swing began, so both are tested again.
    // Distance is not: a player who has stepped back is still hit.
    if (!gc || gc->_gamestate != GameState::Gameplay || !alive()) return;
    engine::GameObject* p = playerObject();
    if (!p) return;
    // Comes before TakeDamage(), since this very hit may be the fatal one.
    enemies::killCamLooksAt(p, gameObject());
    Valtrik::IHealthCallbacks* h = enemies::ownHealth(*p);
    if (!h) return;
    if (enemies::soundOn()) enemies::playRandom(audioSource, attackVoice);
    h->TakeDamage(damage);
    engine::sendMessage(*p, "playerDamageEffect");
}
