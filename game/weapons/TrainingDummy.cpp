/*
 * Runs a practice target that falls when its AIHealth is gone, revives after a delay and, if set
 * to strike, hits a player in reach at intervals. A separate component switches the GameController
 * to Gameplay at start, the state those strikes require.
 */
#include "game/weapons/TrainingDummy.h"

#include "engine/World.h"
#include "game/core/GameController.h"
#include "game/enemies/AIHealth.h"
#include "game/player/PlayerHealth.h"

namespace Valtrik {

void TrainingDummy::update() {
    auto* hp = gameObject().getComponent<AI::AIHealth>();
    if (!hp) return;
    const float dt = world().time().deltaTime;
    if (!hp->IsAlive()) {
        // A negative down_ means standing, so the tip-over runs once per fall and the same
        // variable then counts the seconds down.
        if (down_ < 0.f) {
            down_ = 0.f;
            transform().setLocalEulerAngles(engine::Vec3(-80.f, transform().localEulerAngles().y, 0));
        }
        down_ += dt;
        if (down_ >= reviveAfter) {
            down_ = -1.f;
            hp->health = hp->maxHealth;
            transform().setLocalEulerAngles(engine::Vec3(0, transform().localEulerAngles().y, 0));
        }
        return;
    }
    if (!strikes) return;
    cooldown_ -= dt;
    auto* gc = GameController::_instance;
    if (cooldown_ > 0.f || !gc || gc->_gamestate != GameState::Gameplay) return;
    auto* player = world().findWithTag("Player");
    if (!player || glm::length(player->transform().position() - transform().position()) > reach) return;
    auto* receiver = player->getComponent<IHealthCallbacks>();
    if (!receiver || !receiver->IsAlive()) return;
    // The wait restarts only when a strike lands, so a player who walks into reach after it has
    // run out is hit at once.
    cooldown_ = interval;
    auto* ph = player->getComponent<PlayerHealth>();
    if (ph) ph->killCam.lookAtAI = &gameObject();
    receiver->TakeDamage(damage);
    if (ph) ph->playerDamageEffect();
    ++landed_;
}

void PracticeRange::start() {
    if (auto* gc = GameController::_instance) {
        gc->isReadyToStartLevel = true;
        gc->_gamestate = GameState::Gameplay;
    }
}

}  // namespace Valtrik
