#pragma once
// Object pools: copies of one template (by resource path) kept and handed out
// again instead of building a new copy each time (effects, bullets, decals).
//
//     auto& sparks = ObjectPool::obtain(world, "Fx/Sparks", {.prewarm = 8, .capacity = 32});
//     GameObject* fx = sparks.take(hit.point, lookRotation(hit.normal));
//     ...
//     ObjectPool::release(*fx);   // or sparks.giveBack(*fx)
//
// The rules:
//  - One pool per template path. obtain() returns the pool already in the world
//    for that path or makes one; get() only finds. Both search the world: keep the
//    result (a Ref<ObjectPool>) rather than asking every frame.
//  - prewarm builds copies parked under the pool, inactive: their components get
//    awake() and onEnable() only when a copy is first taken.
//  - take(position, rotation, parent) hands out a parked copy, reset to the
//    template's state, placed and active; parent null puts it at the root of the
//    active scene. The copy's components that implement IPoolable then get
//    onTakenFromPool(). With nothing parked a new copy is built.
//  - Reset to the template's state: every object of the copy gets back the name,
//    tag, layer, active flag and local transform of the template, every component
//    its enabled flag and the values of its declared fields (object references
//    excepted: they keep what the load resolved). The copy is re-enabled after the
//    reset, so state built in onEnable() follows; state that is not a declared
//    field, or is built once in awake(), is the component's to reset in
//    onTakenFromPool(). A copy whose shape no longer matches the template
//    (objects or components added or removed) is destroyed and replaced by a
//    fresh one.
//  - giveBack(object) deactivates the copy (onDisable; its sequences stop), cancels
//    its repeating timers and tweens, calls onGivenBack() on IPoolable components
//    and parks it under the pool. An object given back twice, or one the pool did
//    not hand out, is logged once per call and ignored.
//  - A pool never hands out a copy that is live (taken and not given back).
//  - capacity (0 = no cap) bounds the copies the pool owns, parked and live. At
//    the cap with none parked, take() either recycles the oldest live copy (it is
//    given back first, with the usual callbacks) or refuses with one log line and
//    returns null: whenFull, chosen per pool.
//  - Copies destroyed by game code or by a scene unload are dropped from the pool
//    and never handed out; the pool holds Ref<> handles only.
//  - A pool is a component on a scene object: it belongs to the scene that made it,
//    and a level restart leaves none of it behind. surviveLoads moves the pool's
//    root object out of the scene; its parked copies survive with it, live copies
//    at the scene's root still go with the scene. A later pool for the same path
//    next to one that survives loads destroys itself.
//  - A pool may be placed in a scene file: {"component": "ObjectPool",
//    "templatePath": "Fx/Sparks", "prewarm": 8, "capacity": 32,
//    "whenFull": "Refuse", "surviveLoads": false}.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;

enum class PoolFullPolicy { RecycleOldest, Refuse };
const std::vector<std::string>& enumNames(PoolFullPolicy);

struct PoolSettings {
    int prewarm = 0;
    int capacity = 0;  // copies owned, parked and live; 0 = no cap
    PoolFullPolicy whenFull = PoolFullPolicy::RecycleOldest;
    bool surviveLoads = false;
};

// Implemented by components of pooled templates that keep state outside their
// declared fields.
class IPoolable {
  public:
    virtual ~IPoolable() = default;
    virtual void onTakenFromPool() {}
    virtual void onGivenBack() {}
};

class ObjectPool final : public Component {
  public:
    template <class F>
    static void fields(F& f) {
        f("templatePath", &ObjectPool::templatePath);
        f("prewarm", &ObjectPool::prewarmCount);
        f("capacity", &ObjectPool::capacity);
        f("whenFull", &ObjectPool::whenFull);
        f("surviveLoads", &ObjectPool::surviveLoads);
    }

    std::string templatePath;
    int prewarmCount = 0;
    int capacity = 0;
    PoolFullPolicy whenFull = PoolFullPolicy::RecycleOldest;
    bool surviveLoads = false;

    ObjectPool();
    ~ObjectPool() override;

    // The live pool for a template path, or null.
    static ObjectPool* get(World& world, const std::string& path);
    // The live pool for the path, or a new one on a root object "Pool <path>" with
    // these settings (settings are ignored for a pool that already exists).
    static ObjectPool& obtain(World& world, const std::string& path, const PoolSettings& settings = {});
    // Gives an object back to the pool that handed it out. False (and logged) when
    // it is not a live pooled copy; a copy whose pool is gone is destroyed.
    static bool release(GameObject& object);

    // Builds copies until n are parked (within the cap). Returns the number parked.
    int prewarm(int n);
    GameObject* take(const Vec3& position, const Quat& rotation = Quat(1, 0, 0, 0),
                     Transform* parent = nullptr);
    bool giveBack(GameObject& object);

    int liveCount() const;
    int parkedCount() const;
    int ownedCount() const { return liveCount() + parkedCount(); }
    bool owns(const GameObject& object) const;

    void awake() override;
    void onDestroy() override;

  private:
    GameObject* build();
    bool reset(GameObject& copy);
    void park(GameObject& copy);
    void prune();
    GameObject& parking();
    GameObject* master();

    Ref<GameObject> parking_;  // inactive holder of parked copies
    Ref<GameObject> master_;   // a copy never handed out: the template's state
    std::vector<Ref<GameObject>> parked_;
    std::vector<Ref<GameObject>> live_;  // oldest first
    bool refusedMaster_ = false;
};

}  // namespace engine
