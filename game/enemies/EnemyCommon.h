#pragma once
// What the zombies, the guard and the soldiers share: turning, the health
// receiver of whatever they hit, voices, ragdoll bones, the death effect and
// the health bar over their heads.
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"
#include "engine/ui/UiImage.h"
#include "game/weapons/IHealthCallbacks.h"

namespace enemies {

// Smooth turn about the vertical axis toward a point; a point straight above or
// below (no horizontal direction) leaves the rotation as it is.
// With `mover`, the turn goes with the agent's move this frame (one change of
// the rig instead of two); nothing may read the rotation for the rest of the
// frame's updates.
void lootAt(engine::Transform& self, const engine::Vec3& point, float damping, float dt,
            engine::NavMeshAgent* mover = nullptr);
// The same at once.
void faceAt(engine::Transform& self, const engine::Vec3& point, engine::NavMeshAgent* mover = nullptr);

// The health receiver on the root of an object (the player's capsule, a hit bone).
Valtrik::IHealthCallbacks* rootHealth(engine::GameObject& object);
// The health receiver on the object itself.
Valtrik::IHealthCallbacks* ownHealth(engine::GameObject& object);

// The player's kill camera (on its health, on the root of `player`) turns to `attacker` when the player dies.
void killCamLooksAt(engine::GameObject* player, engine::GameObject& attacker);

bool soundOn();
void playRandom(engine::AudioSource* source, const std::vector<engine::AudioClipPtr>& clips);

void setBonesKinematic(const std::vector<engine::Rigidbody*>& bones, bool kinematic);

// "enemyDestrouEffect" placed at `parent` as "enemyDeathEffect" (null when missing).
engine::GameObject* createDeathEffect(engine::World& world, engine::Transform* parent);

// The bar's frame is the bar's parent.
engine::GameObject* barFrame(engine::UiImage* bar);

// The health bar after a hit: shown with `fill`; alive it hides again after 4 s,
// dead it fades out by 0.1 alpha a frame down to nothing.
engine::Sequence healthBar(engine::UiImage* bar, float fill, std::function<bool()> alive);

// One footfall: the step clip of the surface under `at` from `surfaces`, else the dirt step.
struct FootstepRecord {
    std::string material;
    std::vector<engine::AudioClipPtr> clips;
    template <class F>
    static void fields(F& f) {
        f("material", &FootstepRecord::material);
        f("clips", &FootstepRecord::clips);
    }
};
void playStep(engine::AudioSource* source, const std::vector<FootstepRecord>& surfaces,
              engine::Transform& walker);

}  // namespace enemies
