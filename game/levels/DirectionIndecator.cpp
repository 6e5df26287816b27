/*
 * Turns an arrow by quarter turns toward the current group, and removes patrol markers once a
 * level controller exists. Each frame update() takes the target from LevelController, asks
 * heading() for one of four angles and blends the stored angles toward it.
 */
#include "game/levels/DirectionIndecator.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/sequence/Sequence.h"
#include "game/levels/LevelController.h"

namespace {

// fmod keeps the sign, so -90 needs the added 360 to become 270. A tiny negative value can round
// up to exactly 360 in that step, and the last line turns it into 0.
float wrap360(float a) {
    a = std::fmod(a, 360.f);
    if (a < 0) a += 360.f;
    return a >= 360.f ? 0.f : a;
}

engine::Sequence removeWhenLevelRuns(engine::GameObject& self) {
    co_await engine::until([] { return LevelController::_instance != nullptr; });
    self.world().destroy(self);
}

}  // namespace

void DirectionIndecator::start() {
    // The engine answers Euler angles in (-180, 180]; the blend works on [0, 360).
    engine::Vec3 e = transform().localEulerAngles();
    angles_ = {wrap360(e.x), wrap360(e.y), wrap360(e.z)};
}

int DirectionIndecator::currentTargetType() const {
    LevelController* lc = LevelController::_instance;
    if (!lc) return 0;
    switch (lc->targetType()) {
        case TargetType::UnlockGroupOfMan:
            return 1;
        case TargetType::SaveProtection:
            return 2;
        default:
            return 0;
    }
}

// The longer axis wins: (3, 5) gives 90, (5, 3) gives 180, (-5, 3) gives 0 and (3, -5) gives 270.
float DirectionIndecator::heading(float dx, float dz) {
    if (dx == 0.f || dz == 0.f) return -1.f;
    if (dx > 0 && dz > 0) return dz >= dx ? 90.f : 180.f;
    if (dx < 0 && dz < 0) return -dz <= -dx ? 0.f : 270.f;
    if (dx > 0 && dz < 0) return dx <= -dz ? 270.f : 180.f;
    return -dx >= dz ? 0.f : 90.f;  // dx < 0, dz > 0
}

void DirectionIndecator::update() {
    if (!changeDir || currentTargetType() != 1) return;
    LevelController* lc = LevelController::_instance;
    target = lc->currentGroupOfManTarget ? &lc->currentGroupOfManTarget->transform() : nullptr;
    if (!target) return;
    engine::Vec3 to = target->position(), at = transform().position();
    float h = heading(to.x - at.x, to.z - at.z);
    if (h < 0) return;
    // Plain number blending: from 350 toward 0 the arrow turns the long way round.
    float t = std::min(world().time().deltaTime * 50.f, 1.f);
    // At 0.01 s per frame t is 0.5; from 0.02 s on it is capped at 1, so the blend cannot
    // overshoot.
    angles_ = glm::mix(angles_, engine::Vec3(0, h, 0), t);
    transform().setLocalEulerAngles(angles_);
}

void PatrolIndecator::start() {
    startSequence(removeWhenLevelRuns(gameObject()));
}
