#pragma once
// One level, played from the start of play to its end: what the bot sees of the
// level each frame and the touches it answers with.
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/bot/Bot.h"
#include "game/bot/Hands.h"

namespace engine {
class World;
class GameObject;
class Collider;
}  // namespace engine
namespace Valtrik::AI {
class AIHealth;
}

namespace bot {

// Something that can be shot, as the bot sees it.
struct Sighting {
    engine::GameObject* root = nullptr;
    Valtrik::AI::AIHealth* health = nullptr;
    enum Kind { Enemy, Man, CagedMan } kind = Enemy;
    bool ownColour = false;  // a walking man in the level's colour
    engine::Vec3 head{0}, body{0};
    bool headSeen = false, bodySeen = false;
    float distance = 0.f;
};

class LevelPlay {
  public:
    LevelPlay(engine::World& world, Hands& hands, const Skill& skill, uint64_t seed);
    // One frame of play (the level is in Gameplay).
    void frame();
    // Fingers off: play has paused or ended.
    void rest();
    // What makes the level unwinnable as it stands (its mission has nothing to
    // do it with), once play has gone on long enough to be sure; empty otherwise.
    const std::string& problem() const { return problem_; }

  private:
    struct Eyes {
        engine::Vec3 camPos{0}, camFwd{0, 0, 1};
        engine::Vec3 muzzlePos{0}, muzzleFwd{0, 0, 1};
        bool haveMuzzle = false;
        uint32_t mask = ~0u;
        engine::Vec3 me{0};
        std::vector<Sighting> seen;  // alive, in the view's reach or not
        int bullets = 0, clip = 0, health = 100;
        bool hudRead = false;
    };
    void look();
    bool canSee(const engine::Vec3& from, const engine::Vec3& to, const Valtrik::AI::AIHealth* who) const;
    const Sighting* choose();
    bool wantsShot(const Sighting& s) const;
    void aimAndFire(const Sighting& s);
    void turnToward(const engine::Vec3& dir, float rateScale);
    void walkTo(const engine::Vec3& goal, float stopAt);
    void walkDirection(engine::Vec3 dir);
    void manageAmmo();
    void checkMission();
    bool backOff();
    engine::Vec3 goalForMission(bool& have, float& stopAt);
    engine::Vec2 lookHome();
    void pressButton(const char* hudName);

    engine::World& world_;
    Hands& hands_;
    Skill skill_;
    engine::Random rnd_;
    Eyes eyes_;
    float dt_ = 1.f / 60.f;
    double now_ = 0;

    // Aiming.
    engine::GameObject* target_ = nullptr;
    double targetSince_ = 0;  // when it was first seen
    double onTargetSince_ = -1;
    engine::Vec2 aimOffset_{0};  // degrees, drawn per target
    double offsetAt_ = 0;
    double lastSeenEnemy_ = -100;

    // Walking.
    std::vector<engine::Vec3> path_;
    size_t corner_ = 0;
    engine::Vec3 pathGoal_{1e9f};
    double pathAt_ = -100;
    engine::Vec3 lastPos_{0};
    double stuckSince_ = -1;
    double lastJump_ = -100;

    // Buttons.
    double lastReload_ = -100, lastShop_ = -100, lastPickUp_ = -100;
    std::string problem_;
    const bool trace_ = std::getenv("BRIM_BOT_TRACE") != nullptr;
    double playSince_ = -1, missionObjectSeen_ = -1;
    bool lookHomeKnown_ = false;
    engine::Vec2 lookHome_{0};
};

}  // namespace bot
