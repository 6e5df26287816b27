/*
 * Sends game events to the analytics service and keeps a bounded text log of them. awake() settles
 * which manager stays, then asks the service to check its dependencies; only an Available answer
 * leads to InitializeAnalytics(). The event methods each build a log line for DebugLog(), then
 * pass a name and parameters to send(). The service is looked up from the world at each use and
 * may be null, in which case nothing is sent but the log still works.
 */
#include "game/analytics/AnalyticsManager.h"

#include "engine/World.h"
#include "engine/analytics/AnalyticsNames.h"

using A = engine::AnalyticsNames;

AnalyticsManager* AnalyticsManager::_instance = nullptr;

namespace {
// The constant exists for its side effect: initializing it registers the hook during static
// initialization. The hook clears the static pointer, which would otherwise outlive a world reset
// and make awake() treat the next manager as a duplicate.
const bool kResetHook = [] {
    engine::World::addResetHook([] { AnalyticsManager::_instance = nullptr; });
    return true;
}();

// Widens the count to int64_t so the parameter holds an integer; AnalyticsProgress() passes a
// double instead.
engine::AnalyticsParameter num(const char* name, int value) {
    return {name, int64_t(value)};
}
engine::AnalyticsParameter text(const char* name, const std::string& value) {
    return {name, value};
}
}  // namespace

void AnalyticsManager::awake() {
    // True only when another manager already holds the pointer; null, or this same object, counts
    // as the first.
    bool duplicate = _instance && _instance != this;
    if (!duplicate) {
        _instance = this;
        world().dontDestroyOnLoad(gameObject());
    } else {
        world().destroy(gameObject());
        return;  // a duplicate leaves the service to the first manager
    }
    auto* service = engine::analytics(world());
    // With no service the manager still stays as the instance, and dependencyStatus keeps its
    // UnavailableOther default.
    if (!service) return;
    // The answer comes on a later frame; a destroyed manager must not hear it.
    engine::Ref<AnalyticsManager> self(this);
    service->CheckAndFixDependenciesAsync([self](engine::DependencyStatus status) {
        AnalyticsManager* m = self.get();
        if (!m) return;
        // The status is stored before the branch, so it is already current when
        // InitializeAnalytics() runs. On any other status initialized stays false and the reason
        // goes to the log.
        m->dependencyStatus = status;
        if (status == engine::DependencyStatus::Available)
            m->InitializeAnalytics();
        else
            m->DebugLog(std::string("Could not resolve all Firebase dependencies: ") +
                        engine::dependencyStatusName(status));
    });
}

void AnalyticsManager::onDestroy() {
    // A duplicate being destroyed must not clear the pointer, which still names the first manager.
    if (_instance == this) _instance = nullptr;
}

void AnalyticsManager::InitializeAnalytics() {
    // Looked up again because this runs from the dependency callback, after awake() has returned.
    // A null service leaves initialized false.
    auto* service = engine::analytics(world());
    if (!service) return;
    DebugLog("Enabling data collection.");
    service->SetAnalyticsCollectionEnabled(true);
    DebugLog("Set user properties.");
    service->SetUserProperty(A::UserPropertySignUpMethod, "Google");
    service->SetUserId("uber_user_510");
    service->SetMinimumSessionDuration(10000);
    // The value is in milliseconds: 30 * 60 * 1000 = 1800000, or 30 minutes.
    service->SetSessionTimeoutDuration(30 * 60 * 1000);
    initialized = true;
}

void AnalyticsManager::send(const std::string& event, const std::vector<engine::AnalyticsParameter>& params) {
    // Without a service the event is dropped, not queued for later; the caller has already logged
    // its line.
    if (auto* service = engine::analytics(world())) service->LogEvent(event, params);
}

// The world log gets each message whole; logText is the copy that is kept within kMaxLogSize,
// counted in bytes with the newlines.
void AnalyticsManager::DebugLog(const std::string& s) {
    world().log().info(s);
    logText += s;
    logText += "\n";
    // Whole old lines leave from the front; a single line over the bound leaves nothing.
    while (int(logText.size()) > kMaxLogSize) {
        size_t nl = logText.find('\n');
        // Without this exit the loop would never end: npos + 1 wraps to 0, so the erase below
        // would remove nothing. Text added here always ends in a newline, so this matters only if
        // the public logText was filled some other way.
        if (nl == std::string::npos) {
            logText.clear();
            break;
        }
        // The + 1 takes the newline too. For example, 16380 bytes plus the 23 of "Logging a login
        // event." and its newline make 16403; dropping a 30-byte first line leaves 16373, within
        // 16382, and the loop stops.
        logText.erase(0, nl + 1);
    }
}

