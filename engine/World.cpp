/*
 * Owns the game objects of one world and drives them, the services and the schedulers through a
 * frame. createObject() and registerComponent() fill the lists, step() walks them phase by phase,
 * and destroy() only marks and queues until flushDestroyed() frees at the end of the frame.
 * objects_ owns; the root, component, unstarted and phase lists hold plain pointers into it, so
 * they must be cleaned before anything is freed. Callbacks can create, disable or destroy things
 * at almost any point, which is why many loops here use indexes, copies or queued edits.
 */
#include "engine/World.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/animation/Animator.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/sequence/Sequence.h"
#include "engine/sequence/Timers.h"
#include "engine/tween/Tween.h"

namespace engine {

namespace {
World* g_current = nullptr;
// The list is a local static, built on first use, so hooks can be added from static initialisers
// in other files whatever order those run in.
std::vector<std::function<void()>>& resetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}
}  // namespace

// Hooks run in the constructor of each later world. One added while a world exists does not run
// for that world.
void World::addResetHook(std::function<void()> hook) {
    resetHooks().push_back(std::move(hook));
}

// Needs a live world. Code that may run without one should ask currentOrNull().
World& World::current() {
    assert(g_current && "no engine world exists");
    return *g_current;
}
World* World::currentOrNull() {
    return g_current;
}

// A null clock or settings store in the config is replaced by the system clock or an in-memory
// store.
World::World(WorldConfig config)
    : clock_(config.clock ? std::move(config.clock) : std::make_unique<SystemClock>()),
      random_(config.seed),
      settings_(config.settings ? std::move(config.settings) : std::make_unique<MemorySettingsStore>()),
      contentDir_(std::move(config.contentDir)),
      registry_(std::make_unique<ComponentRegistry>()),
      scenes_(std::make_unique<SceneManager>(*this)),
      resources_(std::make_unique<Resources>(*this)),
      sequences_(std::make_unique<SequenceScheduler>(*this)),
      timers_(std::make_unique<TimerSystem>(*this)),
      tweens_(std::make_unique<TweenSystem>(*this)),
      animation_(std::make_unique<AnimationSystem>(*this)) {
    // The world makes itself current before the hooks run, so that they can use current(). The
    // former one is remembered for the destructor.
    previous_ = g_current;
    g_current = this;
    for (auto& hook : resetHooks()) hook();
}

// Makes this world current while it is torn down, so callbacks that ask for current() reach the
// world they belong to. Objects go before the services and schedulers because their callbacks, and
// destroyNow() itself, still use those.
World::~World() {
    World* saved = g_current;
    g_current = this;
    quitRequested_ = true;  // the application ends: onDestroy may tell quitting from a scene change
    // Objects go first (their onDisable/onDestroy may still talk to services).
    auto roots = roots_;
    // Walks a copy, as destroyNow() erases from roots_.
    for (auto* r : roots) destroyNow(*r);
    objects_.clear();
    components_.clear();
    unstarted_.clear();
    for (auto& list : phaseLists_) list.clear();
    phaseEdits_.clear();
    for (auto& s : services_) s.reset();
    animation_.reset();
    tweens_.reset();
    timers_.reset();
    sequences_.reset();
    // If this world was current, the one before it takes over; otherwise the current one stays.
    // With A made and then B, destroying B brings A back, while destroying A first leaves B
    // current.
    g_current = (saved == this) ? previous_ : saved;
}

void World::setSettings(std::unique_ptr<SettingsStore> store) {
    settings_ = std::move(store);
}

// Frees any service already held under this id; null just empties the slot. The service is stored
// before attach() is called, so the world already holds it by then.
void World::setService(ServiceId id, std::unique_ptr<Service> service) {
    services_[size_t(id)] = std::move(service);
    if (services_[size_t(id)]) services_[size_t(id)]->attach(*this);
}

// Objects are held by unique_ptr, so the returned reference stays good when objects_ grows. While
// building_ is set the object starts staged: lookups pass over it and its enable callbacks wait
// for activate().
GameObject& World::createObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& g = *objects_.back();
    g.setStaged(building_);
    g.sceneSerial_ = sceneSerial_;
    if (parent) {
        g.transform().setParent(parent, false);
    } else {
        roots_.push_back(&g);
    }
    g.refreshActiveInHierarchy();
    return g;
}

