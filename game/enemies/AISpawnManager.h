#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

class SaveProtection;

namespace Valtrik::AI {

enum class SpawnShape : int { Rectangle = 0, Circle = 1 };

// A place around a centre by shape; any other shape value is the centre itself.
engine::Vec3 placeAround(SpawnShape shape, const engine::Vec3& c, float radius, float lenght, float weight);

// Health by zombie kind from the level's base health (kinds other than 1-3 keep the template's).
int healthForKind(int zombieNumber, int baseHealth, int templateHealth);

// Brings zombies into the level: at the level's interval, while few are near the
// player and fewer than ten exist, at one of the zombie points nearest the player.
class AISpawnManager : public engine::Component {
  public:
    SpawnShape shape = SpawnShape::Rectangle;
    std::string _AI;  // default zombie template (resource path)
    engine::Vec3 rotation{0};
    float radius = 1;
    float lenght = 1;
    float weight = 1;
    float interval = 0;
    float startTime = -1;
    std::vector<engine::Transform*> patrolPoint;
    SaveProtection* saveProtection = nullptr;
    std::vector<engine::Transform*> points;
    engine::Transform* player = nullptr;
    bool isPatrolAvailable = false;
    bool isSpawn = false;
    int aiHealth = 0;
    int maxAIs = 0;
    bool isSpawnerInManTargets = false;
    int num = 0;
    std::vector<float> pos;
    std::vector<float> sortPos;
    std::vector<engine::Transform*> outSideAIPatrolPoints;
    int indexOfFilterPoints = 0;

    // The most zombie objects (dead ones included) a level holds at once.
    static constexpr int kMaxZombies = 10;
    static constexpr float kCrowdRadius = 20.f;

    template <class F>
    static void fields(F& f) {
        f("shape", &AISpawnManager::shape);
        f("_AI", &AISpawnManager::_AI);
        f("rotation", &AISpawnManager::rotation);
        f("radius", &AISpawnManager::radius);
        f("lenght", &AISpawnManager::lenght);
        f("weight", &AISpawnManager::weight);
        f("interval", &AISpawnManager::interval);
        f("startTime", &AISpawnManager::startTime);
        f("patrolPoint", &AISpawnManager::patrolPoint);
    }

    bool IsSpawn() const { return isSpawn; }
    void setIsSpawn(bool v) { isSpawn = v; }
    float StartTime() const { return startTime; }
    void setStartTime(float v) { startTime = v; }
    float Interval() const { return interval; }
    void setInterval(float v) { interval = v; }

    void start() override;
    virtual engine::Sequence Spawn(float interval);
    engine::Vec3 aiPos();
    // One attempt: the crowd count, both caps, then a zombie. The new zombie or null.
    engine::GameObject* trySpawn();
};

}  // namespace Valtrik::AI
