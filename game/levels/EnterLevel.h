#pragma once
// The one way into a level: the map's pick and its loading bar, the command
// line, tests, the bot and benchmarks all come through here, so a level always
// starts the same: the game controller (from the map scene) learns the level,
// whose record the briefing and the level scene read, and "Level_n" loads.
#include <memory>
#include <string>

namespace engine {
class World;
struct AsyncOperation;
}  // namespace engine

// "Level_n" for level n (1-based).
std::string levelSceneName(int level);
// The level a scene name stands for ("Level_7" is 7); 0 for any other scene.
int levelOfScene(const std::string& scene);

// Level n (1-based) becomes the game controller's current level, without loading
// anything yet (the map picks it, then the briefing shows its record). False, with
// a warning, without a game controller or for a level that does not exist.
bool selectLevel(engine::World& world, int level);

// selectLevel, then "Level_n" loads: at the end of the frame when called from
// inside one (a tap), otherwise at once (start-up, tests). False when refused or
// when the scene fails to load.
bool enterLevel(engine::World& world, int level);

// selectLevel, then "Level_n" loads in the background with its progress (the
// loading bar); the engine switches to it when done. Null when refused.
std::shared_ptr<engine::AsyncOperation> enterLevelAsync(engine::World& world, int level);