// Brings roots_ in line with the object's present parent, and does nothing if they already agree.
// A new root goes to the end.
void World::updateRootMembership(GameObject& g) {
    auto it = std::find(roots_.begin(), roots_.end(), &g);
    bool isRoot = g.transform().parent() == nullptr;
    if (isRoot && it == roots_.end()) roots_.push_back(&g);
    if (!isRoot && it != roots_.end()) roots_.erase(it);
}

// The index counts positions after the root has been taken out. With A, B, C, moving A to 1 gives
// B, A, C. A negative or too large index puts it last, and an object that is not a root is
// ignored.
void World::setRootIndex(GameObject& root, int index) {
    auto it = std::find(roots_.begin(), roots_.end(), &root);
    if (it == roots_.end()) return;
    roots_.erase(it);
    if (index < 0 || index >= int(roots_.size()))
        roots_.push_back(&root);
    else
        roots_.insert(roots_.begin() + index, &root);
}

// Counts staged and dying roots too, so the result can differ from the position in roots(), which
// leaves them out.
int World::rootIndex(const GameObject& root) const {
    auto it = std::find(roots_.begin(), roots_.end(), &root);
    return it == roots_.end() ? -1 : int(it - roots_.begin());
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (auto* r : roots_)
        if (!r->staged() && !r->isDestroying()) out.push_back(r);
    return out;
}

// Hands the queued transforms over by swapping, which lets the two buffers be reused. Clearing
// queued_ allows a transform to be queued again for the next round.
void World::takeWatchedChanges(std::vector<Transform*>& out) {
    out.clear();
    out.swap(watchedChanges_);
    for (Transform* t : out) t->queued_ = false;
}

void World::dropWatchedChange(Transform& t) {
    t.queued_ = false;
    std::erase(watchedChanges_, &t);
}

// Serials only rise, so appending keeps components_ in order of registration, and the phase lists
// are sorted by the same number.
void World::registerComponent(Component& c) {
    c.serial_ = ++nextSerial_;
    components_.push_back(&c);
    unstarted_.push_back(&c);
    if (c.enabled_) listInPhases(c, true);
}

// Serial 0 means not registered yet. registerComponent() will then list the component according to
// its enabled_ flag.
void World::componentEnabledChanged(Component& c) {
    if (c.serial_ != 0) listInPhases(c, c.enabled_);
}

namespace {
// The order must match the indexes that step() passes to forEachInPhase: 0 fixed, 1 update, 2
// late.
constexpr uint8_t kPhaseBits[3] = {Component::FixedUpdatePhase, Component::UpdatePhase,
                                   Component::LateUpdatePhase};
}

// Adds or removes a component in the lists of the phases it takes part in, keeping them sorted by
// serial. During a walk the edit is only queued, because inserting or erasing would shift entries
// under the walker.
void World::listInPhases(Component& c, bool listed) {
    if (walking_ > 0) {
        phaseEdits_.push_back({&c, listed});
        return;
    }
    for (int p = 0; p < 3; ++p) {
        if (!(c.phases_ & kPhaseBits[p])) continue;
        auto& list = phaseLists_[p];
        if (listed && (list.empty() || list.back()->serial_ < c.serial_)) {
            list.push_back(&c);  // the usual case: a new component
            continue;
        }
        // An older component that is enabled again goes back to its old place: serial 5 entering
        // 3, 7, 9 lands before 7. The presence check makes repeated calls harmless.
        auto it = std::lower_bound(list.begin(), list.end(), c.serial_,
                                   [](const Component* a, uint64_t s) { return a->serial_ < s; });
        const bool present = it != list.end() && *it == &c;
        if (listed && !present) list.insert(it, &c);
        if (!listed && present) list.erase(it);
    }
}

// Applies the edits in the order they were made, so the last one for a component wins. Call it
// only with walking_ at 0: otherwise listInPhases() would queue each edit again and the loop would
// not end.
void World::applyPhaseEdits() {
    // Index loop: nothing walks now, so each edit applies at once.
    for (size_t i = 0; i < phaseEdits_.size(); ++i)
        listInPhases(*phaseEdits_[i].component, phaseEdits_[i].listed);
    phaseEdits_.clear();
}

