/*
 * Checks how navmesh bake settings are read from JSON: absent values and rejected values both
 * leave the defaults standing, but a rejected one also adds a line to the problem list. parse()
 * turns text into a document and hands it to fromJson, and the tests then compare the result with
 * a default-constructed settings object.
 */
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/navigation/NavMeshSettings.h"

using engine::JsonValue;
using engine::NavMeshBuildSettings;

namespace {
NavMeshBuildSettings parse(const std::string& text, std::vector<std::string>& problems) {
    auto doc = JsonValue::parse(text);
    // On malformed text this records a failure without stopping, so the next line swaps in an
    // empty value instead of dereferencing an empty optional.
    EXPECT_TRUE(doc.has_value()) << text;
    return NavMeshBuildSettings::fromJson(doc ? *doc : JsonValue(), &problems);
}
}  // namespace

TEST(NavMeshBuildSettings, DefaultsWhenAbsent) {
    std::vector<std::string> problems;
    const auto s = NavMeshBuildSettings::fromJson(JsonValue(), &problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(s, NavMeshBuildSettings{});
    EXPECT_FLOAT_EQ(s.agentRadius, 0.4f);
    EXPECT_FLOAT_EQ(s.agentHeight, 1.8f);
    EXPECT_FLOAT_EQ(s.agentMaxClimb, 0.4f);
    EXPECT_FLOAT_EQ(s.agentMaxSlope, 45.f);
    EXPECT_FLOAT_EQ(s.cellSize, 0.2f);
    EXPECT_FLOAT_EQ(s.cellHeight, 0.1f);
    // The defaults must satisfy validate() themselves, since they are what a bad entry falls back
    // to.
    EXPECT_TRUE(s.validate().empty());
}

TEST(NavMeshBuildSettings, ReadsEveryKeyAndKeepsDefaultsForBadOnes) {
    std::vector<std::string> problems;
    auto s = parse(R"({"agentRadius": 0.6, "agentHeight": 2, "agentMaxClimb": 0.3, "agentMaxSlope": 30,
                       "cellSize": 0.15, "cellHeight": 0.05, "layerMask": 5})",
                   problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_FLOAT_EQ(s.agentRadius, 0.6f);
    EXPECT_FLOAT_EQ(s.agentHeight, 2.f);
    EXPECT_FLOAT_EQ(s.agentMaxClimb, 0.3f);
    EXPECT_FLOAT_EQ(s.agentMaxSlope, 30.f);
    EXPECT_FLOAT_EQ(s.cellSize, 0.15f);
    EXPECT_FLOAT_EQ(s.cellHeight, 0.05f);
    EXPECT_EQ(s.layerMask, 5u);

    struct Case {
        const char* json;
        const char* problem;
    };
    const Case bad[] = {
        {R"({"cellSize": 0})", "\"cellSize\" = 0.000000 is out of range"},
        {R"({"agentHeight": 0})", "\"agentHeight\""},
        {R"({"agentMaxSlope": 91})", "\"agentMaxSlope\""},
        {R"({"agentRadius": -1})", "\"agentRadius\""},
        {R"({"agentRadius": "big"})", "expects a number, got string"},
        {R"({"radius": 1})", "unknown key \"radius\""},
        {R"({"layerMask": -2})", "\"layerMask\" must be an integer"},
        {R"([1, 2])", "expected an object"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.json);
        // The list is shared by the cases, so without clearing it the count of exactly one problem
        // would fail from the second case on.
        problems.clear();
        s = parse(c.json, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
        EXPECT_EQ(s, NavMeshBuildSettings{});
    }
}
