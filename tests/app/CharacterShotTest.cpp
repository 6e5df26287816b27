// The five enemy characters side by side, as a player meets them at dusk: the
// three zombie kinds, the soldier and, behind, the giant guard. The picture must
// match its committed reference within a tolerance (BRIM_UPDATE_REFERENCES=1
// writes a new one after a deliberate change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Runtime.h"
#include "backends/sdl/SdlPlatform.h"
#include "backends/stb/StbBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Images.h"

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

engine::ImagePtr readPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty()) return nullptr;
    std::string error;
    return backends::makeStbImageCodec()->decode(bytes.data(), bytes.size(), &error);
}

const char* kLineup = R"({"name": "Lineup",
  "settings": {"render": {"fogColor": [0.60, 0.50, 0.52, 1], "skyColor": [0.17, 0.19, 0.36, 1],
                          "sunColor": [1.0, 0.74, 0.52, 1], "fogStart": 25, "fogEnd": 95}},
  "objects": [
    {"name": "Ground", "components": [
        {"component": "MeshRenderer", "mesh": {"shape": "plane", "size": [60, 60], "subdivisions": 4},
         "material": "Dirt"},
        {"component": "BoxCollider", "size": [60, 0.2, 60], "center": [0, -0.1, 0]}]},
    {"name": "Sun", "rotation": [40, 25, 0], "components": [
        {"component": "Light", "type": "Directional", "color": [1.0, 0.78, 0.6, 1], "intensity": 1.15}]},
    {"name": "Camera", "position": [0, 1.55, -4.6], "rotation": [4, 0, 0], "components": [
        {"component": "Camera", "fieldOfView": 60, "nearClip": 0.05, "farClip": 120}]},
    {"name": "Zombie1", "template": "Enemies/Zombie1", "position": [-2.1, 0, 0], "rotation": [0, 180, 0]},
    {"name": "Zombie2", "template": "Enemies/Zombie2", "position": [-0.7, 0, 0], "rotation": [0, 180, 0]},
    {"name": "Zombie3", "template": "Enemies/Zombie3", "position": [0.7, 0, 0], "rotation": [0, 180, 0]},
    {"name": "Soldier", "template": "Enemies/Soldier", "position": [2.1, 0, 0], "rotation": [0, 180, 0]},
    {"name": "Guard", "template": "Enemies/GuardZombie", "position": [0, 0, 9], "rotation": [0, 180, 0]}
  ]})";

}  // namespace

TEST(Screenshot, EnemyCharacters) {
    runtime::Options o;
    o.headless = false;
    o.hiddenWindow = true;
    o.settings = std::make_unique<engine::MemorySettingsStore>();
    o.clock = std::make_unique<engine::ManualClock>();
    o.seed = 3;
    auto world = runtime::createWorld(std::move(o));
    ASSERT_NE(engine::renderer(*world), nullptr);
    ASSERT_TRUE(world->scenes().loadSceneFromText("Lineup", kLineup));
    auto out = (std::filesystem::temp_directory_path() / "brim-EnemyCharacters.png").string();
    // Long enough for the grow-in of every character.
    ASSERT_TRUE(backends::renderScreenshot(*world, 90, out)) << "no GL context";
    auto shot = readPng(out);
    ASSERT_NE(shot, nullptr);
    std::string ref = std::string(BRIM_TEST_DATA_DIR) + "/reference/EnemyCharacters.png";
    if (const char* u = std::getenv("BRIM_UPDATE_REFERENCES"); u && std::string(u) == "1") {
        std::filesystem::copy_file(out, ref, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "reference written: " << ref;
    }
    auto expected = readPng(ref);
    ASSERT_NE(expected, nullptr) << "missing reference " << ref;
    ASSERT_EQ(expected->width, shot->width);
    ASSERT_EQ(expected->height, shot->height);
    size_t n = size_t(shot->width) * size_t(shot->height), far = 0;
    double total = 0;
    for (size_t i = 0; i < n; ++i) {
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(shot->pixels[i * 4 + c]) - int(expected->pixels[i * 4 + c]));
            total += d;
            worst = std::max(worst, d);
        }
        far += worst > 40;
    }
    EXPECT_LT(total / double(n * 3), 3.0);
    EXPECT_LT(double(far) / double(n), 0.01);
}
