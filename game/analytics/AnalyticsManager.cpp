#include "game/analytics/AnalyticsManager.h"

#include "engine/World.h"

AnalyticsManager* AnalyticsManager::_instance = nullptr;

void AnalyticsManager::awake() {
    if (!_instance) {
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    } else {
        world().destroy(gameObject());
    }
}

void AnalyticsManager::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void AnalyticsManager::DebugLog(const std::string& s) {
    world().log().info(s);
    logText += s + "\n";
    if (int(logText.size()) > kMaxLogSize) logText.erase(0, logText.size() - size_t(kMaxLogSize));
}

void AnalyticsManager::AnalyticsLevelStart(int levelNum, const std::string& targetname,
                                           const std::string& gunName, int targetCount) {
    DebugLog("Logging a level Satrt event. : Level : " + std::to_string(levelNum) + "  TargetName : " +
             targetname + "  Gun Nale : " + gunName + " Target Count : " + std::to_string(targetCount));
}

void AnalyticsManager::AnalyticsChangeGun(int levelnum, const std::string& gunName) {
    DebugLog("Logging a Change Gun : " + gunName + "  LevelNumber : " + std::to_string(levelnum));
}

void AnalyticsManager::AnalyticsLevelUp(int levelNum, int score, const std::string& gunName,
                                        int remainBullets) {
    DebugLog("Logging a level up event. Level : " + std::to_string(levelNum) + "  Killed Zombie : " +
             std::to_string(score) + " GUN : " + gunName + "  Rem Bullet : " + std::to_string(remainBullets));
}

void AnalyticsManager::AnalyticsLevel_Failed(int levelNum, int score, const std::string& targetType) {
    DebugLog("Logging a level Failed event. Leve : " + std::to_string(levelNum) +
             " Killed Count : " + std::to_string(score) + " targetType : " + targetType);
}

void AnalyticsManager::AnalyticsUnlockGun(const std::string& gunName, int gunCoinPrice) {
    DebugLog("Logging a Unlock Gun : " + gunName + "  Gun Price : " + std::to_string(gunCoinPrice));
}

void AnalyticsManager::AnalyticsPurchaseBuletsFromCoin(int coin, int bullets) {
    DebugLog("Logging a Purchase Coin: " + std::to_string(coin) + " Bullets : " + std::to_string(bullets));
}
