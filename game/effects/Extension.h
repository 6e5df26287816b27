#pragma once
#include <string>

#include "engine/core/Math.h"

namespace Valtrik::Utility {

// Small helpers shared by spawners, the HUD and the desktop controls.
class Extension {
  public:
    // A uniformly random point of the disc of radius around center, at its height.
    static engine::Vec3 RandomPositionInCircle(const engine::Vec3& center, float radius);
    // x within weight / 2 and z within lenght / 2 of center, at its height.
    static engine::Vec3 RandomPositionInRectangle(const engine::Vec3& center, float lenght, float weight);
    // "AssaultRifle" -> "Assault Rifle": a space before each capital not already after one.
    static std::string AddSpaces(const std::string& text);
    // value as a percentage of maxValue (0 for a maxValue of 0).
    static float GetPersent(float value, float maxValue);
    // The first key, in the engine's key order, that went down this frame; 0 for none.
    static int GetPressedKey();
};

}  // namespace Valtrik::Utility
