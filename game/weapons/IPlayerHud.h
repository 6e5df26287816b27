#pragma once
#include <string>

#include "engine/render/Image.h"

namespace Valtrik {

// What the player and the guns report to the head-up display. The HUD manager
// implements it; while a level has none, the reports go nowhere.
class IPlayerHud {
  public:
    virtual ~IPlayerHud() = default;
    virtual void WeaponProcessing(const std::string& name, const engine::ImagePtr& image) = 0;
    virtual void AmmoProcessing(int bulletCount, int clipCount) = 0;
    virtual void HealthProcessing(int health, int maxHealth) = 0;
};

}  // namespace Valtrik
