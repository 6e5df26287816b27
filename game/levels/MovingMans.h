#pragma once
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/sequence/Sequence.h"
#include "game/enemies/AIHealth.h"
#include "game/levels/LevelsData.h"

// A walking man of a men level: walks back and forth between his two turning
// points whatever the game is doing; shot, he counts for the mission when what he
// wears is named after the level's colour.
class MovingMans : public engine::Component {
  public:
    bool isTargetMan = false;
    std::vector<engine::MaterialPtr> manSkinColormaterial;  // by MovingmanColor
    std::vector<engine::MeshRenderer*> manMeshes;
    engine::NavMeshAgent* navMeshAgent = nullptr;
    engine::Transform* man_deathEffectParent = nullptr;
    std::vector<engine::Rigidbody*> zombieJoints;
    std::vector<engine::Transform*> mantargets;
    engine::Transform* currentTarget = nullptr;
    engine::Animator* anim = nullptr;
    std::string walkTriggerName = "Walk";
    float walkAnimationSpeed = 1.f;
    float targetDistances = 1.f;
    bool c_Bool = false;
    Valtrik::AI::AIHealth* health = nullptr;

    template <class F>
    static void fields(F& f) {
        f("isTargetMan", &MovingMans::isTargetMan);
        f("manSkinColormaterial", &MovingMans::manSkinColormaterial);
        f("manMeshes", &MovingMans::manMeshes);
        f("navMeshAgent", &MovingMans::navMeshAgent);
        f("man_deathEffectParent", &MovingMans::man_deathEffectParent);
        f("zombieJoints", &MovingMans::zombieJoints);
        f("mantargets", &MovingMans::mantargets);
        f("anim", &MovingMans::anim);
        f("walkTriggerName", &MovingMans::walkTriggerName);
        f("walkAnimationSpeed", &MovingMans::walkAnimationSpeed);
        f("targetDistances", &MovingMans::targetDistances);
    }

    void start() override;
    void update() override;

    // The colour index the level dresses its target men in (0 for anything but 1..3).
    static int levelColourIndex(MovingmanColor c);
    // The material a man wears: the level's colour for a target man; the others
    // wear Blue, or Black in a Blue level (so that none of them counts there).
    static int dressIndex(bool target, MovingmanColor levelColour);
    // Name of the first mesh's material ("" without meshes).
    std::string wornMaterialName() const;

  private:
    void dress();
    void die();
    void ragdoll();
    engine::Sequence deathEffects();
    MovingmanColor levelColour() const;
};