// Call this before the memory goes, since the predicate may read the component. Queued phase edits
// are cleaned too, or applyPhaseEdits() would later follow a dead pointer.
void World::unlistFreed(const std::function<bool(const Component*)>& freed) {
    std::erase_if(components_, freed);
    std::erase_if(unstarted_, freed);
    for (auto& list : phaseLists_) std::erase_if(list, freed);
    std::erase_if(phaseEdits_, [&](const PhaseEdit& e) { return freed(e.component); });
}

// Flags the whole subtree at once, so lookups stop returning its objects and a further destroy()
// on any of them is ignored.
void World::markDestroying(GameObject& g) {
    g.destroying_ = true;
    for (auto& c : g.components()) c->destroying_ = true;
    for (auto* ch : g.transform().children()) markDestroying(ch->gameObject());
}

// The object is hidden from lookups straight away but stays in memory until flushDestroyed(). With
// a delay nothing is marked until the timer fires, and the Ref then tells whether the object still
// exists.
void World::destroy(GameObject& object, float delay) {
    if (object.isDestroying()) return;
    if (delay > 0.f) {
        Ref<GameObject> ref(&object);
        timers_->schedule(
            nullptr, "destroy#" + std::to_string(reinterpret_cast<uintptr_t>(&object)),
            [this, ref] {
                if (ref) destroy(*ref);
            },
            delay, -1.f);
        return;
    }
    markDestroying(object);
    pendingDestroy_.push_back({&object, object.token(), true});
}

// Queues this component alone; its object and the other components on it stay.
void World::destroy(Component& component) {
    if (component.isDestroying()) return;
    component.destroying_ = true;
    pendingDestroy_.push_back({&component, component.token(), false});
}

void World::dontDestroyOnLoad(GameObject& object) {
    Transform* root = object.transform().root();
    root->gameObject().setSceneSerial(0);
}

// Calls awake() once, even on a disabled component, then onEnable() if it is enabled. The enabled
// check follows awake(), which may have switched the component off. Flags are set before the
// calls, so a nested call does not repeat them.
void World::callEnable(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (c.enabled() && !c.enabledCalled_ && !c.isDestroying()) {
        c.enabledCalled_ = true;
        c.onEnable();
    }
}

// Calls onDisable() only to match an earlier onEnable(), so a component that was never enabled
// hears nothing.
void World::callDisable(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

// Works from the parent down, because a child's active state depends on its parent's. The caller
// passes the state from before the change, and callbacks run only where the state really differs.
void World::propagateActive(GameObject& g, bool was) {
    g.refreshActiveInHierarchy();
    bool now = g.activeInHierarchy();
    if (now != was && !g.staged()) {
        // Index loops: callbacks may add components or children.
        for (size_t i = 0; i < g.components().size(); ++i) {
            Component& c = *g.components()[i];
            if (now) {
                callEnable(c);
            } else {
                callDisable(c);
                // Going inactive ends the component's sequences. Its timers are cancelled only
                // when it is destroyed.
                sequences_->stopOwnedBy(&c);
            }
        }
    }
    // A copy, so callbacks that move children around do not disturb this loop.
    auto children = g.transform().children();
    for (auto* ch : children) {
        bool childWas = ch->gameObject().activeInHierarchy();
        propagateActive(ch->gameObject(), childWas);
    }
}

// Brings a staged tree to life in two passes. The whole tree is unstaged first, so an awake() can
// already find the other objects in it; then the callbacks run, parents before children. Inactive
// objects are passed over and get theirs from propagateActive() later.
void World::activate(GameObject& root) {
    std::vector<GameObject*> order;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        order.push_back(&g);
        for (auto* c : g.transform().children()) collect(c->gameObject());
    };
    collect(root);
    for (auto* g : order) {
        g->setStaged(false);
        g->refreshActiveInHierarchy();
    }
    for (auto* g : order) {
        if (!g->activeInHierarchy() || g->isDestroying()) continue;
        for (size_t i = 0; i < g->components().size(); ++i) callEnable(*g->components()[i]);
    }
}

