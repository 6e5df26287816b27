/*
 * Maps level numbers to scene names and back, and starts levels. Both entry functions go through
 * selectLevel() first, so the controller already holds the right level when the scene loads.
 */
#include "game/levels/EnterLevel.h"

#include <charconv>

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"

namespace {
constexpr std::string_view kPrefix = "Level_";
}

std::string levelSceneName(int level) {
    return std::string(kPrefix) + std::to_string(level);
}

int levelOfScene(const std::string& scene) {
    // The length check also guarantees that *first below exists.
    if (scene.size() <= kPrefix.size() || scene.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
    const char* first = scene.data() + kPrefix.size();
    const char* last = scene.data() + scene.size();
    if (*first == '0') return 0;  // "Level_07" is not the name of level 7
    int n = 0;
    auto [end, ec] = std::from_chars(first, last, n);
    // Each test rejects one kind of name: a number too large for int sets ec, "Level_7a" stops
    // before last, and "Level_-3" parses but is not positive.
    return ec == std::errc() && end == last && n > 0 ? n : 0;
}

bool selectLevel(engine::World& world, int level) {
    GameController* gc = need<GameController>();
    if (!gc) return false;
    if (level < 1 || level > int(gc->levelsData.size())) {
        world.log().warning("[Levels] there is no level " + std::to_string(level));
        return false;
    }
    // Stored from 0: level 3 becomes index 2 in levelsData.
    gc->currentLevelNumber = level - 1;
    return true;
}

bool enterLevel(engine::World& world, int level) {
    if (!selectLevel(world, level)) return false;
    if (world.stepping()) {
        world.scenes().loadScene(levelSceneName(level));
        return true;
    }
    return world.scenes().loadSceneNow(levelSceneName(level));
}

std::shared_ptr<engine::AsyncOperation> enterLevelAsync(engine::World& world, int level) {
    if (!selectLevel(world, level)) return nullptr;
    return world.scenes().loadSceneAsync(levelSceneName(level));
}
