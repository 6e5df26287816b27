/*
 * Gives the zombie classes their shared parts: finding components and the player, switching
 * animations, turning, the health bar, the fall and the payout of a kill. findReferences has to
 * run first, because playerDead, playState and LookBehindByHit work from the pointers it fills and
 * quietly do nothing, or answer false, when one is null. countKill pays on each call, so its
 * caller must limit it to one per zombie.
 */
#include "game/enemies/ZombieBase.h"

#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/levels/TargetPanel.h"
#include "game/weapons/Crosshair.h"

// References already set by the template are kept for the first three; the player and health are
// looked up afresh.
void ZombieBase::findReferences() {
    if (!audioSource) audioSource = gameObject().getComponent<engine::AudioSource>();
    if (!navMeshAgent) navMeshAgent = gameObject().getComponent<engine::NavMeshAgent>();
    if (!anim) anim = gameObject().getComponent<engine::Animator>();
    if (auto* p = world().findWithTag("Player")) {
        playerObject_ = &p->transform().root()->gameObject();
        ph = enemies::ownHealth(*playerObject_);
    }
    if (ph) player = need<PlayerButtonController>();
    croshair = world().findObjectOfType<Valtrik::UI::Crosshair>(true);
    health = gameObject().getComponent<Valtrik::AI::AIHealth>();
}

bool ZombieBase::playerDead() const {
    return playerObject_ && ph && !ph->IsAlive();
}

void ZombieBase::playState(AnimState s, float speed) {
    if (!anim) return;
    size_t i = size_t(s);
    // Playing the state already playing continues it: the strike's moment comes.
    if (i < animTriggerName.size() && !anim->isInState(animTriggerName[i])) {
        anim->setTrigger(animTriggerName[i]);
        anim->play(animTriggerName[i]);
    }
    // The speed is applied even when the state was already playing, so a repeated call can change
    // the pace without restarting the animation.
    anim->speed = speed;
}

void ZombieBase::LootAt(const engine::Vec3& point, float damping) {
    enemies::lootAt(transform(), point, damping, world().time().deltaTime);
}

void ZombieBase::LookBehindByHit() {
    if (!health) return;
    if (float(health->Health()) < lastHealth) {
        LootAt(-transform().forward() * 360.f, 3.f);
        // Lowering the mark makes one loss cause one turning step: a drop from 100 to 80 turns
        // once, and the next call at 80 does nothing.
        lastHealth = float(health->Health());
    }
}

void ZombieBase::OnFallindAnimDone() {
    if (anim) anim->setEnabled(false);
}

void ZombieBase::setAIHelthbar() {
    // Two sequences running at once would both drive the same bar.
    if (aiHelthBarSequence) stopSequence(aiHelthBarSequence);
    aiHelthBarSequence = startSequence(enemies::healthBar(aiHelthBar, barFill(), [this] { return alive(); }));
}

void ZombieBase::ragdoll(bool on, bool stopAgent) {
    if (!on) {
        enemies::setBonesKinematic(zombieJoints, true);
        return;
    }
    if (stopAgent && navMeshAgent) navMeshAgent->setSpeed(0);
    // Without joints the fall is an animation, so the animator must stay enabled on this path.
    if (zombieJoints.empty()) {
        playState(AnimState::death, 1.f);
        return;
    }
    // The animator goes off before the bones turn physical, or it would keep posing them against
    // the physics.
    if (anim) anim->setEnabled(false);
    enemies::setBonesKinematic(zombieJoints, false);
}

void ZombieBase::countKill() {
    GameController::addCoin(1);
    LevelController* lc = need<LevelController>();
    if (lc) lc->earnGoldInLevel += 1;
    startSequence(deathEffects());
    if (lc) lc->AIShootCount += 1;
    if (auto* panel = need<TargetPanel>()) panel->setAchievedAICount();
    isHelthNotZero = true;
}

engine::Sequence ZombieBase::deathEffects() {
    if (enemies::soundOn()) enemies::playRandom(audioSource, dieVoice);
    if (behindIcon) world().destroy(*behindIcon);
    engine::Ref<engine::GameObject> fx =
        enemies::createDeathEffect(world(), ai_deathEffectParent ? ai_deathEffectParent : &transform());
    co_await engine::seconds(2.5f);
    // Starting at 2.5 s and lasting 0.5 s, the shrink ends at the 3 s mark.
    engine::tween::scale(gameObject(), engine::Vec3(0), 0.5f);
    // The burst outlives the zombie, which goes at 3 s.
    if (fx) fx->transform().setParent(nullptr, true);
}

void ZombieBase::advanceFootsteps() {
    timer += world().time().deltaTime;
    if (timer > waittime) {
        // Subtracting keeps the overshoot, so the rhythm does not drift: with 0.45, a timer at
        // 0.47 restarts from 0.02.
        timer -= waittime;
        enemies::playStep(audioSource, surfaceList, transform());
    }
}
