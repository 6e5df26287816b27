#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Transform::markDirty(bool scaled) {
    World& w = owner_->world();
    w.noteTransformChanged();
    markDirtyIn(w, w.transformEpoch(), scaled);
}

// One walk per change; within one epoch (a batch of writes) a subtree already
// marked is not walked again. Its versions were bumped and its watched transforms
// queued already, and nothing between the writes of a batch can read or take them.
void Transform::markDirtyIn(World& w, uint64_t epoch, bool scaled) {
    const bool again = markedEpoch_ == epoch;
    if (again && (!scaled || scaleMarkedEpoch_ == epoch)) return;
    if (!again) {
        markedEpoch_ = epoch;
        ++version_;
        dirty_ = true;
        rotationDirty_ = true;
        if (watchTag_ != 0 && !queued_) {
            queued_ = true;
            w.watchedChanges_.push_back(this);
        }
    }
    // The world scale is the product of the local scales above: moving or turning
    // anything leaves it as it was.
    if (scaled) {
        scaleMarkedEpoch_ = epoch;
        scaleDirty_ = true;
        ++scaleVersion_;
    }
    for (auto* c : children_) c->markDirtyIn(w, epoch, scaled);
}

void Transform::applyLocalWrites(std::span<const LocalWrite> writes) {
    for (const LocalWrite& lw : writes) {
        Transform& t = *lw.transform;
        if (lw.mask & kWritePosition) t.localPosition_ = lw.position;
        if (lw.mask & kWriteRotation) t.localRotation_ = glm::normalize(lw.rotation);
        if (lw.mask & kWriteScale) t.localScale_ = lw.scale;
    }
    // In the order of the writes, so the watched queue lists what moved in the order
    // the setters one by one would have. (Writes to another world's transforms take
    // a fresh epoch there.)
    World* w = nullptr;
    uint64_t epoch = 0;
    for (const LocalWrite& lw : writes) {
        if (!lw.mask) continue;
        if (World* tw = &lw.transform->owner_->world(); tw != w) {
            w = tw;
            w->noteTransformChanged();
            epoch = w->transformEpoch();
        }
        lw.transform->markDirtyIn(*w, epoch, (lw.mask & kWriteScale) != 0);
    }
}

Transform::~Transform() {
    if (queued_) owner_->world().dropWatchedChange(*this);
}

void Transform::setWatchTag(uint32_t tag) {
    watchTag_ = tag;
    if (tag == 0 && queued_) owner_->world().dropWatchedChange(*this);
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty(false);
}
void Transform::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markDirty(false);
}
void Transform::setLocalPositionAndRotation(const Vec3& p, const Quat& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    markDirty(false);
}
void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty(true);
}

const Mat4& Transform::localToWorld() const {
    if (dirty_) {
        Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1), localScale_);
        world_ = parent_ ? parent_->localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

Vec3 Transform::position() const {
    return parent_ ? Vec3(localToWorld()[3]) : localPosition_;
}

// Cached like the matrix, and built the same way (the parent's world value times
// ours), so a deep bone costs one product instead of a walk to the root.
Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (rotationDirty_) {
        worldRotation_ = parent_->rotation() * localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    if (scaleDirty_) {
        worldScale_ = parent_->lossyScale() * localScale_;
        scaleDirty_ = false;
    }
    return worldScale_;
}

void Transform::setPosition(const Vec3& p) {
    if (!parent_) return setLocalPosition(p);
    setLocalPosition(parent_->inverseTransformPoint(p));
}

void Transform::setRotation(const Quat& q) {
    if (!parent_) return setLocalRotation(q);
    setLocalRotation(glm::inverse(parent_->rotation()) * q);
}

// Both locals follow from the parent alone, which neither changes.
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    if (!parent_) return setLocalPositionAndRotation(p, q);
    const Vec3 lp = parent_->inverseTransformPoint(p);
    setLocalPositionAndRotation(lp, glm::inverse(parent_->rotation()) * q);
}

void Transform::lookAt(const Vec3& worldPoint, const Vec3& up) {
    setRotation(lookRotation(worldPoint - position(), up));
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this || (parent && parent->isChildOf(this))) return;
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markDirty(true);
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        Vec3 ls = ws;
        for (int i = 0; i < 3; ++i)
            if (std::abs(ps[i]) > 1e-6f) ls[i] = ws[i] / ps[i];  // a mirrored parent flips the sign back
        setLocalScale(ls);
    }
    owner_->onParentChanged();
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) {
        owner_->setRootIndex(index);
        return;
    }
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    if (index < 0 || index >= int(sib.size()))
        sib.push_back(this);
    else
        sib.insert(sib.begin() + index, this);
}

int Transform::siblingIndex() const {
    if (!parent_) return owner_->rootIndex();
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::child(int index) const {
    return (index >= 0 && index < int(children_.size())) ? children_[index] : nullptr;
}

Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (auto* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

}  // namespace engine
