#pragma once
// Shared set-up for game scenarios: the map scene (game controller and records),
// then a level scene, as the game itself goes.
#include "engine/net/Web.h"
#include "game/core/GameController.h"
#include "game/core/Prefs.h"
#include "game/levels/EnterLevel.h"
#include "tests/harness/Scenario.h"

namespace test {

inline GameController* loadMap(Scenario& s) {
    EXPECT_TRUE(s.loadScene("LevelMap"));
    s.step();
    return GameController::_instance;
}

// Map, then level n (1-based), as a tap on the map and the loading bar would.
inline GameController* enterLevel(Scenario& s, int n) {
    GameController* gc = loadMap(s);
    if (!gc) return nullptr;
    EXPECT_TRUE(::enterLevel(s.world(), n));
    s.step();
    return gc;
}

inline engine::NullWeb& nullWeb(Scenario& s) {
    return *static_cast<engine::NullWeb*>(engine::web(s.world()));
}

}  // namespace test
