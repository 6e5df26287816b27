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
