/*
 * Polls the player's health each frame and turns a death into game over, the failed dialog and a
 * possible respawn. On a death update() starts SpawnHandler() once, guarded by isCalled, and runs
 * its own countdown to the dialog. The handler waits the same time, then needs autoSpawn or the
 * key before it refills health and moves the player. Finding the player alive with the panel open
 * closes it and rearms flag and countdown.
 */
#include "game/enemies/SpawnManager.h"

#include "engine/World.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/dialogs/DialogManager.h"
#include "game/enemies/EnemyCommon.h"

namespace Valtrik {

void SpawnManager::start() {
    if (!player)
        if (auto* p = world().findWithTag("Player")) player = &p->transform();
    if (player) {
        // The tagged object may be a child; health and respawn both work on the root.
        playerObject_ = &player->root()->gameObject();
        health = enemies::ownHealth(*playerObject_);
    }
    if (!audioSource) audioSource = gameObject().getComponent<engine::AudioSource>();
    displayTime = time;
}

void SpawnManager::update() {
    if (!playerObject_) return;
    // The player's health may join its object after this watcher started.
    if (!health) health = enemies::ownHealth(*playerObject_);
    if (!health) return;
    if (!health->IsAlive()) {
        GameController* gc = need<GameController>();
        if (gc && gc->_gamestate == GameState::Gameplay) gc->_gamestate = GameState::Gameover;
        if (!isCalled) {
            Spawn(time);
            isCalled = true;
        }
        // Once below zero it stays there, so the dialog is requested every frame while the game
        // over lasts.
        displayTime -= world().time().deltaTime;
        // A death after the win (a late strike, a fall) must not open the failed dialog over it.
        if (displayTime < 0 && gc && gc->_gamestate == GameState::Gameover) {
            ++failedDialogCalls;
            if (auto* dm = need<DialogManager>()) dm->dialog_MissionFailed();
        }
        return;
    }
    if (panel && panel->activeSelf()) {
        panel->setActive(false);
        isCalled = false;
        displayTime = time;
    }
}

void SpawnManager::Spawn(float t) {
    startSequence(SpawnHandler(t));
}

engine::Sequence SpawnManager::SpawnHandler(float t) {
    co_await engine::seconds(t);
    for (;;) {
        if (autoSpawn || (spawnKey != engine::Key::Unknown && world().input().getKeyDown(spawnKey)))
            doSpawn = true;
        if (doSpawn) break;
        co_await engine::nextFrame();
    }
    if (!playerObject_ || !health) co_return;
    // With a maximum above zero this makes IsAlive() true again, which moves update() to its
    // living branch.
    health->setHealth(health->MaxHealth());
    engine::Vec3 place = AI::placeAround(shape, transform().position(), radius, lenght, weight);
    playerObject_->transform().setPositionAndRotation(place, engine::eulerDegrees(rotation));
    if (enemies::soundOn() && audioSource && sound) audioSource->playOneShot(sound);
    // Left set, it would let the next respawn go ahead without the key.
    doSpawn = false;
}

}  // namespace Valtrik
