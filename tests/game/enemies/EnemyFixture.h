#pragma once
// A small arena for enemy scenarios: flat ground with a navmesh, the level
// controller of a chosen level, a player capsule with a health receiver, and
// enemies built in code so each test shows exactly the parts it needs.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameController.h"
#include "game/enemies/AIBehaviour.h"
#include "game/enemies/AIHealth.h"
#include "game/enemies/TargetSecuritiZombie.h"
#include "game/enemies/ZombieBehaviour.h"
#include "game/levels/LevelController.h"
#include "game/weapons/IHealthCallbacks.h"
#include "tests/game/GameTestUtil.h"

namespace test {

// The player's side of a strike until the real player health arrives.
class TestPlayerHealth : public engine::Component, public Valtrik::IHealthCallbacks {
  public:
    int health = 100, maxHealth = 100;
    int Health() const override { return health; }
    void setHealth(int v) override { health = v; }
    int MaxHealth() const override { return maxHealth; }
    void setMaxHealth(int v) override { maxHealth = v; }
    bool IsAlive() const override { return health > 0; }
    void TakeDamage(int d) override { health -= d; }
};

inline std::string arenaScene(int level, const std::string& extra) {
    return R"({"name": "Level_)" + std::to_string(level) + R"(",
      "settings": {"navmesh": {"agentRadius": 0.4, "agentHeight": 1.8}},
      "objects": [
        {"name": "Ground", "components": [{"component": "BoxCollider", "size": [60, 0.2, 60],
                                           "center": [0, -0.1, 0], "material": "Dirt"}]},
        {"name": "LevelController", "components": [{"component": "LevelController",
            "zombiePatrolPointParent": "/ZombiePoints", "playerPatrolPointParent": "/PlayerPoints"}]},
        {"name": "PlayerPoints", "children": [{"name": "P0", "position": [0, 1, 0]},
                                              {"name": "P1", "position": [0, 1, 0.01]}]},
        {"name": "ZombiePoints", "children": [{"name": "Z0", "position": [12, 0, 0]}]},
        {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
            {"component": "FPController"}, {"component": "CapsuleCollider", "radius": 0.4, "height": 1.8}]})" +
           extra + R"(
      ]})";
}

struct Arena {
    Scenario s;
    GameController* gc = nullptr;
    LevelController* lc = nullptr;
    engine::GameObject* player = nullptr;
    TestPlayerHealth* ph = nullptr;

    explicit Arena(int level = 1, const std::string& extra = "", uint64_t seed = 1)
        : s(ScenarioOptions{seed}) {
        s.settings().setInt("launch", 0);
        s.settings().setInt("tutorial", 0);
        gc = loadMap(s);
        gc->currentLevelNumber = level - 1;
        EXPECT_TRUE(s.loadSceneText("Level_" + std::to_string(level), arenaScene(level, extra)));
        player = s.find("Player");
        ph = &player->addComponent<TestPlayerHealth>();
        s.step(2);
        lc = LevelController::_instance;
        // The player stands where the test wants it, whatever start point the level chose.
        player->transform().setPosition({0, 1, 0});
        gc->isReadyToStartLevel = true;
        gc->_gamestate = GameState::Gameplay;
    }

    engine::World& w() { return s.world(); }

    // The parts every zombie template has: agent, health, controller with the four
    // states (the attack's hit at 0.5 s), a body collider and a fire point.
    template <class Behaviour>
    Behaviour& enemy(const std::string& name, engine::Vec3 at, int hp = 100) {
        auto& g = w().createObject(name);
        g.transform().setPosition(at);
        auto& body = w().createObject("swat:Spine1", &g.transform());
        body.transform().setLocalPosition({0, 1, 0});
        body.setTag("body");
        body.addComponent<engine::BoxCollider>().setSize({0.5f, 1.6f, 0.4f});
        auto& fire = w().createObject("AIFirePoint", &g.transform());
        fire.transform().setLocalPosition({0, 1.4f, 0});
        auto& trig = fire.addComponent<engine::SphereCollider>();
        trig.setRadius(0.2f);
        trig.setTrigger(true);
        auto& agent = g.addComponent<engine::NavMeshAgent>();
        agent.setRadius(0.35f);
        auto& hpc = g.addComponent<Valtrik::AI::AIHealth>();
        hpc.health = hpc.maxHealth = hp;
        auto& anim = g.addComponent<engine::Animator>();
        anim.setController(std::is_same_v<Behaviour, ZombieBehaviour> ? "Controllers/Humanoid/Zombie"
                                                                      : "Controllers/Humanoid/Guard");
        auto& b = g.addComponent<Behaviour>();
        b.firePoint = &fire;
        b.navMeshAgent = &agent;
        b.anim = &anim;
        return b;
    }
    ZombieBehaviour& zombie(engine::Vec3 at, int hp = 100, const std::string& name = "AI_0") {
        return enemy<ZombieBehaviour>(name, at, hp);
    }

    // Health-bar frame and bar, as the templates carry them.
    engine::UiImage* addBar(engine::GameObject& g) {
        auto& frame = w().createObject("BarFrame", &g.transform());
        frame.addComponent<engine::UiImage>();
        auto& bar = w().createObject("Bar", &frame.transform());
        return &bar.addComponent<engine::UiImage>();
    }
};

}  // namespace test
