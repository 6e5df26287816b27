#pragma once
#include <cstdint>
#include <string>

#include "engine/analytics/Analytics.h"
#include "engine/scene/Component.h"

// The only component that talks to the analytics service: one operation per
// game event, each writing a readable line to the debug log first. The first
// manager lives for the whole run; a later copy removes itself.
class AnalyticsManager : public engine::Component {
  public:
    static AnalyticsManager* _instance;
    std::string logText;
    static constexpr int kMaxLogSize = 16382;
    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
    bool initialized = false;

    void awake() override;
    void onDestroy() override;

    void AnalyticsLevelStart(int levelNum, const std::string& targetname, const std::string& gunName,
                             int targetCount);
    void AnalyticsLevelUp(int levelNum, int score, const std::string& gunName, int remainBullets);
    void AnalyticsLevel_Failed(int levelNum, int score, const std::string& targetType);
    void AnalyticsUnlockGun(const std::string& gunName, int gunCoinPrice);
    void AnalyticsChangeGun(int levelnum, const std::string& gunName);
    void AnalyticsOnWatchVideoForBullet(int levelNum, int bullets);
    void AnalyticsOnWatchVideoForCoin(int coin);
    void AnalyticsPurchaseBuletsFromCoin(int coin, int bullets);

    void AnalyticsLogin();
    void AnalyticsProgress();
    void AnalyticsScore();
    void AnalyticsGroupJoin();
    void ResetAnalyticsData();
    void DisplayAnalyticsInstanceId();

    void DebugLog(const std::string& s);

  private:
    void InitializeAnalytics();
    void send(const std::string& event, const std::vector<engine::AnalyticsParameter>& params);
};
