#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class AudioSource;
class ObjectPool;
}  // namespace engine

namespace Valtrik {

// What a hit on one surface leaves: one of the decal templates and one of the sounds.
struct DecalParams {
    std::string name;
    std::string physicMaterial;         // a collider's physics material name ("Flesh", "Metal", ...)
    std::string texture;                // a terrain layer name
    std::vector<std::string> HitDecal;  // template paths, each carrying a DecalInstance
    std::vector<engine::AudioClipPtr> HitSound;
    // The scene's pool of each HitDecal template, found on first use (a level
    // restart makes new ones): a mark is a copy handed out again, not built anew.
    mutable std::vector<engine::Ref<engine::ObjectPool>> pools;

    template <class F>
    static void fields(F& f) {
        f("name", &DecalParams::name);
        f("physicMaterial", &DecalParams::physicMaterial);
        f("texture", &DecalParams::texture);
        f("HitDecal", &DecalParams::HitDecal);
        f("HitSound", &DecalParams::HitSound);
    }
};

class Decal {
  public:
    // Places the decal and plays the sound of the first entry matching the surface
    // the ray hit. Our colliders carry no terrain layers, so the surface is the
    // collider's physics material. Returns the decal copy, if one was made.
    static engine::GameObject* Instantiate(const std::vector<DecalParams>& params,
                                           const engine::RaycastHit& hit, engine::AudioSource* audioSource);
    // The same for a collision (projectiles, melee strikes), at the given contact point.
    static engine::GameObject* Instantiate(const std::vector<DecalParams>& params,
                                           const engine::Collision& collision,
                                           const engine::Vec3& contactPoint,
                                           engine::AudioSource* audioSource);
    // How far off the surface a mark sits, along the normal.
    static constexpr float kSurfaceOffset = 0.004f;
    // The entry for a surface name, or null.
    static const DecalParams* match(const std::vector<DecalParams>& params, const std::string& surface);

  private:
    static engine::GameObject* place(const std::vector<DecalParams>& params, engine::Collider* collider,
                                     engine::GameObject* hitObject, const engine::Vec3& point,
                                     const engine::Vec3& normal, engine::AudioSource* audioSource);
};

// Marks a decal template (the pool's object type for hit marks).
class DecalInstance : public engine::Component {
  public:
    template <class F>
    static void fields(F&) {}
};

// Removes its decal lifeTime seconds after it appeared: a pooled mark goes back
// to its pool, any other copy is destroyed.
class DecalDestroyer : public engine::Component {
  public:
    float lifeTime = 5.f;
    DecalInstance* decalInstance = nullptr;
    engine::Ref<engine::ObjectPool> pool;  // set when a pool handed the mark out

    template <class F>
    static void fields(F& f) {
        f("lifeTime", &DecalDestroyer::lifeTime);
    }
    void awake() override;
    void onEnable() override;

  private:
    engine::Sequence expire();
};

}  // namespace Valtrik
