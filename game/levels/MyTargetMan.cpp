/*
 * Each frame, turns a caged man toward the player or walks a freed one to the level's meeting
 * point. start() takes the player as first target and gives the man a random walking speed;
 * update() switches the target once LevelController raises readyTopenGate, and isFreeMan then
 * stays set.
 */
#include "game/levels/MyTargetMan.h"

#include "engine/World.h"
#include "game/enemies/EnemyCommon.h"
#include "game/levels/LevelController.h"
#include "game/player/PlayerHealth.h"

void MyTargetMan::start() {
    isFreeMan = false;
    if (auto* player = world().findWithTag("Player")) {
        target = &player->transform();
        ph = player->getComponentInParent<Valtrik::PlayerHealth>();
    }
    if (!navMeshAgent) navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
    if (!animl) animl = gameObject().getComponent<engine::Animator>();
    if (navMeshAgent) navMeshAgent->setSpeed(world().random().range(1.f, 1.5f));
}

void MyTargetMan::update() {
    LevelController* lc = LevelController::_instance;
    if (lc && lc->readyTopenGate && lc->myManPartol) {
        target = &lc->myManPartol->transform();
        isFreeMan = true;
    }
    if (!target) return;
    engine::Vec3 to = target->position();
    engine::Vec3 at = transform().position();
    float d = glm::distance(engine::Vec2(at.x, at.z), engine::Vec2(to.x, to.z));
    // A caged man takes the else branch at whatever distance; a freed one joins it within 10
    // units.
    if (isFreeMan && d >= kStopDistance) {
        if (navMeshAgent) {
            if (glm::distance(navMeshAgent->destination(), to) > 0.05f) navMeshAgent->setDestination(to);
            navMeshAgent->setIsStopped(false);
        }
        if (animl) {
            // Playback follows the walking speed, so an agent speed of 1.2 gives 0.6.
            animl->speed = (navMeshAgent ? navMeshAgent->speed() : 1.f) * 0.5f;
            animl->setFloat("Speed", 1.f);
        }
    } else {
        enemies::lootAt(transform(), to, 3.f, world().time().deltaTime);
        if (navMeshAgent) navMeshAgent->setIsStopped(true);
        if (animl) animl->setFloat("Speed", 0.f);
    }
}
