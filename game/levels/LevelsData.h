/*
 * Plain records for levels, guns and gun picture slots, with the enums they use. Each record has a
 * fields() template that passes a visitor pairs of text key and member pointer, so code that knows
 * nothing of the record can walk its members. The level scene gets a level's record through
 * GameController::currentLevel() to choose the opening and to colour the walking men.
 */
#pragma once
#include <string>
#include <vector>

// The kind of mission of a level.
enum class TargetType : int {
    // The numbers double as positions in the enumNames list, so a new kind needs its name added
    // there at the same position.
    AIShooting = 0,
    UnlockGroupOfMan = 1,
    SaveProtection = 2,
    MovingManShooting = 3
};
// Index into a walking man's skin materials.
enum class MovingmanColor : int { Black = 0, Blue = 1, Green = 2, Orange = 3 };

// The argument only selects the overload; its value is not used, so any enumerator of the type
// will do.
const std::vector<std::string>& enumNames(TargetType);
const std::vector<std::string>& enumNames(MovingmanColor);
std::string toString(TargetType t);

// One level, authored with the level map scene.
struct LevelsData {
    int levelNumber = 1;
    bool isMovingPlayerLevel = true;
    int playerX_RotationAngle = 0;
    std::string levelShortInfo;
    float AISpeed = 1.5f;
    int AIDamage = 5;
    float AIShootDistance = 1.6f;
    // SaveProtection also changes how play starts: gotoGameplayState then waits for the
    // TargetPanel and starts its timer.
    TargetType targetType = TargetType::AIShooting;
    int AITargets = 0;
    int groupOfMan = 0;
    int saveProtactionTimer = 0;
    int saveProtectionLives = 0;
    int securityZombieHealth = 0;
    int securityZombieDamage = 0;
    int movingMans = 0;
    // Decides both what the target men wear and which material name counts when a man is shot; see
    // MovingMans::die.
    MovingmanColor movingmanColor = MovingmanColor::Black;
    int maxActiove_AI_Count = 5;
    int aiSpawningInterwal = 5;
    int AIHealth = 100;
    // When true, and no tutorial comes first, the scene shows a briefing panel if it has one, and
    // play waits for startGameplay.
    bool wantToShowPrePlayPanel = false;
    std::vector<std::string> _AITemplates;  // zombie template resource paths
    std::string targetImg;                  // sprite resource paths
    std::string RecommendedGunName;
    std::string RecommendedGunImg;

    // Each key matches its member's spelling letter for letter. A member left out here stays
    // unknown to the visitor, so extend the list together with the struct.
    template <class F>
    static void fields(F& f) {
        f("levelNumber", &LevelsData::levelNumber);
        f("isMovingPlayerLevel", &LevelsData::isMovingPlayerLevel);
        f("playerX_RotationAngle", &LevelsData::playerX_RotationAngle);
        f("levelShortInfo", &LevelsData::levelShortInfo);
        f("AISpeed", &LevelsData::AISpeed);
        f("AIDamage", &LevelsData::AIDamage);
        f("AIShootDistance", &LevelsData::AIShootDistance);
        f("targetType", &LevelsData::targetType);
        f("AITargets", &LevelsData::AITargets);
        f("groupOfMan", &LevelsData::groupOfMan);
        f("saveProtactionTimer", &LevelsData::saveProtactionTimer);
        f("saveProtectionLives", &LevelsData::saveProtectionLives);
        f("securityZombieHealth", &LevelsData::securityZombieHealth);
        f("securityZombieDamage", &LevelsData::securityZombieDamage);
        f("movingMans", &LevelsData::movingMans);
        f("movingmanColor", &LevelsData::movingmanColor);
        f("maxActiove_AI_Count", &LevelsData::maxActiove_AI_Count);
        f("aiSpawningInterwal", &LevelsData::aiSpawningInterwal);
        f("AIHealth", &LevelsData::AIHealth);
        f("wantToShowPrePlayPanel", &LevelsData::wantToShowPrePlayPanel);
        f("_AITemplates", &LevelsData::_AITemplates);
        f("targetImg", &LevelsData::targetImg);
        f("RecommendedGunName", &LevelsData::RecommendedGunName);
        f("RecommendedGunImg", &LevelsData::RecommendedGunImg);
    }
};

// One gun; gun number n is also the n-th weapon under the player's camera.
struct gunInfo {
    std::string GunName;
    std::string gunImg;
    int physicsRange = 0;
    int Rayrange = 0;
    int damage = 0;
    int bullet = 0;
    int bulletClip = 0;
    int bulletMax = 0;
    int bulletClipMax = 0;
    std::vector<int> bulleteCount;
    std::vector<int> bulletPrice;

    // Same visitor pattern as LevelsData::fields; the two vectors are passed whole, like the plain
    // numbers.
    template <class F>
    static void fields(F& f) {
        f("GunName", &gunInfo::GunName);
        f("gunImg", &gunInfo::gunImg);
        f("physicsRange", &gunInfo::physicsRange);
        f("Rayrange", &gunInfo::Rayrange);
        f("damage", &gunInfo::damage);
        f("bullet", &gunInfo::bullet);
        f("bulletClip", &gunInfo::bulletClip);
        f("bulletMax", &gunInfo::bulletMax);
        f("bulletClipMax", &gunInfo::bulletClipMax);
        f("bulleteCount", &gunInfo::bulleteCount);
        f("bulletPrice", &gunInfo::bulletPrice);
    }
};

// Binds a gun picture slot of the gameplay screen to a weapon group.
struct GunSetManager {
    std::string gunImageName;
    std::string gunImages;  // path of the UI image showing the weapon
    std::string gunFrame;
    bool isSelected = false;
    std::string GroupName;

    template <class F>
    static void fields(F& f) {
        f("gunImageName", &GunSetManager::gunImageName);
        f("gunImages", &GunSetManager::gunImages);
        f("gunFrame", &GunSetManager::gunFrame);
        f("isSelected", &GunSetManager::isSelected);
        f("GroupName", &GunSetManager::GroupName);
    }
};
