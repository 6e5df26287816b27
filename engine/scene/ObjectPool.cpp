#include "engine/scene/ObjectPool.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {
constexpr const char* kSceneHolder = "[ObjectPools]";
constexpr const char* kPersistentHolder = "[ObjectPools:persistent]";
}  // namespace

ObjectPool::ObjectPool(ObjectPools& owner, std::string path) : owner_(owner), path_(std::move(path)) {}

void ObjectPool::setCapacity(int capacity, PoolOverflow overflow) {
    capacity_ = std::max(1, capacity);
    overflow_ = overflow;
}

void ObjectPool::prune() {
    std::erase_if(entries_, [](const Entry& e) {
        GameObject* g = e.object.get();
        return !g || g->isDestroying();
    });
}

ObjectPool::Entry* ObjectPool::entryOf(const GameObject& copy) {
    for (auto& e : entries_)
        if (e.object.get() == &copy) return &e;
    return nullptr;
}

int ObjectPool::liveCount() const {
    int n = 0;
    for (auto& e : entries_)
        if (e.live && e.object && !e.object->isDestroying()) ++n;
    return n;
}

int ObjectPool::parkedCount() const {
    int n = 0;
    for (auto& e : entries_)
        if (!e.live && e.object && !e.object->isDestroying()) ++n;
    return n;
}

bool ObjectPool::owns(const GameObject& copy) const {
    for (auto& e : entries_)
        if (e.object.get() == &copy) return true;
    return false;
}

// Built under the (active) holder and parked at once: the copy's components
// wake with the pool, not in the middle of the frame that first needs it.
GameObject* ObjectPool::build() {
    auto& w = owner_.world();
    GameObject* g = w.resources().instantiate(path_, &owner_.transform());
    if (!g) return nullptr;
    ++built_;
    if (built_ == 1) templateScale_ = g->transform().localScale();
    auto* member = g->getComponent<PoolMember>();
    if (!member) member = &g->addComponent<PoolMember>();
    member->owner_ = &owner_;
    member->path_ = path_;
    member->live_ = false;
    g->setActive(false);
    entries_.push_back({g, 0, false});
    return g;
}

int ObjectPool::prewarm(int n) {
    prune();
    n = std::min(n, capacity_);
    while (int(entries_.size()) < n)
        if (!build()) break;
    return int(entries_.size());
}

void ObjectPool::place(GameObject& g, const Vec3& position, const Quat& rotation, Transform* parent) {
    auto& t = g.transform();
    t.setParent(parent, false);
    t.setLocalScale(templateScale_);
    t.setPositionAndRotation(position, rotation);
}

GameObject* ObjectPool::take(const Vec3& position, const Quat& rotation, Transform* parent) {
    prune();
    auto& w = owner_.world();
    Entry* pick = nullptr;
    for (auto& e : entries_)
        if (!e.live) {
            pick = &e;
            break;
        }
    if (!pick && int(entries_.size()) < capacity_) {
        if (!build()) return nullptr;
        pick = &entries_.back();
    }
    if (!pick) {
        if (overflow_ == PoolOverflow::Refuse) {
            w.log().warning("ObjectPool \"" + path_ + "\" is full (" + std::to_string(capacity_) +
                            " copies): request refused");
            return nullptr;
        }
        // Recycle the copy taken longest ago: it goes through onDisable and
        // onEnable like any copy given back and taken again.
        pick = &*std::min_element(entries_.begin(), entries_.end(),
                                  [](const Entry& a, const Entry& b) { return a.takenAt < b.takenAt; });
        pick->object->setActive(false);
    }
    GameObject* g = pick->object.get();
    pick->live = true;
    pick->takenAt = ++takes_;
    if (auto* m = g->getComponent<PoolMember>()) m->live_ = true;
    place(*g, position, rotation, parent);
    g->setActive(true);
    return g;
}

bool ObjectPool::reclaim(GameObject& copy) {
    Entry* e = entryOf(copy);
    if (!e || e->live || copy.isDestroying()) return false;
    e->live = true;
    e->takenAt = ++takes_;
    if (auto* m = copy.getComponent<PoolMember>()) m->live_ = true;
    copy.setActive(true);
    return true;
}

bool ObjectPool::giveBack(GameObject& copy) {
    Entry* e = entryOf(copy);
    auto& w = owner_.world();
    if (!e) {
        w.log().warning("ObjectPool \"" + path_ + "\": \"" + copy.name() + "\" is not one of its copies");
        return false;
    }
    if (!e->live) {
        w.log().warning("ObjectPool \"" + path_ + "\": \"" + copy.name() + "\" given back twice");
        return false;
    }
    e->live = false;
    if (auto* m = copy.getComponent<PoolMember>()) m->live_ = false;
    copy.setActive(false);
    copy.transform().setParent(&owner_.transform(), false);
    return true;
}

ObjectPool* PoolMember::pool() const {
    ObjectPools* owner = owner_.get();
    return owner ? owner->existing(path_) : nullptr;
}

ObjectPool* ObjectPools::existing(const std::string& path) {
    for (auto& p : pools_)
        if (p->path() == path) return p.get();
    return nullptr;
}

ObjectPool& ObjectPools::get(const std::string& path) {
    if (ObjectPool* p = existing(path)) return *p;
    pools_.push_back(std::make_unique<ObjectPool>(*this, path));
    return *pools_.back();
}

ObjectPools* ObjectPools::find(bool persistent) {
    auto& w = World::current();
    for (GameObject* root : w.roots()) {
        if (root->isDestroying() || root->name() != (persistent ? kPersistentHolder : kSceneHolder)) continue;
        if (auto* pools = root->getComponent<ObjectPools>()) return pools;
    }
    return nullptr;
}

ObjectPool& ObjectPools::pool(const std::string& path, bool persistent) {
    ObjectPools* pools = find(persistent);
    if (!pools) {
        auto& w = World::current();
        auto& holder = w.createObject(persistent ? kPersistentHolder : kSceneHolder);
        pools = &holder.addComponent<ObjectPools>();
        pools->persistent_ = persistent;
        if (persistent) w.dontDestroyOnLoad(holder);
    }
    return pools->get(path);
}

GameObject* ObjectPools::take(const std::string& path, const Vec3& position, const Quat& rotation,
                              Transform* parent) {
    return pool(path).take(position, rotation, parent);
}

void ObjectPools::giveBack(GameObject& copy) {
    auto* member = copy.getComponent<PoolMember>();
    ObjectPool* p = member ? member->pool() : nullptr;
    if (p) {
        p->giveBack(copy);
        return;
    }
    copy.world().destroy(copy);
}

}  // namespace engine