// Runs the final callbacks on the whole tree, parents first, and only then frees it, so a callback
// can still reach the other objects in the tree. freeing keeps an object met again on a later walk
// from being handled twice.
void World::destroyNow(GameObject& object) {
    std::vector<GameObject*> order;
    std::unordered_set<const GameObject*> freeing;
    std::vector<GameObject*> tree;
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
        tree.push_back(&g);
        for (auto* c : g.transform().children()) collect(c->gameObject());
    };
    // The callbacks may hang new children on a dying object: walk again until nothing new turns up.
    for (;;) {
        tree.clear();
        collect(object);
        const size_t first = order.size();
        for (auto* g : tree)
            if (freeing.insert(g).second) order.push_back(g);
        if (order.size() == first) break;
        for (size_t k = first; k < order.size(); ++k) markDestroying(*order[k]);
        for (size_t k = first; k < order.size(); ++k) {
            GameObject* g = order[k];
            for (size_t i = 0; i < g->components().size(); ++i) {
                Component& c = *g->components()[i];
                if (!g->staged()) callDisable(c);
                sequences_->stopOwnedBy(&c);
                timers_->cancelOwnedBy(&c);
                // A component that never had awake() gets no onDestroy() either.
                if (c.awoken_) c.onDestroy();
                // Whatever onDisable/onDestroy started goes with the component.
                sequences_->stopOwnedBy(&c);
                timers_->cancelOwnedBy(&c);
            }
            tweens_->killOwnedBy(g);
        }
    }
    if (auto* p = object.transform().parent()) {
        // Detach without the active/scene bookkeeping of a live reparent.
        auto& sib = const_cast<std::vector<Transform*>&>(p->children());
        sib.erase(std::remove(sib.begin(), sib.end(), &object.transform()), sib.end());
    }
    std::erase_if(roots_, [&](GameObject* r) { return freeing.count(r) != 0; });
    // Has to come before objects_ is erased, because the test reads each component's object.
    unlistFreed([&](const Component* c) { return freeing.count(&c->gameObject()) != 0; });
    // Free the whole subtree at once.
    std::erase_if(objects_,
                  [&](const std::unique_ptr<GameObject>& o) { return freeing.count(o.get()) != 0; });
}

// Callbacks may destroy more, so batches are taken until the queue stays empty. Objects go first;
// a component queued on one of them is then gone, and its token makes the second loop skip it.
void World::flushDestroyed() {
    while (!pendingDestroy_.empty()) {
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // Something pending may already be gone (freed with a destroyed ancestor or a scene unload):
        // its token tells, without touching the object.
        auto alive = [](const PendingDestroy& p) {
            return !p.token.expired() && p.token.lock() && *p.token.lock();
        };
        for (auto& p : pending)
            if (alive(p) && p.isObject) destroyNow(*static_cast<GameObject*>(p.object));
        for (auto& p : pending) {
            if (!alive(p) || p.isObject) continue;
            auto* c = static_cast<Component*>(p.object);
            GameObject& g = c->gameObject();
            callDisable(*c);
            sequences_->stopOwnedBy(c);
            timers_->cancelOwnedBy(c);
            if (c->awoken_) c->onDestroy();
            sequences_->stopOwnedBy(c);
            timers_->cancelOwnedBy(c);
            // Taken out of the lists first, since erasing the unique_ptr below frees the
            // component.
            unlistFreed([c](const Component* q) { return q == c; });
            auto& list = const_cast<std::vector<std::unique_ptr<Component>>&>(g.components());
            std::erase_if(list, [&](const std::unique_ptr<Component>& q) { return q.get() == c; });
        }
    }
}

bool World::visible(const Component& c, bool includeInactive) const {
    const GameObject& g = c.gameObject();
    if (g.staged() || g.isDestroying() || c.isDestroying()) return false;
    return includeInactive || g.activeInHierarchy();
}

