#pragma once
#include <string>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "tests/harness/Scenario.h"

namespace test {

// Clicks the button at a path from a found object ("MapScreen/Music/On").
inline bool click(Scenario& s, const std::string& object, const std::string& child = "") {
    auto* g = s.find(object);
    if (g && !child.empty()) g = g->findChild(child);
    auto* b = g ? g->getComponent<engine::Button>() : nullptr;
    if (!b) return false;
    b->click();
    return true;
}

inline std::string scene(Scenario& s) {
    return s.world().scenes().activeSceneName();
}

}  // namespace test
