#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class World;

// Position, rotation and scale of a scene object relative to its parent, with
// the world transform derived on demand (cached until something above changes).
class Transform {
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
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerDegrees(degrees)); }
    Vec3 localEulerAngles() const { return toEulerDegrees(localRotation_); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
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

    // A mirror of this transform elsewhere (physics) tags it with its own number: a change
    // of a tagged transform (or of an ancestor) queues it once in the world, so the
    // mirror visits what moved instead of everything it mirrors (World::takeWatchedChanges).
    // Untagging drops it from the queue.
    void setWatchTag(uint32_t tag);
    uint32_t watchTag() const { return watchTag_; }

  private:
    friend class World;
    void markDirty();
    void markDirtyIn(World& w);
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable bool dirty_ = true;
    mutable bool rotationDirty_ = true;
    mutable bool scaleDirty_ = true;
    uint64_t version_ = 1;
    uint32_t watchTag_ = 0;
    bool queued_ = false;
};

}  // namespace engine
