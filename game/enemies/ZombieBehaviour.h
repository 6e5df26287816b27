#pragma once
#include "game/enemies/ZombieBase.h"

class SaveProtection;

// The ordinary zombie: walks to the player (or the diamond), strikes in reach,
// backs off when too close, and pays out once when it dies.
class ZombieBehaviour : public ZombieBase {
  public:
    SaveProtection* saveProtection = nullptr;
    TargetType targetType = TargetType::AIShooting;
    int zombieInitHealth = 0;
    // How carefully its agent steers round the others near the target (its
    // template's setting); beyond kLooseSteeringBeyond metres it does not.
    engine::ObstacleAvoidanceType closeAvoidance = engine::ObstacleAvoidanceType::None;
    static constexpr float kCarefulSteeringWithin = 10.f;
    static constexpr float kLooseSteeringBeyond = 12.f;

    template <class F>
    static void fields(F& f) {
        baseFields<F, ZombieBehaviour>(f);
    }
    template <class M>
    static void methods(M& m) {
        m("sendDamage", &ZombieBehaviour::sendDamage);
        m("OnFallindAnimDone", &ZombieBehaviour::OnFallindAnimDone);
        m("setAIHelthbar", &ZombieBehaviour::setAIHelthbar);
    }

    void start() override;
    void update() override;

    void sendDamage();
    // Whether the attack ray from the fire point reaches the target.
    bool rayReachesTarget() const;

  protected:
    float barFill() const override;

  private:
    void behaviourStep();
    void chase();
    void steerByDistance(float distanceToTarget);
    engine::Vec3 targetPosition() const;
};
