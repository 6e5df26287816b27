/*
 * Runs one mission: it copies the level's record into its own fields, places the player, steps
 * through the groups to free and decides when the level is won or lost. Progress sits in public
 * counters that checkGameWin() compares with the goals from the record. A win moves the game state
 * to GamePreWin, waits and opens the pre-win panel, while lost lives lead straight to Gameover.
 * Steps that take time are sequences, so the game state can change between their waits.
 */
#include "game/levels/LevelController.h"

#include "engine/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Constants.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"
#include "game/core/MusicManager.h"
#include "game/core/Prefs.h"
#include "game/dialogs/DialogManager.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/DirectionIndecator.h"
#include "game/levels/SaveProtection.h"
#include "game/levels/TargetPanel.h"

LevelController* LevelController::_instance = nullptr;

void LevelController::start() {
    _instance = this;
    gameController = need<GameController>();
    if (auto* music = need<MusicManager>()) music->playBGMusic(false);
    // Looked up once here; the level's UI may not carry one (it reports itself below when used).
    gameUiManager = world().find("GameUIManager");

    aiSpawnerPartolpoints.clear();
    playerPartolpoints.clear();
    if (zombiePatrolPointParent)
        for (auto* c : zombiePatrolPointParent->children()) aiSpawnerPartolpoints.push_back(c);
    if (playerPatrolPointParent)
        for (auto* c : playerPatrolPointParent->children()) playerPartolpoints.push_back(c);

    // An empty list must not reach placePlayer(), which indexes the list with a random number.
    if (!playerPartolpoints.empty()) startSequence(placePlayer());
    initializeLevelData();
    serCurrentGroupOfManTarget();

    const LevelsData* rec = levelRecord();
    AnalyticsManager* analytics = need<AnalyticsManager>();
    if (rec && analytics && gameController &&
        (rec->targetType == TargetType::AIShooting || rec->targetType == TargetType::UnlockGroupOfMan)) {
        const gunInfo* gun = gameController->currentGun();
        // The goal comes from fields that initializeLevelData() has just filled, so this block has
        // to stay after that call.
        int goal = rec->targetType == TargetType::AIShooting ? AITargets : _init_GroupOfMan;
        analytics->AnalyticsLevelStart(gameController->currentLevelNumber + 1, toString(rec->targetType),
                                       gun ? gun->GunName : "", goal);
    }
}

void LevelController::onDestroy() {
    // Clears the pointer only if it is still this level's, so a controller that started in the
    // meantime keeps its own.
    if (_instance == this) _instance = nullptr;
    // The arrow's flag is the level's: a level left mid-flash must not turn the next one's arrow.
    DirectionIndecator::changeDir = false;
}

const LevelsData* LevelController::levelRecord() const {
    return gameController ? gameController->currentLevel() : nullptr;
}

// Without a record the mission counts as AIShooting, so callers always get a usable type.
TargetType LevelController::targetType() const {
    const LevelsData* rec = levelRecord();
    return rec ? rec->targetType : TargetType::AIShooting;
}

// Needs gameController to be set, since the record is read through it. Without a record the goal
// fields keep the values they had, while the counters below are still reset.
void LevelController::initializeLevelData() {
    if (const LevelsData* rec = levelRecord()) {
        AISpeed = rec->AISpeed;
        AIDamage = rec->AIDamage;
        AIShootDistance = rec->AIShootDistance;
        AITargets = rec->AITargets;
        _init_GroupOfMan = rec->groupOfMan;
        saveProtectionLive = rec->saveProtectionLives;
        saveProtectionTime = rec->saveProtactionTimer;
        AISpawnInterwal = float(rec->aiSpawningInterwal);
        AIHealth = rec->AIHealth;
        _init_movingManCount = rec->movingMans;
        maxAIs = rec->maxActiove_AI_Count;
    } else {
        world().log().error("LevelController: no level record for this level; the mission has no goal");
    }
    earnGoldInLevel = 0;
    AIGeneratedCount = 0;
    _groupOfManCount = 0;
    missionTime = 0;
    headShotCount = 0;
    AIShootCount = 0;
    coinEarnCount = 0;
    // Comes after the copy above, so that the display starts with this level's number of lives.
    if (auto* diamond = world().findObjectOfType<SaveProtection>()) diamond->showLives(saveProtectionLive);
    int levelIndex = gameController ? gameController->currentLevelNumber : 0;
    // Saved counting from 1, unlike currentLevelNumber: index 4 is stored as 5.
    prefs().setInt(Keys::lastplayedlevel, levelIndex + 1);
}

// Picks a random start point other than the last one used. With three points and a stored 1 it
// draws until it gets 0 or 2, waiting a frame between draws so that a run of repeats never blocks
// the game.
engine::Sequence LevelController::placePlayer() {
    co_await engine::endOfFrame();
    auto& rnd = world().random();
    int count = int(playerPartolpoints.size());
    int stored = prefs().getInt(Keys::playerpos, Keys::playerposDefault);
    int index = rnd.range(0, count);
    // With a single start point there is nothing else to choose: use it.
    while (count > 1 && index == stored) {
        co_await engine::nextFrame();
        index = rnd.range(0, count);
    }
    engine::Transform* point = playerPartolpoints[size_t(index)];
    engine::Vec3 p = point->position();
    // A low point is raised by one unit, from 0.2 to 1.2 for example, and the point itself moves
    // along with the player. A point at 1 or higher stays where it is.
    if (p.y < 1.f) {
        p.y += 1.f;
        point->setPosition(p);
    }
    if (auto* player = world().findWithTag("Player")) player->transform().setPosition(p);
    prefs().setInt(Keys::playerpos, index);
    placedAt_ = index;
}

