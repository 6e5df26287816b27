#pragma once
// Whatever can take a hit: guns, blasts and enemy strikes look this up on the hit
// collider's object or its ancestors and call TakeDamage.

namespace Valtrik {

class IHealthCallbacks {
  public:
    virtual ~IHealthCallbacks() = default;
    virtual int Health() const = 0;
    virtual void setHealth(int value) = 0;
    virtual int MaxHealth() const = 0;
    virtual void setMaxHealth(int value) = 0;
    virtual bool IsAlive() const = 0;
    virtual void TakeDamage(int damage) = 0;
};

}  // namespace Valtrik
