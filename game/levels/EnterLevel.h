#pragma once
// The one way into a level: the level list's tap, the command line, tests, the
// bot and benchmarks all come through here, so a level always starts the same.
namespace engine {
class World;
}

// Level n (1-based): the game controller (from the map scene) learns the level,
// whose record the level scene reads as it starts, then "Level_n" loads, at the
// end of the frame when called from inside one (a tap), otherwise at once
// (start-up, tests). False, with a warning, without a game controller, for a
// level that does not exist or a scene that fails to load.
bool enterLevel(engine::World& world, int level);
