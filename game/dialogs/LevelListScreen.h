#pragma once
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"

// The level map until the map widget arrives: one button per level with its
// caption and stars, locked until the level before it has stars. A tap (ignored
// while a dialog is up) starts the level.
class LevelListScreen : public engine::Component {
  public:
    void start() override;
    const std::vector<engine::Button*>& buttons() const { return buttons_; }
    static bool isUnlocked(int levelNumber);
    void onLevelTapped(int levelIndex);

  private:
    std::vector<engine::Button*> buttons_;
};
