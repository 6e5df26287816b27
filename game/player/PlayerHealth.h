#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"
#include "game/weapons/IHealthCallbacks.h"

namespace engine {
class AudioSource;
class CharacterController;
}  // namespace engine

namespace Valtrik {

class FPController;
class IPlayerHud;

struct FallDamage {
    float minHeight = 0.f;
    float maxHeight = 0.f;
    int damage = 0;

    template <class F>
    static void fields(F& f) {
        f("minHeight", &FallDamage::minHeight);
        f("maxHeight", &FallDamage::maxHeight);
        f("damage", &FallDamage::damage);
    }
};

// The record's name is also the name of the health's fall step, so the class uses this alias.
using FallDamageEntry = FallDamage;

struct RegenirationSettings {
    float interval = 1.f;
    int value = 5;
    float time = 3.f;

    template <class F>
    static void fields(F& f) {
        f("interval", &RegenirationSettings::interval);
        f("value", &RegenirationSettings::value);
        f("time", &RegenirationSettings::time);
    }
};

// A scene-configured call: a method of the method table on a target object.
struct DeadCallback {
    engine::GameObject* target = nullptr;
    std::string method;

    template <class F>
    static void fields(F& f) {
        f("target", &DeadCallback::target);
        f("method", &DeadCallback::method);
    }
};

// The death view: the player's camera goes off, the kill camera turns toward the last attacker.
struct KillCam {
    engine::GameObject* killCamera = nullptr;
    float radius = 3.f;
    float minDistance = 1.f;
    engine::GameObject* playerModel = nullptr;
    engine::GameObject* _FPSBody = nullptr;
    engine::GameObject* lookAt = nullptr;
    engine::CharacterController* characterController = nullptr;
    engine::GameObject* playerCamera = nullptr;
    // The last attacker; a handle, since a zombie is removed 3 s after it dies.
    engine::Ref<engine::GameObject> lookAtAI;

    template <class F>
    static void fields(F& f) {
        f("killCamera", &KillCam::killCamera);
        f("radius", &KillCam::radius);
        f("minDistance", &KillCam::minDistance);
        f("playerModel", &KillCam::playerModel);
        f("_FPSBody", &KillCam::_FPSBody);
        f("lookAt", &KillCam::lookAt);
    }
    virtual ~KillCam() = default;
    virtual void Init(engine::GameObject* fpsCamera, engine::CharacterController* capsule);
    virtual void Play(float dt);
    virtual void Reset();
    virtual void DisableInterferingComponents();
    virtual void EnableRequiredComponents();
    void SetKinematic(bool active);
};

// The player's health: regeneration after a quiet spell, fall damage, and on
// death the locked controller, the kill camera and hidden weapon controls.
class PlayerHealth : public engine::Component, public IHealthCallbacks {
  public:
    int health = 100;
    int maxHealth = 100;
    int startHealth = 100;
    std::vector<FallDamageEntry> fallDamages;
    std::vector<DeadCallback> onDeadEvent;
    KillCam killCam;
    bool useRegeniration = true;
    RegenirationSettings regenerationSettings;
    engine::GameObject* remoteBody = nullptr;
    engine::AudioClipPtr damageSound;
    engine::GameObject* aiPostionIndecatorTOsetPlayerDamageEffect = nullptr;
    FPController* controller = nullptr;
    engine::CharacterController* characterController = nullptr;
    engine::AudioSource* audiosource = nullptr;
    float lastHeightPosition = 0.f;
    bool isStarting = false;
    bool regCall = false;
    engine::GameObject* damageEffectParent = nullptr;

    template <class F>
    static void fields(F& f) {
        f("health", &PlayerHealth::health);
        f("maxHealth", &PlayerHealth::maxHealth);
        f("startHealth", &PlayerHealth::startHealth);
        f("fallDamages", &PlayerHealth::fallDamages);
        f("onDeadEvent", &PlayerHealth::onDeadEvent);
        f("killCam", &PlayerHealth::killCam);
        f("useRegeniration", &PlayerHealth::useRegeniration);
        f("regenerationSettings", &PlayerHealth::regenerationSettings);
        f("damageSound", &PlayerHealth::damageSound);
    }
    // Attackers reach the damage picture by name (the zombies' strike, the soldiers' rays).
    template <class M>
    static void methods(M& m) {
        m("playerDamageEffect", &PlayerHealth::playerDamageEffect);
    }

    int Health() const override { return health; }
    void setHealth(int value) override { health = value; }
    int MaxHealth() const override { return maxHealth; }
    void setMaxHealth(int value) override { maxHealth = value; }
    bool IsAlive() const override { return health > 0; }
    void TakeDamage(int amount) override { health = amount < health ? health - amount : 0; }
    float HealthPercent() const { return maxHealth ? float(health) / float(maxHealth) * 100.f : 0.f; }
    KillCam& getKillCam() { return killCam; }

    void start() override;
    void update() override;

    virtual void HealthHandler();
    virtual void OnDead();
    virtual void FallDamage(bool isGrounded);
    void HealthRegeneration();
    engine::Sequence Regenerate(float interval, int value, float time);
    void playerDamageEffect();
    void playDamageSound();

  private:
    IPlayerHud* hud_ = nullptr;
};

}  // namespace Valtrik
