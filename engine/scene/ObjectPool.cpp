#include "engine/scene/ObjectPool.h"

#include <algorithm>
#include <typeinfo>

#include "engine/World.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {

// Marks the root of a pooled copy: which pool made it and whether it is out.
// Unregistered, so scene files never see it; the pristine copy carries one too,
// which keeps the shape comparison one-for-one.
class PoolMember final : public Component {
  public:
    Ref<ObjectPool> pool;
    bool live = false;
};

bool gone(const Ref<GameObject>& r) {
    return !r || r->isDestroying();
}

void forTree(GameObject& g, const auto& fn) {
    fn(g);
    for (auto* c : g.transform().children()) forTree(c->gameObject(), fn);
}

// Same objects and same component types, one for one.
bool sameShape(GameObject& a, GameObject& b) {
    if (a.isDestroying() || b.isDestroying()) return false;
    auto& ca = a.components();
    auto& cb = b.components();
    if (ca.size() != cb.size()) return false;
    for (size_t i = 0; i < ca.size(); ++i)
        if (cb[i]->isDestroying() || typeid(*ca[i]) != typeid(*cb[i])) return false;
    auto& ka = a.transform().children();
    auto& kb = b.transform().children();
    if (ka.size() != kb.size()) return false;
    for (size_t i = 0; i < ka.size(); ++i)
        if (!sameShape(ka[i]->gameObject(), kb[i]->gameObject())) return false;
    return true;
}

// Copies the template's state from the pristine copy; the root's place and
// active flag are the caller's.
void copyState(World& w, GameObject& from, GameObject& to, bool root) {
    to.setName(from.name());
    to.setTag(from.tag());
    to.setLayer(from.layer());
    if (!root) {
        to.setActive(from.activeSelf());
        to.transform().setLocalPosition(from.transform().localPosition());
        to.transform().setLocalRotation(from.transform().localRotation());
    }
    to.transform().setLocalScale(from.transform().localScale());
    auto& cf = from.components();
    auto& ct = to.components();
    for (size_t i = 0; i < cf.size(); ++i) {
        ct[i]->setEnabled(cf[i]->enabled());
        if (const ComponentType* type = w.registry().typeOf(*cf[i]))
            for (auto& f : type->fields)
                if (f.copy) f.copy(ct[i].get(), cf[i].get());
    }
    auto& kf = from.transform().children();
    auto& kt = to.transform().children();
    for (size_t i = 0; i < kf.size(); ++i) copyState(w, kf[i]->gameObject(), kt[i]->gameObject(), false);
}

}  // namespace

const std::vector<std::string>& enumNames(PoolFullPolicy) {
    static const std::vector<std::string> names = {"RecycleOldest", "Refuse"};
    return names;
}

ObjectPool::ObjectPool() = default;
ObjectPool::~ObjectPool() = default;

ObjectPool* ObjectPool::get(World& world, const std::string& path) {
    for (auto* p : world.findObjectsOfType<ObjectPool>(true))
        if (!p->isDestroying() && !p->gameObject().isDestroying() && p->templatePath == path) return p;
    return nullptr;
}

ObjectPool& ObjectPool::obtain(World& world, const std::string& path, const PoolSettings& settings) {
    if (auto* p = get(world, path)) return *p;
    GameObject& holder = world.createObject("Pool " + path);
    auto pool = std::make_unique<ObjectPool>();
    pool->templatePath = path;
    pool->prewarmCount = settings.prewarm;
    pool->capacity = settings.capacity;
    pool->whenFull = settings.whenFull;
    pool->surviveLoads = settings.surviveLoads;
    return static_cast<ObjectPool&>(holder.addComponent(std::move(pool)));
}

bool ObjectPool::release(GameObject& object) {
    auto* m = object.getComponent<PoolMember>();
    if (!m) {
        object.world().log().warning("ObjectPool: \"" + object.name() +
                                     "\" did not come from a pool; ignored");
        return false;
    }
    if (!m->pool) {
        // Its pool went with its scene: nothing will take it again.
        object.world().destroy(object);
        return true;
    }
    return m->pool->giveBack(object);
}

void ObjectPool::awake() {
    for (auto* p : world().findObjectsOfType<ObjectPool>(true)) {
        if (p == this || p->isDestroying() || p->templatePath != templatePath) continue;
        world().log().warning("ObjectPool \"" + templatePath +
                              "\": a pool for this template exists already; the later one is removed");
        world().destroy(*this);
        return;
    }
    if (surviveLoads) world().dontDestroyOnLoad(gameObject());
    if (prewarmCount > 0) prewarm(prewarmCount);
}

void ObjectPool::onDestroy() {
    // Parked copies are children of the parking holder and go with it; live ones
    // see their pool gone and are destroyed when given back.
    parked_.clear();
    live_.clear();
}

