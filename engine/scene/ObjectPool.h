#pragma once
// Copies of one object template kept for reuse: effects, projectiles and marks
// that appear many times a minute are taken from a pool instead of being built
// from their template each time.
//
//     GameObject* blast = ObjectPools::take("MyPrefab/SmallExplosionEffect", pos, rot);
//     ...
//     ObjectPools::giveBack(*blast);   // or let a PoolMember-aware component do it
//
// Rules:
//   - One pool per template resource path, kept by the scene's hidden
//     "[ObjectPools]" object: a level restart leaves nothing behind. A pool
//     asked for as persistent lives on "[ObjectPools:persistent]", which
//     survives scene loads.
//   - take() places a copy (under parent, or at the root) at the given pose and
//     activates it; its root gets the template's local scale back. Components
//     reset their own run state in onEnable(), which every take delivers.
//   - giveBack() deactivates the copy and parks it under the pool's object. A
//     copy given back twice, or one the pool never made, is refused with one
//     log line and left as it is.
//   - The cap counts every copy the pool made and still holds (live and
//     parked). At the cap, take() refuses with one log line, or recycles the
//     live copy taken longest ago, as the pool is set.
//   - A pool never hands out a copy that is live or destroyed; copies destroyed
//     by game code simply drop out of the pool.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class ObjectPools;

enum class PoolOverflow { Refuse, RecycleOldest };

class ObjectPool {
  public:
    ObjectPool(ObjectPools& owner, std::string path);

    const std::string& path() const { return path_; }
    int capacity() const { return capacity_; }
    PoolOverflow overflow() const { return overflow_; }
    void setCapacity(int capacity, PoolOverflow overflow = PoolOverflow::Refuse);

    // Builds parked copies until the pool holds n (never past the cap); returns how many it holds.
    int prewarm(int n);
    // A live copy at the pose, or null (missing template, or full and refusing).
    GameObject* take(const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
    // Makes a parked copy live again where it is parked (the keyed game pool
    // hands back the exact object it holds); false when it is not parked here.
    bool reclaim(GameObject& copy);
    bool giveBack(GameObject& copy);

    int liveCount() const;
    int parkedCount() const;
    int heldCount() const { return liveCount() + parkedCount(); }
    // Copies built from the template over the pool's life (tests read reuse from it).
    int builtCount() const { return built_; }
    bool owns(const GameObject& copy) const;

  private:
    struct Entry {
        Ref<GameObject> object;
        uint64_t takenAt = 0;
        bool live = false;
    };
    void prune();
    Entry* entryOf(const GameObject& copy);
    GameObject* build();
    void place(GameObject& g, const Vec3& position, const Quat& rotation, Transform* parent);

    ObjectPools& owner_;
    std::string path_;
    int capacity_ = 64;
    PoolOverflow overflow_ = PoolOverflow::Refuse;
    std::vector<Entry> entries_;
    Vec3 templateScale_{1};
    uint64_t takes_ = 0;
    int built_ = 0;
};

// Carried by every pooled copy: which pool it belongs to and whether it is out.
class PoolMember : public Component {
  public:
    template <class F>
    static void fields(F&) {}
    ObjectPool* pool() const;
    bool live() const { return live_; }

  private:
    friend class ObjectPool;
    Ref<ObjectPools> owner_;
    std::string path_;
    bool live_ = false;
};

// The pools of one scene (or the persistent ones), on a hidden object.
class ObjectPools : public Component {
  public:
    template <class F>
    static void fields(F&) {}

    // The pool of a template path in the current world, made on first use.
    static ObjectPool& pool(const std::string& path, bool persistent = false);
    static GameObject* take(const std::string& path, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    // Gives a pooled copy back to its own pool; a copy of no pool is destroyed.
    static void giveBack(GameObject& copy);
    // Null when that pool set has not been made in the current world.
    static ObjectPools* find(bool persistent = false);

    ObjectPool* existing(const std::string& path);
    ObjectPool& get(const std::string& path);
    bool persistent() const { return persistent_; }

  private:
    std::vector<std::unique_ptr<ObjectPool>> pools_;
    bool persistent_ = false;
};

}  // namespace engine
