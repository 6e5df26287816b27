#pragma once
#include "engine/scene/Component.h"
#include "game/weapons/IHealthCallbacks.h"

namespace Valtrik::AI {

// The health of everything that can be shot except the player: zombies, guards,
// soldiers and walking men. Deliberately dumb: it only counts down (and may go
// below zero); the owner's behaviour notices the loss and decides about death.
class AIHealth : public engine::Component, public IHealthCallbacks {
  public:
    int health = 100;
    int maxHealth = 100;

    template <class F>
    static void fields(F& f) {
        f("health", &AIHealth::health);
        f("maxHealth", &AIHealth::maxHealth);
    }

    int Health() const override { return health; }
    void setHealth(int value) override { health = value; }
    int MaxHealth() const override { return maxHealth; }
    void setMaxHealth(int value) override { maxHealth = value; }
    bool IsAlive() const override { return health > 0; }
    void TakeDamage(int damage) override { health -= damage; }
};

}  // namespace Valtrik::AI
