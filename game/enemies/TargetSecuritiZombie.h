#pragma once
#include "game/enemies/ZombieBase.h"

// The giant guard: grows in, never walks, swings at the player in its reach.
class TargetSecuritiZombie : public ZombieBase {
  public:
    int damage = 0;

    template <class F>
    static void fields(F& f) {
        baseFields<F, TargetSecuritiZombie>(f);
    }
    template <class M>
    static void methods(M& m) {
        m("sendDamage", &TargetSecuritiZombie::sendDamage);
        m("OnFallindAnimDone", &TargetSecuritiZombie::OnFallindAnimDone);
        m("setAIHelthbar", &TargetSecuritiZombie::setAIHelthbar);
    }

    void start() override;
    void update() override;
    void sendDamage();

  protected:
    float barFill() const override;
};
