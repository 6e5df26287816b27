// The analytics manager and its stand-in: the debug log's bound, the duplicate
// manager, and a scripted run whose analytics.jsonl lines parse with the
// game's event and parameter names and values.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/analytics/Analytics.h"
#include "engine/analytics/AnalyticsNames.h"
#include "game/ads/WatchVideoTimer.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/core/Constants.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "tests/game/ads/AdsFixture.h"

using namespace test;
using json = nlohmann::json;

namespace {
// Parses the event file one line at a time. Parsing is told not to throw, so a broken line fails
// the test with its text while the remaining lines are still read. A missing file yields an empty
// list, which the check after the reset relies on.
std::vector<json> lines(Scenario& s) {
    std::vector<json> out;
    std::ifstream in(s.dataDir() + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        auto j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << line;
        out.push_back(j);
    }
    return out;
}
// Returns the first event whose name and first parameter name both match, or null. Parameters are
// stored as an array of [name, value] pairs, so [0][0] is the first name. The result points into
// the given vector, which must outlive it and stay unchanged.
const json* find(const std::vector<json>& all, const std::string& event, const std::string& firstParam) {
    for (auto& j : all)
        if (j["event"] == event && !j["params"].empty() && j["params"][0][0] == firstParam) return &j;
    return nullptr;
}
}  // namespace

TEST(Analytics, DebugLogDropsWholeLinesFromTheFront) {
    Scenario s;
    loadMap(s);
    auto* a = AnalyticsManager::_instance;
    ASSERT_NE(a, nullptr);
    a->logText.clear();
    std::string line(1000, 'x');
    for (int i = 0; i < 20; ++i) a->DebugLog(std::to_string(i) + line);
    EXPECT_LE(int(a->logText.size()), AnalyticsManager::kMaxLogSize);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(a->logText.rfind("4x", 0), 0u) << "the oldest whole lines went first";
    EXPECT_EQ(a->logText.back(), '\n');
    // The newline brings this to 16384 characters, and since only whole lines are dropped, the log
    // ends up empty.
    a->DebugLog(std::string(16383, 'y'));
    EXPECT_EQ(a->logText, "") << "one line over the bound leaves nothing";

    // A second manager from a later scene removes itself; events keep going through the first.
    ASSERT_TRUE(s.loadScene("LevelMap"));
    // The steps give the second manager time to remove itself before the managers are counted.
    s.step(2);
    EXPECT_EQ(AnalyticsManager::_instance, a);
    EXPECT_EQ(s.world().findObjectsOfType<AnalyticsManager>().size(), 1u);
    EXPECT_TRUE(a->initialized);
    auto* service = engine::analytics(s.world());
    EXPECT_EQ(service->userId(), "uber_user_510");
    EXPECT_EQ(service->userProperty(engine::AnalyticsNames::UserPropertySignUpMethod), "Google");
    EXPECT_EQ(service->minimumSessionMs(), 10000);
    EXPECT_EQ(service->sessionTimeoutMs(), 1800000);
}

TEST(Analytics, AScriptedRunLeavesLinesWithTheGamesNamesAndValues) {
    AdsWorld w;
    w.settle();
    // A coin video on the map.
    WatchVideoTimer* panel = w.panel("ShopDialog");
    panel->WatchVideo();
    w.s.seconds(5.3f);
    // Level 1 starts; a gun change; the win's level-up, from the result dialog.
    w.gc->currentLevelNumber = 0;
    // The level index is set before the load because the start event is written as the scene
    // starts. Index 0 appears in the event as level 1.
    ASSERT_TRUE(w.s.loadScene("Level_1"));
    w.s.step(2);
    auto* a = AnalyticsManager::_instance;
    ASSERT_NE(a, nullptr);
    a->AnalyticsChangeGun(1, "Rifle");
    a->AnalyticsLevelUp(0, 5, "Rifle", 27);
    a->AnalyticsUnlockGun("Shotgun", 150);

    auto all = lines(w.s);
    using N = engine::AnalyticsNames;
    // Coin videos, gun changes and unlocks share one event name, so the first parameter is what
    // tells them apart.
    const json* coin = find(all, N::ParameterItemName, "WatchVideo_ForCoin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ((*coin)["params"][0][1], 50);
    const json* start = find(all, N::EventLevelStart, "Level_Start");
    ASSERT_NE(start, nullptr);
    // Comparing the whole array pins the order of the parameters as well as their names and
    // values.
    EXPECT_EQ(
        (*start)["params"],
        json::parse(R"([["Level_Start",1],["Level_Target","AIShooting"],)"
                    R"(["Level_Gun",")" +
                    w.gc->gunInfo[size_t(w.s.settings().getInt(Keys::gunNumber))].GunName +
                    R"("],["Level_Target Count",)" + std::to_string(w.gc->levelsData[0].AITargets) + "]]"));
    // Equality holds although frames have run since the event, because the scenario's wall clock
    // moves only when it is advanced.
    EXPECT_EQ((*start)["t"], w.s.clock().unixNow());
    // The trailing space is part of the recorded name, and the match is exact.
    const json* change = find(all, N::ParameterItemName, "Change Gun ");
    ASSERT_NE(change, nullptr);
    EXPECT_EQ((*change)["params"][1], json::parse(R"(["Level Number ",1])"));
    const json* up = find(all, N::EventLevelUp, "Level_UP");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ((*up)["params"][0][1], 0) << "the completed level's 0-based index";
    const json* unlock = find(all, N::ParameterItemName, "Unlock Gun ");
    ASSERT_NE(unlock, nullptr);
    EXPECT_EQ((*unlock)["params"][1], json::parse(R"(["Coin Used For Unlock",150])"));
    // Nothing that names the device, the host or the user goes into the file.
    std::ifstream in(w.s.dataDir() + "/analytics.jsonl");
    // The raw text is searched rather than parsed fields, so the identifier would be found in any
    // name or value.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find(w.service->deviceUniqueIdentifier()), std::string::npos);

    a->ResetAnalyticsData();
    EXPECT_TRUE(lines(w.s).empty());
}

TEST(Analytics, FileTurnsOverAndAnUnopenableFileIsLoggedOnce) {
    Scenario s;
    auto* service = engine::analytics(s.world());
    std::string big(100000, 'z');
    // 45 events of a little over 100,000 characters come to about 4.5 million, enough to pass the
    // size at which the file is moved aside and a new one begun.
    for (int i = 0; i < 45; ++i) service->LogEvent("e", {{"p", big}});
    std::ifstream rotated(s.dataDir() + "/analytics.1.jsonl");
    EXPECT_TRUE(rotated.good()) << "the file turned over at its size";
    std::ifstream current(s.dataDir() + "/analytics.jsonl");
    std::string first;
    std::getline(current, first);
    // The new file must begin with a whole event; a line split across the two files would not
    // parse.
    EXPECT_FALSE(json::parse(first, nullptr, false).is_discarded());

    // Directories cannot be created under /proc, whatever rights the process has, so opening the
    // file is certain to fail.
    engine::AnalyticsService blocked("/proc/brimhollow-no-such-dir");
    blocked.attach(s.world());
    blocked.LogEvent("a");
    blocked.LogEvent("b");
    EXPECT_EQ(s.loggedCount("Analytics: cannot open"), 1);
    // Failing to write does not lose the events in memory: both are still listed, though the
    // failure was logged just once.
    EXPECT_EQ(blocked.lines().size(), 2u);
}
