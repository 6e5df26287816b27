#include "game/levels/EnterLevel.h"

#include <string>

#include "engine/World.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameController.h"
#include "game/core/Managers.h"

bool enterLevel(engine::World& world, int level) {
    GameController* gc = need<GameController>();
    if (!gc) return false;
    if (level < 1 || level > int(gc->levelsData.size())) {
        world.log().warning("[Levels] there is no level " + std::to_string(level));
        return false;
    }
    gc->currentLevelNumber = level - 1;
    const std::string scene = "Level_" + std::to_string(level);
    if (world.stepping()) {
        world.scenes().loadScene(scene);
        return true;
    }
    return world.scenes().loadSceneNow(scene);
}
