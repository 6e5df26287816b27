// Every level's navmesh is baked ahead and matches its scene; a missing, stale or
// damaged file is baked at load and said.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "engine/navigation/NavigationService.h"
#include "tests/harness/Scenario.h"

namespace fs = std::filesystem;
using namespace test;

// The log line and the bake counter are checked separately: the first shows that the file was
// accepted, the second that no bake ran as well.
TEST(Navmesh, EveryLevelReadsItsBakedFileWithoutBaking) {
    for (int n = 1; n <= 15; ++n) {
        Scenario s;
        std::string name = "Level_" + std::to_string(n);
        ASSERT_TRUE(s.loadScene(name)) << name;
        EXPECT_TRUE(s.logged("Navmesh of \"" + name + "\" read from its baked file"))
            << name << ": run build/release/app/bake_navmeshes after changing the level";
        EXPECT_EQ(engine::navigation(s.world())->bakeCount(), 0) << name;
    }
}

namespace {
// The ground is 0.2 thick and centred at -0.1, so its top lies at height 0 and the two-unit wall
// stands on it. Moving wallX changes the geometry, which makes an older bake stale.
std::string yard(float wallX) {
    return R"({"name": "Yard", "objects": [
      {"name": "Ground", "components": [{"component": "BoxCollider", "size": [30, 0.2, 30], "center": [0, -0.1, 0]}]},
      {"name": "Wall", "position": [)" +
           std::to_string(wallX) +
           R"(, 1, 0], "components": [{"component": "BoxCollider", "size": [1, 2, 10]}]}]})";
}
}  // namespace

TEST(Navmesh, MissingStaleAndDamagedFilesAreBakedAtLoadAndSaid) {
    char tmpl[] = "/tmp/brim-navcontent-XXXXXX";
    // mkdtemp replaces the X characters in place, so tmpl must be a writable array.
    fs::path dir = mkdtemp(tmpl);
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "navmesh");
    // The temporary stream closes at the end of the statement, so the scene is fully on disk
    // before it is loaded.
    auto writeScene = [&](float wallX) { std::ofstream(dir / "scenes" / "Yard.json") << yard(wallX); };
    setenv("BRIMHOLLOW_CONTENT", dir.c_str(), 1);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        const char* said;
        int bakes;
    };
    const std::string nav = (dir / "navmesh" / "Yard.nav").string();
    // The order matters, as each case starts from the file the previous one saved. "missing" saves
    // a bake for the wall at 3, which "fresh" reads; "stale" moves the wall to -4 and saves again;
    // "damaged" overwrites that file.
    std::vector<Case> cases = {
        {"missing", [&] { writeScene(3); }, "has no baked file; baking it now", 1},
        {"fresh", [] {}, "read from its baked file", 0},
        {"stale", [&] { writeScene(-4); }, "has a stale baked file", 1},
        {"damaged", [&] { std::ofstream(nav, std::ios::trunc) << "BRNAVMSH garbage"; },
         "has a damaged baked file", 1},
    };
    for (auto& c : cases) {
        c.prepare();
        Scenario s;
        ASSERT_TRUE(s.loadScene("Yard")) << c.what;
        EXPECT_TRUE(s.logged(std::string("Navmesh of \"Yard\" ") + c.said)) << c.what;
        auto* service = engine::navigation(s.world());
        EXPECT_EQ(service->bakeCount(), c.bakes) << c.what;
        EXPECT_TRUE(service->hasNavMesh()) << c.what;
        ASSERT_TRUE(service->saveBakedNavMesh(nav)) << c.what;  // as the tool does
    }
    // The variable belongs to the whole process, so it is cleared before later tests load their
    // content.
    unsetenv("BRIMHOLLOW_CONTENT");
    fs::remove_all(dir);
}
