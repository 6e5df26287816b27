/*
 * Turns game events into JSON lines and passes each to the in-memory list, the bounded collector
 * queue and the append-only file. LogEvent builds a line, write hands it out, and openFile opens
 * the file when the first line needs it. The asynchronous calls only push closures onto answers_;
 * frameUpdate runs those first and then posts at most one queued line. world_ is null until
 * attach, so code needing the clock, the log or the web tests it first.
 */
#include "engine/analytics/Analytics.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/World.h"
#include "engine/net/Web.h"

namespace engine {

const char* dependencyStatusName(DependencyStatus s) {
    switch (s) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

// The cast is unchecked: it relies on this slot holding an AnalyticsService, or null.
AnalyticsService* analytics(World& world) {
    return static_cast<AnalyticsService*>(world.service(ServiceId::Analytics));
}

AnalyticsService::AnalyticsService(std::string dataDir, std::string collectorUrl)
    : dir_(std::move(dataDir)), collector_(std::move(collectorUrl)) {
    // An empty path_ is what switches file output off in the other methods.
    if (!dir_.empty()) path_ = dir_ + "/analytics.jsonl";
}

// Does nothing while the file is open, so write calls it for each line. A failed open is tried
// again on the next line but logged once.
void AnalyticsService::openFile() {
    if (path_.empty() || out_.is_open()) return;
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    out_.open(path_, std::ios::app | std::ios::binary);
    if (!out_) {
        if (!openFailedLogged_ && world_) world_->log().warning("Analytics: cannot open " + path_);
        openFailedLogged_ = true;
        return;
    }
    // Appending continues an earlier run's file, so the rotation count starts at its present size.
    bytes_ = std::filesystem::file_size(path_, ec);
    if (ec) bytes_ = 0;
}

void AnalyticsService::write(const std::string& line) {
    lines_.push_back(line);
    if (!collector_.empty()) {
        if (queue_.size() >= kCollectorQueue) queue_.pop_front();  // the oldest go first
        queue_.push_back(line);
    }
    if (path_.empty()) return;
    openFile();
    if (!out_.is_open()) return;
    // The 1 is the newline. With 4194300 bytes on file, a 10-byte line would reach 4194311, above
    // 4194304, so the file turns over first. An empty file never does, however long the line.
    if (bytes_ + line.size() + 1 > kRotateBytes && bytes_ > 0) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(path_, dir_ + "/analytics.1.jsonl", ec);
        openFile();
        if (!out_.is_open()) return;
    }
    // One write of the whole line, then a flush: a crash leaves whole lines only.
    std::string whole = line + "\n";
    out_.write(whole.data(), std::streamsize(whole.size()));
    out_.flush();
    bytes_ += whole.size();
}

void AnalyticsService::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& params) {
    if (!collecting_) return;
    nlohmann::ordered_json j;
    j["t"] = world_ ? world_->clock().unixNow() : 0;
    j["event"] = name;
    auto arr = nlohmann::ordered_json::array();
    for (auto& p : params) {
        // The variant's kind survives into the JSON: an int64 1 is written as 1, a double 1 as
        // 1.0.
        nlohmann::ordered_json v;
        if (auto* i = std::get_if<int64_t>(&p.value))
            v = *i;
        else if (auto* d = std::get_if<double>(&p.value))
            v = *d;
        else
            v = std::get<std::string>(p.value);
        arr.push_back(nlohmann::ordered_json::array({p.name, v}));
    }
    j["params"] = arr;
    // Invalid UTF-8 in a text becomes U+FFFD instead of an exception.
    write(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void AnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    for (auto& [k, v] : properties_)
        if (k == name) {
            v = value;
            return;
        }
    properties_.emplace_back(name, value);
}

std::string AnalyticsService::userProperty(const std::string& name) const {
    for (auto& [k, v] : properties_)
        if (k == name) return v;
    return {};
}

// Leaves out_ closed; the next write reopens the emptied file through openFile.
void AnalyticsService::ResetAnalyticsData() {
    lines_.clear();
    queue_.clear();
    instanceId_.clear();
    if (path_.empty()) return;
    out_.close();
    std::error_code ec;
    std::filesystem::remove(dir_ + "/analytics.1.jsonl", ec);
    std::ofstream(path_, std::ios::trunc);
    bytes_ = 0;
}

void AnalyticsService::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // status_ is read when the answer runs, so a change made before the next frame still counts.
    answers_.push_back([this, done = std::move(done)] {
        if (done) done(status_);
    });
}

void AnalyticsService::GetAnalyticsInstanceIdAsync(
    std::function<void(bool, const std::string&, const std::string&)> done) {
    answers_.push_back([this, done = std::move(done)] {
        if (instanceId_.empty()) {
            // A random id of this run's analytics data; a reset makes a new one.
            std::random_device rd;
            std::mt19937_64 g((uint64_t(rd()) << 32) ^ rd());
            static const char* digits = "0123456789abcdef";
            for (int i = 0; i < 32; ++i) instanceId_ += digits[g() & 15];
        }
        if (done) done(false, "", instanceId_);
    });
}

void AnalyticsService::frameUpdate(float) {
    // Moved out first: a callback may ask for another answer, which then waits for the next frame
    // instead of changing the list being walked.
    auto answers = std::move(answers_);
    answers_.clear();
    for (auto& a : answers) a();
    if (collector_.empty() || posting_ || queue_.empty() || !world_) return;
    auto* w = web(*world_);
    if (!w || !w->reachable()) return;
    WebRequest req;
    req.url = collector_;
    req.method = "POST";
    req.body = queue_.front();
    req.headers["Content-Type"] = "application/json";
    queue_.pop_front();
    // Set before the request, so a callback that ran at once would still leave it false.
    posting_ = true;
    // A failed post is dropped: analytics never holds the game up or grows without bound.
    w->request(std::move(req), nullptr, [this](const WebResponse&) { posting_ = false; });
}

}  // namespace engine
