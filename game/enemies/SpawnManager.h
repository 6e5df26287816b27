#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/enemies/AISpawnManager.h"
#include "game/weapons/IHealthCallbacks.h"

namespace Valtrik {

// Watches the player's health: a death ends play, opens the failed dialog after
// `time`, and can put the player back on its feet in the respawn area.
class SpawnManager : public engine::Component {
  public:
    AI::SpawnShape shape = AI::SpawnShape::Rectangle;
    engine::Transform* player = nullptr;
    engine::Vec3 rotation{0};
    float radius = 1;
    float lenght = 1;
    float weight = 1;
    float time = 0;
    bool autoSpawn = false;
    engine::Key spawnKey = engine::Key::Unknown;
    engine::AudioClipPtr sound;
    engine::GameObject* panel = nullptr;
    std::string message;
    IHealthCallbacks* health = nullptr;
    engine::AudioSource* audioSource = nullptr;
    float displayTime = 0;
    bool isCalled = false;
    bool doSpawn = false;
    int failedDialogCalls = 0;  // times the failed dialog was asked for (the manager keeps one)

    template <class F>
    static void fields(F& f) {
        f("shape", &SpawnManager::shape);
        f("player", &SpawnManager::player);
        f("rotation", &SpawnManager::rotation);
        f("radius", &SpawnManager::radius);
        f("lenght", &SpawnManager::lenght);
        f("weight", &SpawnManager::weight);
        f("time", &SpawnManager::time);
        f("autoSpawn", &SpawnManager::autoSpawn);
        f("spawnKey", &SpawnManager::spawnKey);
        f("sound", &SpawnManager::sound);
        f("panel", &SpawnManager::panel);
        f("message", &SpawnManager::message);
    }

    float SpawnTime() const { return time; }
    void setSpawnTime(float v) { time = v; }
    bool AutoSpawn() const { return autoSpawn; }
    void setAutoSpawn(bool v) { autoSpawn = v; }

    void start() override;
    void update() override;
    virtual void Spawn(float time);
    virtual engine::Sequence SpawnHandler(float time);

  private:
    engine::Ref<engine::GameObject> playerObject_;
};

}  // namespace Valtrik
