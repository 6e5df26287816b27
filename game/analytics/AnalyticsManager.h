#pragma once
#include <string>

#include "engine/scene/Component.h"

// The only component that talks to the analytics service: one operation per
// game event, each writing a readable line to the debug log first.
class AnalyticsManager : public engine::Component {
  public:
    static AnalyticsManager* _instance;
    std::string logText;
    static constexpr int kMaxLogSize = 16382;
    bool initialized = false;

    void awake() override;
    void onDestroy() override;

    void AnalyticsLevelStart(int levelNum, const std::string& targetname, const std::string& gunName,
                             int targetCount);
    void AnalyticsChangeGun(int levelnum, const std::string& gunName);
    void AnalyticsLevelUp(int levelNum, int score, const std::string& gunName, int remainBullets);
    void AnalyticsLevel_Failed(int levelNum, int score, const std::string& targetType);
    void AnalyticsUnlockGun(const std::string& gunName, int gunCoinPrice);
    void AnalyticsPurchaseBuletsFromCoin(int coin, int bullets);
    void DebugLog(const std::string& s);
};