GameObject& ObjectPool::parking() {
    if (gone(parking_)) {
        GameObject& p = world().createObject("Parked", &transform());
        p.setActive(false);
        parking_ = &p;
    }
    return *parking_;
}

GameObject* ObjectPool::master() {
    if (!gone(master_)) return master_.get();
    if (refusedMaster_) return nullptr;
    GameObject* m = world().resources().instantiate(templatePath, &parking().transform());
    if (!m) {
        // The log already says why; one try per pool keeps a broken path from flooding it.
        refusedMaster_ = true;
        return nullptr;
    }
    m->setActive(false);
    // Marked as this pool's but never live, so a stray release() of it is refused.
    m->addComponent<PoolMember>().pool = this;
    master_ = m;
    return m;
}

GameObject* ObjectPool::build() {
    GameObject* m = master();
    if (!m) return nullptr;
    // Built under the inactive holder, so nothing of it wakes before it is taken.
    GameObject* copy = world().resources().instantiate(templatePath, &parking().transform());
    if (!copy) return nullptr;
    copy->setActive(false);
    copy->addComponent<PoolMember>().pool = this;
    return copy;
}

void ObjectPool::prune() {
    std::erase_if(parked_, gone);
    std::erase_if(live_, gone);
}

int ObjectPool::liveCount() const {
    return int(std::count_if(live_.begin(), live_.end(), [](auto& r) { return !gone(r); }));
}
int ObjectPool::parkedCount() const {
    return int(std::count_if(parked_.begin(), parked_.end(), [](auto& r) { return !gone(r); }));
}

bool ObjectPool::owns(const GameObject& object) const {
    auto* m = object.getComponent<PoolMember>();
    return m && m->pool.get() == this;
}

int ObjectPool::prewarm(int n) {
    prune();
    while (int(parked_.size()) < n && (capacity <= 0 || ownedCount() < capacity)) {
        GameObject* copy = build();
        if (!copy) break;
        parked_.push_back(copy);
    }
    return int(parked_.size());
}

bool ObjectPool::reset(GameObject& copy) {
    GameObject* m = master();
    if (!m || !sameShape(*m, copy)) return false;
    copyState(world(), *m, copy, true);
    return true;
}

GameObject* ObjectPool::take(const Vec3& position, const Quat& rotation, Transform* parent) {
    prune();
    GameObject* copy = nullptr;
    while (!parked_.empty() && !copy) {
        GameObject* c = parked_.back().get();
        parked_.pop_back();
        if (reset(*c)) {
            copy = c;
        } else {
            world().destroy(*c);  // altered by game code: a fresh one takes its place
        }
    }
    if (!copy && capacity > 0 && ownedCount() >= capacity) {
        if (whenFull == PoolFullPolicy::Refuse || live_.empty()) {
            world().log().warning("ObjectPool \"" + templatePath + "\": all " + std::to_string(capacity) +
                                  " copies are in use; request refused");
            return nullptr;
        }
        GameObject* oldest = live_.front().get();
        giveBack(*oldest);
        return take(position, rotation, parent);
    }
    if (!copy) copy = build();
    if (!copy || !reset(*copy)) return nullptr;

    auto* m = copy->getComponent<PoolMember>();
    m->live = true;
    live_.push_back(copy);
    copy->transform().setParent(parent, false);
    // A copy at the root belongs to the active scene, even when the pool survives loads.
    if (!parent) copy->setSceneSerial(world().currentSceneSerial());
    copy->transform().setPositionAndRotation(position, rotation);
    copy->setActive(true);
    for (auto* p : copy->getComponentsInChildren<IPoolable>(true)) p->onTakenFromPool();
    return copy;
}

bool ObjectPool::giveBack(GameObject& object) {
    auto* m = object.getComponent<PoolMember>();
    if (!m || m->pool.get() != this) {
        world().log().warning("ObjectPool \"" + templatePath + "\": \"" + object.name() +
                              "\" is not one of its copies; ignored");
        return false;
    }
    if (!m->live) {
        world().log().warning("ObjectPool \"" + templatePath + "\": \"" + object.name() +
                              "\" was given back twice; ignored");
        return false;
    }
    if (object.isDestroying()) return false;
    m->live = false;
    std::erase_if(live_, [&](auto& r) { return r.get() == &object || gone(r); });
    object.setActive(false);
    for (auto* p : object.getComponentsInChildren<IPoolable>(true)) p->onGivenBack();
    forTree(object, [](GameObject& g) {
        tween::killAll(g);
        for (auto& c : g.components()) c->cancelAllInvokes();
    });
    park(object);
    return true;
}

void ObjectPool::park(GameObject& copy) {
    copy.transform().setParent(&parking().transform(), false);
    parked_.push_back(&copy);
}

}  // namespace engine