// For "/A/B/C" the root must be named A, and "B/C" is looked up below it. If that fails, the next
// root called A is tried. Staged, dying and inactive objects are not returned.
GameObject* World::find(std::string_view path) const {
    // "/A/B" (or "A/B") is a path from a root object; a plain name matches any active object.
    const bool fromRoot = !path.empty() && path[0] == '/';
    if (fromRoot) path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    if (slash != std::string_view::npos || fromRoot) {
        std::string_view first = path.substr(0, slash);
        for (auto* r : roots_) {
            if (r->staged() || r->isDestroying() || r->name() != first) continue;
            if (slash == std::string_view::npos) {
                if (r->activeInHierarchy()) return r;
                continue;
            }
            if (auto* t = r->transform().find(path.substr(slash + 1)))
                if (t->gameObject().activeInHierarchy() && !t->gameObject().isDestroying())
                    return &t->gameObject();
        }
        return nullptr;
    }
    // A plain name can match at any depth. When several objects share it, the one created first
    // wins.
    for (auto& o : objects_)
        if (!o->staged() && !o->isDestroying() && o->activeInHierarchy() && o->name() == path) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->staged() && !o->isDestroying() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->staged() && !o->isDestroying() && o->activeInHierarchy() && o->tag() == tag)
            out.push_back(o.get());
    return out;
}

void World::notifySceneLoaded(const SceneInfo& info) {
    for (auto& s : services_)
        if (s) s->sceneLoaded(info);
}
void World::notifySceneUnloading(const SceneInfo& info) {
    for (auto& s : services_)
        if (s) s->sceneUnloading(info);
}

// Calls start() once per component, with the flag set first so that a nested call cannot repeat
// it. Only started components leave unstarted_, so one that was passed over is tried again next
// time.
void World::startPending() {
    auto start = [](Component& c) {
        if (!c.started_) {
            c.started_ = true;
            c.start();
        }
    };
    if (walkEveryComponent_) {
        forEachIn(components_, start);
    } else if (!unstarted_.empty()) {
        forEachIn(unstarted_, start);
    }
    std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

// Runs one frame of dt unscaled seconds. With timeScale at 0 deltaTime is 0, so no new fixed time
// builds up, but update() and lateUpdate() still run.
void World::step(float dt) {
    World* saved = g_current;
    g_current = this;
    stepping_ = true;
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;

    for (auto& s : services_)
        if (s) s->beginFrame();
    input_.beginFrame();

    startPending();
    // Frame time is saved up and spent in fixed portions. With a fixed step of 0.02 and frames of
    // 0.0167, the first frame runs no step, and the second reaches 0.0333, runs one and keeps
    // 0.0133.
    fixedAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the sum just short of it. At most
    // eight steps run per frame.
    while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < 8) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        ++steps;
        time_.inFixedStep = true;
        // Inside a fixed step deltaTime reads as the fixed step; the frame's own value is put back
        // after each one.
        time_.deltaTime = time_.fixedDeltaTime;
        time_.fixedTime += time_.fixedDeltaTime;
        forEachInPhase(0, [](Component& c) {
            if (c.started_) c.fixedUpdate();
        });
        for (auto& s : services_)
            if (s) s->fixedStep(time_.fixedDeltaTime);
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    if (steps == 8) fixedAccumulator_ = 0;  // a very long frame: drop the debt instead of spiralling

    startPending();  // components created by fixed steps start before their first update
    forEachInPhase(1, [](Component& c) {
        if (c.started_) c.update();
    });
    // These run after the updates, so they see what update() changed in this frame. Tweens receive
    // both the scaled and the raw time.
    sequences_->resumeFrameWaits();
    timers_->tick();
    tweens_->tick(time_.deltaTime, dt);
    for (auto& s : services_)
        if (s) s->frameUpdate(time_.deltaTime);
    // Animation: after everything that sets parameters or moves characters this
    // frame, before lateUpdate (cameras that follow a bone) and rendering.
    animation_->tick(time_.deltaTime);
    forEachInPhase(2, [](Component& c) {
        if (c.started_) c.lateUpdate();
    });
    for (auto& s : services_)
        if (s) s->render();
    sequences_->resumeEndOfFrame();
    // Frees only after rendering, so an object destroyed earlier in the frame stays valid memory
    // through the remaining phases.
    flushDestroyed();
    stepping_ = false;  // the pending load below runs outside the frame's phases
    scenes_->processPending();
    // Gives current() back to the world that had it. If there was none, this one stays current.
    g_current = saved ? saved : this;
}

}  // namespace engine
