#pragma once
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/UiImage.h"
#include "game/enemies/AIHealth.h"
#include "game/enemies/EnemyCommon.h"
#include "game/levels/LevelsData.h"

class PlayerButtonController;
namespace Valtrik::UI {
class Crosshair;
}

// The four animation slots; entry i of animTriggerName names slot i's state.
enum class AnimState : int { idel = 0, walk = 1, attact = 2, death = 3 };

// What the walking zombie and the guard zombie are both made of: the parts of the
// template, the player they go for, and the death they die.
class ZombieBase : public engine::Component {
  public:
    engine::Animator* anim = nullptr;
    engine::NavMeshAgent* navMeshAgent = nullptr;
    std::vector<engine::AudioClipPtr> attackVoice;
    std::vector<engine::AudioClipPtr> dieVoice;
    std::vector<enemies::FootstepRecord> surfaceList;
    engine::AudioSource* audioSource = nullptr;
    engine::Ref<engine::GameObject> behindIcon;
    // The player's health receiver, on the root of the object tagged "Player".
    Valtrik::IHealthCallbacks* ph = nullptr;
    PlayerButtonController* player = nullptr;
    Valtrik::UI::Crosshair* croshair = nullptr;
    Valtrik::AI::AIHealth* health = nullptr;
    engine::UiImage* aiHelthBar = nullptr;
    std::vector<std::string> animTriggerName{"Idle", "Walk", "Attack", "Death"};
    std::vector<engine::Rigidbody*> zombieJoints;
    engine::Transform* ai_deathEffectParent = nullptr;
    engine::GameObject* firePoint = nullptr;
    float lastHealth = 0;
    bool c_Bool = false;
    engine::Ref<engine::GameObject> target;  // what it goes for
    float zombieSpeed = 0;
    float shootingDistance = 0;
    float fireAnimationSpeed = 1;
    float walkAnimationSpeed = 1;
    bool zombieReadyToFire = false;
    int zombieNumber = 1;
    float interwal = 0;
    float period = 1;
    bool isHelthNotZero = false;
    bool isFiring = false;
    float timer = 0;
    float waittime = 0.45f;
    engine::SequenceHandle aiHelthBarSequence = 0;

    template <class F, class T>
    static void baseFields(F& f) {
        f("anim", &T::anim);
        f("navMeshAgent", &T::navMeshAgent);
        f("attackVoice", &T::attackVoice);
        f("dieVoice", &T::dieVoice);
        f("surfaceList", &T::surfaceList);
        f("audioSource", &T::audioSource);
        f("behindIcon", &T::behindIcon);
        f("aiHelthBar", &T::aiHelthBar);
        f("animTriggerName", &T::animTriggerName);
        f("zombieJoints", &T::zombieJoints);
        f("ai_deathEffectParent", &T::ai_deathEffectParent);
        f("firePoint", &T::firePoint);
        f("shootingDistance", &T::shootingDistance);
        f("zombieNumber", &T::zombieNumber);
        f("waittime", &T::waittime);
    }

    void setAIHelthbar();
    virtual void LookBehindByHit();
    void LootAt(const engine::Vec3& point, float damping);
    void OnFallindAnimDone();

    // The player object (tagged "Player"), while it exists.
    engine::GameObject* playerObject() const { return playerObject_.get(); }
    bool playerDead() const;
    bool alive() const { return !health || health->IsAlive(); }

  protected:
    // The bar's fill for the current health.
    virtual float barFill() const = 0;
    void findReferences();
    void playState(AnimState s, float speed);
    void ragdoll(bool on, bool stopAgent);
    // Coin, counters, panel, effects, win check: everything a kill pays once.
    void countKill();
    engine::Sequence deathEffects();
    void advanceFootsteps();

  private:
    engine::Ref<engine::GameObject> playerObject_;
};
