#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

// The arrow that swings toward the caged group to free next. It turns only in
// caged-group levels and only while changeDir is up (one second after the target
// group changes). The model points along its local -x, so heading 90 points at +z.
class DirectionIndecator : public engine::Component {
  public:
    // Raised for one second whenever the target group changes.
    static inline bool changeDir = false;

    engine::Transform* target = nullptr;

    void start() override;
    void update() override;

    // 0 for AIShooting, 1 for UnlockGroupOfMan, 2 for SaveProtection, 0 for MovingManShooting.
    int currentTargetType() const;
    // The heading (0, 90, 180 or 270) for a target dx, dz away; -1 when dx or dz is 0.
    static float heading(float dx, float dz);
    // The Euler angles the arrow is at, each kept in [0, 360).
    engine::Vec3 angles() const { return angles_; }

  private:
    engine::Vec3 angles_{0};
};

// An editing marker of a patrol point: removes itself once the level controller
// exists. It sits on a marker child of the point, never on the point itself.
class PatrolIndecator : public engine::Component {
  public:
    void start() override;
};
