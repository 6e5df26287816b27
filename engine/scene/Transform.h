#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class World;

// Position, rotation and scale of a scene object relative to its parent, with
// the world transform derived on demand (cached until something above changes).
// Aligned to a cache line, so a change's walk down the tree (the fields it touches
// come first) reads one line per transform.
class alignas(64) Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    // Both at once: the subtree is marked changed once instead of twice.
    void setLocalPositionAndRotation(const Vec3& p, const Quat& q);

    // Many local changes at once (an animator's pose): each write sets what its mask
    // says, as the setters above would, in order; then each changed subtree is marked
    // once, instead of a bone's subtree once for every bone above it that moved.
    enum LocalWriteMask : uint8_t { kWritePosition = 1, kWriteRotation = 2, kWriteScale = 4 };
    struct LocalWrite {
        Transform* transform;
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        uint8_t mask;  // LocalWriteMask bits
    };
    static void applyLocalWrites(std::span<const LocalWrite> writes);
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerDegrees(degrees)); }
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    // Both at once: the subtree is marked changed once instead of twice.
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return toEulerDegrees(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerDegrees(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    void rotate(const Vec3& localEulerDegrees) {
        setLocalRotation(localRotation_ * eulerDegrees(localEulerDegrees));
    }
    void lookAt(const Vec3& worldPoint, const Vec3& up = kUp);

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
    Vec3 inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    Transform* parent() const { return parent_; }
    // keepWorld: keep the world pose (true) or the local values (false) under the new parent.
    void setParent(Transform* parent, bool keepWorld = true);
    // index < 0 appends; the sibling order is the draw and update order.
    void setSiblingIndex(int index);
    int siblingIndex() const;
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* child(int index) const;
    Transform* find(std::string_view nameOrPath) const;  // "a/b/c" searches down the path
    bool isChildOf(const Transform* ancestor) const;
    Transform* root();

    // Bumped on every change of this transform or an ancestor, for caches elsewhere.
    uint64_t version() const { return version_; }
    // Bumped whenever lossyScale() may have changed: a new scale here or above, a new parent.
    uint64_t scaleVersion() const { return scaleVersion_; }

    // A mirror of this transform elsewhere (physics) tags it with its own number: a change
    // of a tagged transform (or of an ancestor) queues it once in the world, so the
    // mirror visits what moved instead of everything it mirrors (World::takeWatchedChanges).
    // Untagging drops it from the queue.
    void setWatchTag(uint32_t tag);
    uint32_t watchTag() const { return watchTag_; }

  private:
    friend class World;
    // Marks the subtree changed (versions, cached world values, the watched queue).
    // `scaled`: the world scale may have changed too (a position or rotation leaves it).
    void markDirty(bool scaled);
    void markDirtyIn(World& w, uint64_t epoch, bool scaled);
    // What marking a change touches, together.
    std::vector<Transform*> children_;
    uint64_t version_ = 1;
    // The world's transform epoch of the last mark that reached this transform (and
    // with it its whole subtree), and of the last one that marked its scale: a second
    // change within one batch skips what the first already marked.
    uint64_t markedEpoch_ = 0;
    uint64_t scaleMarkedEpoch_ = 0;
    uint32_t watchTag_ = 0;
    mutable bool dirty_ = true;
    mutable bool rotationDirty_ = true;
    mutable bool scaleDirty_ = true;
    bool queued_ = false;
    uint64_t scaleVersion_ = 1;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
};

}  // namespace engine
