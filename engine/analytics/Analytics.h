#pragma once
// The analytics stand-in: one JSON line per event appended to analytics.jsonl
// in the data directory ({"t": unix time, "event": name, "params": [[name,
// value], ...]} with the parameters in the order given and their kinds kept),
// each line written whole and flushed. The file turns over to analytics.1.jsonl
// at kRotateBytes. A collector address, when configured, also receives each
// line by POST: a bounded queue, one post at a time, failures dropped. No
// device or user identifier beyond the user id the game sets is ever written.
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/Service.h"

namespace engine {

struct AnalyticsParameter {
    std::string name;
    std::variant<int64_t, double, std::string> value;
};

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
const char* dependencyStatusName(DependencyStatus s);

class AnalyticsService : public Service {
  public:
    static constexpr uint64_t kRotateBytes = 4u << 20;
    static constexpr size_t kCollectorQueue = 256;

    // dataDir empty: nothing is written (events are still counted and kept in memory).
    explicit AnalyticsService(std::string dataDir, std::string collectorUrl = {});
    const char* name() const override { return "analytics stand-in"; }
    void attach(World& world) override { world_ = &world; }
    void frameUpdate(float) override;

    // SDK surface. Answers of the asynchronous calls arrive on the next frame.
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    void SetAnalyticsCollectionEnabled(bool on) { collecting_ = on; }
    void SetUserProperty(const std::string& name, const std::string& value);
    void SetUserId(const std::string& id) { userId_ = id; }
    void SetMinimumSessionDuration(int64_t ms) { minSessionMs_ = ms; }
    void SetSessionTimeoutDuration(int64_t ms) { sessionTimeoutMs_ = ms; }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params = {});
    void ResetAnalyticsData();
    // completed with the id, or failed with an error text.
    void GetAnalyticsInstanceIdAsync(
        std::function<void(bool cancelled, const std::string& error, const std::string& id)> done);

    // Stand-in state, for tests and tools.
    const std::string& filePath() const { return path_; }
    const std::vector<std::string>& lines() const { return lines_; }  // this run's lines
    bool collectionEnabled() const { return collecting_; }
    const std::string& userId() const { return userId_; }
    int64_t minimumSessionMs() const { return minSessionMs_; }
    int64_t sessionTimeoutMs() const { return sessionTimeoutMs_; }
    std::string userProperty(const std::string& name) const;
    size_t collectorQueued() const { return queue_.size(); }
    void setDependencyStatus(DependencyStatus s) { status_ = s; }

  private:
    void write(const std::string& line);
    void openFile();

    World* world_ = nullptr;
    std::string dir_, path_, collector_;
    std::ofstream out_;
    bool openFailedLogged_ = false;
    uint64_t bytes_ = 0;
    bool collecting_ = true;
    std::string userId_;
    int64_t minSessionMs_ = 10000, sessionTimeoutMs_ = 1800000;
    std::vector<std::pair<std::string, std::string>> properties_;
    std::vector<std::string> lines_;
    std::deque<std::string> queue_;
    bool posting_ = false;
    DependencyStatus status_ = DependencyStatus::Available;
    std::vector<std::function<void()>> answers_;
    std::string instanceId_;
};

AnalyticsService* analytics(World& world);

}  // namespace engine
