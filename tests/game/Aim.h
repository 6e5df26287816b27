#pragma once
// Turns the player and its camera until the muzzle's ray passes through a point
// (the muzzle sits off the camera's axis and turns with it), the way the look
// pad would, then lets physics see the new pose.
#include <cmath>

#include "engine/physics/Physics.h"
#include "game/player/FPController.h"

namespace test {

inline void turnMuzzleToward(Valtrik::FPController& fp, engine::GameObject& player, engine::Transform& muzzle,
                             engine::Vec3 target) {
    for (int i = 0; i < 8; ++i) {
        engine::Vec3 d = glm::normalize(target - muzzle.position());
        engine::Vec3 f = muzzle.forward();
        fp.xRot += glm::degrees(std::atan2(d.x, d.z) - std::atan2(f.x, f.z));
        fp.yRot += glm::degrees(std::asin(f.y) - std::asin(d.y));
        player.transform().setEulerAngles(engine::Vec3(0, fp.xRot, 0));
        fp.playerCamera->transform().setLocalEulerAngles(engine::Vec3(fp.yRot, 0, 0));
    }
    engine::Physics::syncTransforms();
}

}  // namespace test
