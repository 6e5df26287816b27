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
#include "tests/app/ShotUtil.h"

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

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
    auto world = shots::shotWorld();
    ASSERT_NE(engine::renderer(*world), nullptr);
    ASSERT_TRUE(world->scenes().loadSceneFromText("Lineup", kLineup));
    auto out = (std::filesystem::temp_directory_path() / "brim-EnemyCharacters.png").string();
    // Long enough for the grow-in of every character.
    ASSERT_TRUE(backends::renderScreenshot(*world, 90, out)) << "no GL context";
    shots::expectLikeReference(out, "EnemyCharacters");
}
