#pragma once
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace Valtrik {
class PlayerHealth;
}

// A man of a caged group: faces the player while caged, and once his group is
// freed walks to the level's meeting spot and waits there.
class MyTargetMan : public engine::Component {
  public:
    static constexpr float kStopDistance = 10.f;

    Valtrik::PlayerHealth* ph = nullptr;
    engine::NavMeshAgent* navMeshAgent = nullptr;
    engine::Transform* target = nullptr;
    int val = 0;
    engine::Animator* animl = nullptr;
    bool isFreeMan = false;

    template <class F>
    static void fields(F& f) {
        f("navMeshAgent", &MyTargetMan::navMeshAgent);
        f("animl", &MyTargetMan::animl);
    }

    void start() override;
    void update() override;
};
