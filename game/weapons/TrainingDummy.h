#pragma once
#include "engine/scene/Component.h"

namespace Valtrik {

// A practice target: with its health gone it tips over, and stands up again
// with full health a few seconds later. A striking dummy hits a player in reach
// the way a zombie does: through the player's IHealthCallbacks.
class TrainingDummy : public engine::Component {
  public:
    float reviveAfter = 3.f;
    bool strikes = false;
    float reach = 2.2f;
    float interval = 1.5f;
    int damage = 10;

    template <class F>
    static void fields(F& f) {
        f("reviveAfter", &TrainingDummy::reviveAfter);
        f("strikes", &TrainingDummy::strikes);
        f("reach", &TrainingDummy::reach);
        f("interval", &TrainingDummy::interval);
        f("damage", &TrainingDummy::damage);
    }
    void update() override;
    int strikesLanded() const { return landed_; }

  private:
    float down_ = -1.f;
    float cooldown_ = 0.f;
    int landed_ = 0;
};

// Puts the practice range straight into play (it has no briefing).
class PracticeRange : public engine::Component {
  public:
    template <class F>
    static void fields(F&) {}
    void start() override;
};

}  // namespace Valtrik
