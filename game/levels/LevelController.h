#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/levels/LevelsData.h"

class GameController;

// The level scene's controller: reads the level's record, places the player,
// holds the mission counters and decides win and loss.
class LevelController : public engine::Component {
  public:
    static LevelController* _instance;

    GameController* gameController = nullptr;
    engine::Ref<engine::GameObject> gameUiManager;  // the HUD object that shows and hides messages
    std::vector<engine::Transform*> aiSpawner;
    std::vector<engine::Transform*> playerPartolpoints;
    std::vector<engine::Transform*> aiSpawnerPartolpoints;
    std::vector<engine::GameObject*> groupsOfMans;
    engine::GameObject* currentGroupOfManTarget = nullptr;
    int earnGoldInLevel = 0;
    int AIHealth = 0;
    float AISpawnInterwal = 0;
    float AISpeed = 0;
    int AIDamage = 0;
    float AIShootDistance = 0;
    int AITargets = 0;
    int _init_GroupOfMan = 0;
    int saveProtectionLive = 0;
    int saveProtectionTime = 0;
    int _init_movingManCount = 0;
    int maxAIs = 0;
    int aiCountNearPlayer = 0;
    int missionTime = 0;
    int headShotCount = 0;
    int AIShootCount = 0;
    int coinEarnCount = 0;
    int AIGeneratedCount = 0;
    int _groupOfManCount = 0;
    int _movingManCount = 0;
    bool readyTopenGate = false;
    engine::GameObject* myManPartol = nullptr;
    std::string zombieRoom;  // template resource path
    engine::Transform* zombiePatrolPointParent = nullptr;
    engine::Transform* playerPatrolPointParent = nullptr;

    template <class F>
    static void fields(F& f) {
        f("aiSpawner", &LevelController::aiSpawner);
        f("groupsOfMans", &LevelController::groupsOfMans);
        f("myManPartol", &LevelController::myManPartol);
        f("zombieRoom", &LevelController::zombieRoom);
        f("zombiePatrolPointParent", &LevelController::zombiePatrolPointParent);
        f("playerPatrolPointParent", &LevelController::playerPatrolPointParent);
    }
    template <class M>
    static void methods(M& m) {
        m("checkGameWin", &LevelController::checkGameWin);
        m("openGameAndFreeUpMans", &LevelController::openGameAndFreeUpMans);
    }

    void start() override;
    void onDestroy() override;

    void checkGameWin();
    int setLevelStars(int levelNumber) const;
    void serCurrentGroupOfManTarget();
    void openGameAndFreeUpMans();
    engine::Sequence gotoPreWinState();
    engine::GameObject* makeZombieRoom(engine::Transform* parent);
    void initializeLevelData();

    // The record this level was started from (null when the controller has no records).
    const LevelsData* levelRecord() const;
    TargetType targetType() const;
    // Start point index chosen by the last placement, -1 before.
    int placedAt() const { return placedAt_; }
    // A group is being freed (its gate opens); further calls are ignored meanwhile.
    bool isFreeing() const { return freeing_; }

  private:
    engine::Sequence placePlayer();
    engine::Sequence flashDirectionChange();
    engine::Sequence freeGroup();
    int placedAt_ = -1;
    bool freeing_ = false;  // a group's gate is opening
};
