#include "game/enemies/ZombieVoice.h"

#include "engine/World.h"
#include "game/core/GameController.h"
#include "game/enemies/AIHealth.h"
#include "game/enemies/EnemyCommon.h"

void ZombieVoice::start() {
    // Spread out, so a pack that spawns together does not growl in chorus.
    next_ = world().random().range(0.5f, maxGap);
}

void ZombieVoice::update() {
    auto* gc = GameController::_instance;
    if (!gc || gc->_gamestate != GameState::Gameplay || !growl) return;
    // The body is looked at only when a growl is due: a horde of them would
    // otherwise search their components every frame.
    if (next_ > 0) next_ -= world().time().deltaTime;
    if (next_ > 0) return;
    if (auto* h = gameObject().getComponent<Valtrik::AI::AIHealth>(); h && !h->IsAlive()) return;
    next_ = world().random().range(minGap, maxGap);
    if (!enemies::soundOn()) return;
    if (auto* src = gameObject().getComponent<engine::AudioSource>()) src->playOneShot(growl);
}
