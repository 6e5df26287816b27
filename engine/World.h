#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Service.h"
#include "engine/settings/Settings.h"

namespace engine {

class AnimationSystem;
class ComponentRegistry;
class SceneManager;
class Resources;
class SequenceScheduler;
class TimerSystem;
class TweenSystem;
class UiSystem;

struct WorldConfig {
    uint64_t seed = 1;
    std::string contentDir;                   // holds scenes/ and resources/
    std::unique_ptr<Clock> clock;             // default: the system clock
    std::unique_ptr<SettingsStore> settings;  // default: an in-memory store
};

// The engine's world: every scene object, the frame loop, the clock, the log,
// the random generator, the stored settings, input and the services. One world
// is current at a time (the game's components reach it through world()).
class World {
  public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();
    // Game statics (single-instance holders' flags and the like) belong to one
    // run: a hook added here runs whenever a new world starts.
    static void addResetHook(std::function<void()> hook);

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Clock& clock() { return *clock_; }
    Random& random() { return random_; }
    SettingsStore& settings() { return *settings_; }
    void setSettings(std::unique_ptr<SettingsStore> store);
    Input& input() { return input_; }
    const std::string& contentDir() const { return contentDir_; }

    ComponentRegistry& registry() { return *registry_; }
    SceneManager& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }
    SequenceScheduler& sequences() { return *sequences_; }
    TimerSystem& timers() { return *timers_; }
    TweenSystem& tweens() { return *tweens_; }
    AnimationSystem& animation() { return *animation_; }

    // The UI system (engine/ui/UiSystem.h): a component on the world's hidden
    // "[UiSystem]" object, which sets this slot while it lives; null before installUi().
    UiSystem* ui() const { return ui_; }
    void setUi(UiSystem* ui) { ui_ = ui; }

    Service* service(ServiceId id) const { return services_[size_t(id)].get(); }

    // Counts transform changes anywhere in the world, so caches (physics sync)
    // can tell in one read whether anything moved.
    uint64_t transformEpoch() const { return transformEpoch_; }
    void noteTransformChanged() { ++transformEpoch_; }
    // Grows with every component the world registers, so a cache of what components an
    // object has (physics: who hears trigger callbacks) can tell in one read whether any came.
    uint64_t componentSerial() const { return nextSerial_; }
    // The tagged transforms (Transform::setWatchTag) changed since the last call, each
    // once, in the order they first changed; out is overwritten.
    void takeWatchedChanges(std::vector<Transform*>& out);
    void dropWatchedChange(Transform& t);
    void setService(ServiceId id, std::unique_ptr<Service> service);

    // Objects. A new object is active and belongs to the active scene.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Deferred to the end of the frame (or after delay seconds of game time).
    void destroy(GameObject& object, float delay = 0.f);
    void destroy(Component& component);
    // Moves a root object (with its children) out of the scene so it survives loads.
    void dontDestroyOnLoad(GameObject& object);

    // Searches active objects only; "a/b/c" is a path from a root.
    GameObject* find(std::string_view nameOrPath) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && visible(*c, includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && visible(*c, includeInactive)) out.push_back(t);
        return out;
    }
    std::vector<GameObject*> roots() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

    // One frame of dt real seconds (scaled by timeScale for game time).
    void step(float dt);
    // Inside step(): scene loads then wait for the end of the frame.
    bool stepping() const { return stepping_; }
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Walk every component in each phase instead of the per-phase lists (the
    // benchmark compares the two; the order of calls is the same either way).
    void setWalkEveryComponent(bool every) { walkEveryComponent_ = every; }

    // --- used by the engine's own parts ---
    void registerComponent(Component& c);
    void componentEnabledChanged(Component& c);
    void activate(GameObject& root);  // awake + onEnable down a freshly built tree
    void setBuilding(bool building) { building_ = building; }
    bool building() const { return building_; }
    void propagateActive(GameObject& object, bool wasActive);
    void destroyNow(GameObject& object);  // immediate: onDisable, onDestroy, free
    int currentSceneSerial() const { return sceneSerial_; }
    void setCurrentSceneSerial(int s) { sceneSerial_ = s; }
    void flushDestroyed();
    void notifySceneLoaded(const SceneInfo& info);
    void notifySceneUnloading(const SceneInfo& info);
    void updateRootMembership(GameObject& object);
    void setRootIndex(GameObject& root, int index);
    int rootIndex(const GameObject& root) const;

  private:
    static void markDestroying(GameObject& g);
    void startPending();
    bool visible(const Component& c, bool includeInactive) const;
    void callEnable(Component& c);
    void callDisable(Component& c);
    // Every enabled component of the list on an active, built object; the walk
    // covers the components that were listed when it began.
    template <class Fn>
    void forEachIn(std::vector<Component*>& list, Fn&& fn) {
        ++walking_;
        size_t n = list.size();
        for (size_t i = 0; i < n && i < list.size(); ++i) {
            Component* c = list[i];
            if (c->isDestroying() || !c->enabled()) continue;
            const GameObject& g = c->gameObject();
            if (g.staged() || !g.activeInHierarchy()) continue;
            fn(*c);
        }
        if (--walking_ == 0) applyPhaseEdits();
    }
    template <class Fn>
    void forEachInPhase(int phase, Fn&& fn) {
        forEachIn(walkEveryComponent_ ? components_ : phaseLists_[phase], fn);
    }
    void listInPhases(Component& c, bool listed);
    void applyPhaseEdits();
    void unlistFreed(const std::function<bool(const Component*)>& freed);

    Log log_;
    Time time_;
    std::unique_ptr<Clock> clock_;
    Random random_;
    std::unique_ptr<SettingsStore> settings_;
    Input input_;
    std::string contentDir_;
    std::unique_ptr<ComponentRegistry> registry_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<SequenceScheduler> sequences_;
    std::unique_ptr<TimerSystem> timers_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<AnimationSystem> animation_;
    std::array<std::unique_ptr<Service>, size_t(ServiceId::Count)> services_;
    UiSystem* ui_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // Per frame phase (fixed update, update, late update): the enabled components
    // whose type overrides it, in creation order. Edits made while a phase walks
    // wait until the walk ends, so a component enabled mid-walk joins from the
    // next phase on, like a component created then.
    std::array<std::vector<Component*>, 3> phaseLists_;
    std::vector<Component*> unstarted_;  // creation order; start() not yet called
    struct PhaseEdit {
        Component* component;
        bool listed;
    };
    std::vector<PhaseEdit> phaseEdits_;
    int walking_ = 0;
    uint64_t nextSerial_ = 0;
    bool walkEveryComponent_ = false;
    struct PendingDestroy {
        Object* object;
        std::weak_ptr<Object*> token;
        bool isObject;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    double fixedAccumulator_ = 0;
    uint64_t transformEpoch_ = 0;
    friend class Transform;
    std::vector<Transform*> watchedChanges_;
    int sceneSerial_ = 1;
    bool building_ = false;
    bool quitRequested_ = false;
    bool stepping_ = false;
    World* previous_ = nullptr;
    std::vector<GameObject*> roots_;  // root objects in order (creation order unless moved)
};

// The current world; shorthand for World::current().
inline World& world() {
    return World::current();
}

}  // namespace engine