void AnalyticsManager::AnalyticsLevelStart(int levelNum, const std::string& targetname,
                                           const std::string& gunName, int targetCount) {
    DebugLog("Logging a level Satrt event. : Level : " + std::to_string(levelNum) + "  TargetName : " +
             targetname + "  Gun Nale : " + gunName + " Target Count : " + std::to_string(targetCount));
    send(A::EventLevelStart, {num("Level_Start", levelNum), text("Level_Target", targetname),
                              text("Level_Gun", gunName), num("Level_Target Count", targetCount)});
}

void AnalyticsManager::AnalyticsLevelUp(int levelNum, int score, const std::string& gunName,
                                        int remainBullets) {
    DebugLog("Logging a level up event. Level : " + std::to_string(levelNum) + "  Killed Zombie : " +
             std::to_string(score) + " GUN : " + gunName + "  Rem Bullet : " + std::to_string(remainBullets));
    // The score goes out as "Killed Zombie", the same key AnalyticsLevel_Failed() uses, so a
    // rename has to cover both.
    send(A::EventLevelUp, {num("Level_UP", levelNum), num("Killed Zombie", score), text("Gun NAme", gunName),
                           num("Remain Bullets", remainBullets)});
}

void AnalyticsManager::AnalyticsLevel_Failed(int levelNum, int score, const std::string& targetType) {
    DebugLog("Logging a level Failed event. Leve : " + std::to_string(levelNum) +
             " Killed Count : " + std::to_string(score) + " targetType : " + targetType);
    // A failure is sent as the level end event; the "LevelFailed" parameter marks it as a loss and
    // carries the level number.
    send(A::EventLevelEnd,
         {num("LevelFailed", levelNum), num("Killed Zombie", score), text("TargetName", targetType)});
}

void AnalyticsManager::AnalyticsUnlockGun(const std::string& gunName, int gunCoinPrice) {
    DebugLog("Logging a Unlock Gun : " + gunName + "  Gun Price : " + std::to_string(gunCoinPrice));
    send(A::ParameterItemName, {text("Unlock Gun ", gunName), num("Coin Used For Unlock", gunCoinPrice)});
}

void AnalyticsManager::AnalyticsChangeGun(int levelnum, const std::string& gunName) {
    DebugLog("Logging a Change Gun : " + gunName + "  LevelNumber : " + std::to_string(levelnum));
    send(A::ParameterItemName, {text("Change Gun ", gunName), num("Level Number ", levelnum)});
}

void AnalyticsManager::AnalyticsOnWatchVideoForBullet(int levelNum, int bullets) {
    DebugLog("Logging a Watch Video For bullets : " + std::to_string(levelNum) +
             " Bullet : " + std::to_string(bullets));
    send(A::ParameterItemName, {num("WatchVideo_ForBullete", levelNum), num("Bullets", bullets)});
}

void AnalyticsManager::AnalyticsOnWatchVideoForCoin(int coin) {
    DebugLog("Logging a watch video for coin : " + std::to_string(coin));
    send(A::ParameterItemName, {num("WatchVideo_ForCoin", coin)});
}

void AnalyticsManager::AnalyticsPurchaseBuletsFromCoin(int coin, int bullets) {
    DebugLog("Logging a Purchase Coin: " + std::to_string(coin) + " Bullets : " + std::to_string(bullets));
    send(A::ParameterItemName, {num("Coin", coin), num("Bullet", bullets)});
}

void AnalyticsManager::AnalyticsLogin() {
    DebugLog("Logging a login event.");
    send(A::EventLogin, {});
}

void AnalyticsManager::AnalyticsProgress() {
    DebugLog("Logging a progress event.");
    send("progress", {{"percent", 0.4}});
}

void AnalyticsManager::AnalyticsScore() {
    DebugLog("Logging a post-score event.");
    send(A::EventPostScore, {num(A::ParameterScore, 42)});
}

void AnalyticsManager::AnalyticsGroupJoin() {
    DebugLog("Logging a group join event.");
    send(A::EventJoinGroup, {text(A::ParameterGroupId, "spoon_welders")});
}

void AnalyticsManager::ResetAnalyticsData() {
    DebugLog("Reset analytics data.");
    // Calls the service directly, since send() only logs events, and so needs its own null check.
    if (auto* service = engine::analytics(world())) service->ResetAnalyticsData();
}

void AnalyticsManager::DisplayAnalyticsInstanceId() {
    auto* service = engine::analytics(world());
    // Returns without a log line, as there is no request to report on.
    if (!service) return;
    // The callback may run after this manager is gone, so it holds a Ref and checks it instead of
    // capturing this.
    engine::Ref<AnalyticsManager> self(this);
    service->GetAnalyticsInstanceIdAsync(
        [self](bool cancelled, const std::string& error, const std::string& id) {
            AnalyticsManager* m = self.get();
            if (!m) return;
            // Cancellation is tested first, then the error text; the id is logged only when
            // neither applies.
            if (cancelled)
                m->DebugLog("App instance ID fetch was canceled.");
            else if (!error.empty())
                m->DebugLog("Encounted an error fetching app instance ID " + error);
            else
                m->DebugLog("App instance ID: " + id);
        });
}
