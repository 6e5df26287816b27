/*
 * Keeps a protection level's diamond turned relative to the player and draws its remaining lives.
 * Setup waits for the level controller; until it has found the player, update() does nothing.
 */
#include "game/levels/SaveProtection.h"

#include "engine/World.h"
#include "game/core/Managers.h"
#include "game/core/Ui.h"
#include "game/levels/LevelController.h"

void SaveProtection::start() {
    startSequence(setUp());
}

engine::Sequence SaveProtection::setUp() {
    co_await engine::until([] { return LevelController::_instance != nullptr; });
    // The lives at this moment count as a full bar: with 4 here, 3 left fill 0.75 of it.
    initHealth = LevelController::_instance->saveProtectionLive;
    if (auto* player = world().findWithTag("Player")) lookTarget = &player->transform();
}

void SaveProtection::update() {
    if (!lookTarget) return;
    engine::Transform& self = diamondObject ? diamondObject->transform() : transform();
    engine::Vec3 d = lookTarget->position() - self.position();
    // Dropping the height keeps the diamond upright.
    d.y = 0;
    if (glm::length(d) < 1e-4f) return;
    engine::Quat wanted = engine::lookRotation(-d);
    // At 0.02 s a frame this covers a tenth of the remaining turn; the cap prevents overshoot on
    // long frames.
    float t = std::min(5.f * world().time().deltaTime, 1.f);
    self.setRotation(glm::slerp(self.rotation(), wanted, t));
}

void SaveProtection::showLives(int lives) {
    setText(txtprotectionLive, lives <= 0 ? "0" : std::to_string(lives));
}

void SaveProtection::setDiamondHealth() {
    LevelController* lc = need<LevelController>();
    if (!lc) return;
    // The fill may go negative when several strikes land at once; the bar draws that as empty.
    setFill(progressBar, initHealth != 0 ? float(lc->saveProtectionLive) / float(initHealth) : 0.f);
    showLives(lc->saveProtectionLive);
}