// The front of the list is the current group and the others are switched off. freeGroup() removes
// the front and calls this again, which brings up the next group. An empty list returns at once,
// without a new flash of the arrow.
void LevelController::serCurrentGroupOfManTarget() {
    if (groupsOfMans.empty()) return;
    for (size_t i = 1; i < groupsOfMans.size(); ++i)
        if (groupsOfMans[i]) groupsOfMans[i]->setActive(false);
    readyTopenGate = false;
    currentGroupOfManTarget = groupsOfMans[0];
    if (currentGroupOfManTarget) currentGroupOfManTarget->setActive(true);
    startSequence(flashDirectionChange());
}

engine::Sequence LevelController::flashDirectionChange() {
    DirectionIndecator::changeDir = true;
    co_await engine::seconds(1.f);
    DirectionIndecator::changeDir = false;
}

void LevelController::openGameAndFreeUpMans() {
    // Walking into the inner zone and pressing the button in one step must free one group, not two.
    if (freeing_) return;
    // The message panel lives on the HUD's "GameUIManager"; without one the warning says so once.
    if (gameUiManager)
        engine::sendMessage(*gameUiManager.get(), "HideMessage");
    else
        managers::reportMissing("GameUIManager");
    // Uses up the press, so that a finger still on the button does not count again for the next
    // group.
    if (auto* b = need<PlayerButtonController>()) b->isPickUpButtonPressed = false;
    startSequence(freeGroup());
}

// The gate flag stays up for one second before the group leaves the list, so the current target
// remains valid meanwhile. freeing_ drops once the next group is in place, one second or more
// before the win check, so play can go on during that wait.
engine::Sequence LevelController::freeGroup() {
    freeing_ = true;
    _groupOfManCount += 1;
    if (auto* panel = need<TargetPanel>()) panel->setGroupOfManTargetAchievedCount();
    readyTopenGate = true;
    co_await engine::seconds(1.f);
    readyTopenGate = false;
    if (!groupsOfMans.empty()) groupsOfMans.erase(groupsOfMans.begin());
    serCurrentGroupOfManTarget();
    freeing_ = false;
    co_await engine::seconds(1.f);
    // Paused meanwhile: the check waits for play, or the last group's win would be lost.
    co_await engine::until([this] {
        auto* gc = GameController::_instance;
        return gc && gc->_gamestate == GameState::Gameplay;
    });
    checkGameWin();
}

void LevelController::checkGameWin() {
    GameController* gc = need<GameController>();
    // Counts only during play. Once the state has moved to GamePreWin or Gameover, later calls
    // return here and cannot start a second ending.
    if (!gc || gc->_gamestate != GameState::Gameplay) return;
    bool won = false;
    switch (targetType()) {
        case TargetType::AIShooting:
            won = AIShootCount >= AITargets;
            break;
        case TargetType::UnlockGroupOfMan:
            won = _groupOfManCount >= _init_GroupOfMan;
            break;
        case TargetType::SaveProtection:
            // Lives are tested before time, so losing the last life as the timer reaches 0 is a
            // loss.
            if (saveProtectionLive <= 0) {
                gc->_gamestate = GameState::Gameover;
                if (auto* dm = need<DialogManager>()) dm->dialog_MissionFailed();
                return;
            }
            won = saveProtectionTime <= 0;
            break;
        case TargetType::MovingManShooting:
            won = _movingManCount >= _init_movingManCount;
            break;
    }
    if (won) startSequence(gotoPreWinState());
}

// Lowers the movement flag by hand, so a stick held at the moment of winning does not leave it up.
// The state changes before the two-second wait, which keeps checkGameWin() from acting during it.
engine::Sequence LevelController::gotoPreWinState() {
    if (auto* b = need<PlayerButtonController>()) {
        b->disableJoystick();
        b->isJoyStickStartToMove = false;
    }
    if (auto* gc = need<GameController>()) gc->_gamestate = GameState::GamePreWin;
    co_await engine::seconds(2.f);
    if (auto* dm = need<DialogManager>()) dm->dialog_PreWinPanel();
}

// Rates the share of headshots among the kills; the argument is not used. All headshots give 3
// stars. With 7 kills the integer half is 3, so 2 headshots give 1 star and 3 give 2.
int LevelController::setLevelStars(int) const {
    int h = headShotCount, k = AIShootCount;
    if (h == k) return 3;
    if (h < k / 2) return 1;
    return 2;
}

// Returns null when no room is named or it cannot be created, so callers have to check. Position
// and scale are local, which places the room at a fixed offset from the given parent.
engine::GameObject* LevelController::makeZombieRoom(engine::Transform* parent) {
    if (zombieRoom.empty()) return nullptr;
    auto* room = world().resources().instantiate(zombieRoom, parent);
    if (!room) return nullptr;
    room->setActive(true);
    room->transform().setLocalPosition({0.35f, 0.f, -0.4f});
    room->transform().setLocalScale(engine::Vec3(1));
    return room;
}
