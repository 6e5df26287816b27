/*
 * Runs a zombie from spawn to death. start picks the target and copies speed and reach from the
 * level; during Gameplay each update then chooses by distance between backing off, striking and
 * chasing. Striking here only plays the attack and sets flags: the damage is applied by
 * sendDamage, which is registered by name in methods(). Outside Gameplay a living zombie idles,
 * while a dead one still reaches behaviourStep, so its kill is counted even if play has just
 * ended.
 */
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
    // The diamond is preferred, then the object holding SaveProtection; a level of this type
    // without one falls back to the player. If nothing is found, target stays null and the zombie
    // neither moves nor strikes.
    if (targetType == TargetType::SaveProtection && saveProtection)
        target =
            saveProtection->diamondObject ? saveProtection->diamondObject : &saveProtection->gameObject();
    else if (playerObject())
        target = playerObject();
    // The starting health is the full mark for barFill. Were lastHealth left at 0, LookBehindByHit
    // would not notice a later loss of health.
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
    // Read before steerByDistance first changes it, since this is the setting restored near the
    // target.
    if (navMeshAgent) closeAvoidance = navMeshAgent->obstacleAvoidanceType();
    // Needs the level's speed copied above: a zombieSpeed of 2 gives a walk animation speed
    // between 3 and 4.
    walkAnimationSpeed = zombieSpeed * world().random().range(1.5f, 2.f);
    playState(AnimState::idel, anim ? anim->speed : 1.f);
    if (target) enemies::faceAt(transform(), target->transform().position());
    // The size has to be saved before it is zeroed, as the growth tween ends at it.
    engine::Vec3 authored = transform().localScale();
    transform().setLocalScale(engine::Vec3(0));
    engine::tween::scale(gameObject(), authored, 0.7f);
}

engine::Vec3 ZombieBehaviour::targetPosition() const {
    return target ? target->transform().position() : transform().position();
}

float ZombieBehaviour::barFill() const {
    if (!health || zombieInitHealth <= 0) return 0.f;
    // Both values are cast so the division keeps its fraction: 30 of 120 gives 0.25, not 0.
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
        // The body stays in the world for 3 seconds and keeps updating, so c_Bool, set at the end
        // of the first dead frame, keeps the coin, counters and win check from repeating.
        if (c_Bool) return;
        countKill();
        ragdoll(true, true);
        // Comes after countKill, which has by then raised AIShootCount for this zombie.
        if (auto* lc = need<LevelController>()) lc->checkGameWin();
        // The delay leaves room for deathEffects, which waits 2.5 seconds and then shrinks the
        // body for 0.5.
        world().destroy(gameObject(), 3.f);
        c_Bool = true;
        return;
    }
    LookBehindByHit();
    if (!target) return;
    engine::Vec3 tp = target->transform().position();
    float d = glm::distance(transform().position(), tp);
    // With a reach of 4, a distance up to 2 backs off, above 2 and up to 4 strikes, and beyond 4
    // chases. The chasing zombie turns gradually below 5 and faces the target at once from 5 on.
    float r = shootingDistance;
    steerByDistance(d);
    const float dt = world().time().deltaTime;
    // The turn of this frame goes with the agent's move (one change of the rig),
    // except before the attack ray, which starts at the turned fire point.
    if (d <= 0.5f * r) {
        enemies::lootAt(transform(), tp, 3.f, dt, navMeshAgent);
        playState(AnimState::walk, anim ? anim->speed : 1.f);
        advanceFootsteps();
        if (navMeshAgent) {
            navMeshAgent->setDestination(2.f * (transform().position() + engine::Vec3(0, 0, -1)));
            navMeshAgent->setIsStopped(false);
        }
    } else if (d <= r) {
        LootAt(tp, 3.f);
        // In reach but with something in the way, the zombie keeps walking towards the target
        // until the ray gets through.
        if (rayReachesTarget()) {
            isFiring = true;
            fireAnimationSpeed = zombieSpeed * world().random().range(0.5f, 1.5f);
            playState(AnimState::attact, fireAnimationSpeed);
            zombieReadyToFire = true;
            // The agent stands still for the strike unless isJoyStickStartToMove is set; without a
            // player controller it stops.
            if (navMeshAgent) navMeshAgent->setIsStopped(!(player && player->isJoyStickStartToMove));
        } else {
            chase();
        }
    } else {
        if (d < r + 1.f)
            enemies::lootAt(transform(), tp, 3.f, dt, navMeshAgent);
        else
            enemies::faceAt(transform(), tp, navMeshAgent);
        chase();
        advanceFootsteps();
    }
}

// Out in the open part of a horde a zombie walks without weighing every step
// against its neighbours' (the crowd still keeps the bodies apart); near its
// target, where the pack is dense and in the player's face, it steers with its
// template's care. The two distances apart keep it from switching back and forth.
void ZombieBehaviour::steerByDistance(float d) {
    // An agent whose template uses None has nothing to restore. For the others, coming in from 13
    // sets None, 11 leaves it alone and 9 restores closeAvoidance; going out again, 11 still
    // changes nothing. Comparing with the current setting avoids setting the same value every
    // frame.
    if (!navMeshAgent || closeAvoidance == engine::ObstacleAvoidanceType::None) return;
    const engine::ObstacleAvoidanceType now = navMeshAgent->obstacleAvoidanceType();
    if (d > kLooseSteeringBeyond && now != engine::ObstacleAvoidanceType::None)
        navMeshAgent->setObstacleAvoidanceType(engine::ObstacleAvoidanceType::None);
    else if (d < kCarefulSteeringWithin && now != closeAvoidance)
        navMeshAgent->setObstacleAvoidanceType(closeAvoidance);
}

void ZombieBehaviour::chase() {
    zombieReadyToFire = false;
    playState(AnimState::walk, walkAnimationSpeed);
    if (navMeshAgent) {
        navMeshAgent->setIsStopped(false);
        navMeshAgent->setDestination(targetPosition());
    }
}

// The ray is only as long as shootingDistance and is judged by the first thing it hits. Either tag
// counts, whichever of the two is the actual target.
bool ZombieBehaviour::rayReachesTarget() const {
    if (!target) return false;
    engine::Vec3 from = firePoint ? firePoint->transform().position() : transform().position();
    engine::Vec3 dir = target->transform().position() - from;
    // Normalizing a vector of zero length would divide by zero.
    if (glm::dot(dir, dir) < 1e-8f) return false;
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(from, glm::normalize(dir), shootingDistance, hit) || !hit.collider)
        return false;
    engine::GameObject& g = hit.collider->gameObject();
    if (g.compareTag("Player") || g.compareTag("saveprotection")) return true;
    // Its own body: spawners number zombies per spawner, so a name can repeat.
    return &g.transform() == &transform() || g.transform().isChildOf(&transform());
}

// Distance and ray are not tested again: behaviourStep judges the reach when it starts the attack,
// and a call here applies AIDamage wherever the target then stands.
void ZombieBehaviour::sendDamage() {
    GameController* gc = need<GameController>();
    // A hit moment can fall in the frame play ends or the zombie dies.
    if (!gc || gc->_gamestate != GameState::Gameplay || !alive()) return;
    enemies::killCamLooksAt(playerObject(), gameObject());
    LevelController* lc = need<LevelController>();
    if (!lc) return;
    // The diamond's life is kept on the level controller, so all zombies draw from one number.
    // This path ends before the attack voice and the player's damage effect.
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
