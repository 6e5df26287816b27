#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class World;

// Repeating timers and delayed calls keyed by (component, key). Driven by game
// time: they stand still while timeScale is 0.
class TimerSystem {
  public:
    explicit TimerSystem(World& world) : world_(world) {}
    // interval < 0: call once after delay. delay 0 calls at once (inside this call).
    void schedule(Component* owner, const std::string& key, std::function<void()> fn, float delay,
                  float interval);
    void cancel(const Component* owner, const std::string& key);
    void cancelOwnedBy(const Component* owner);
    bool isScheduled(const Component* owner, const std::string& key) const;
    void tick();  // fire what is due
    size_t count() const;

  private:
    struct Entry {
        uint64_t id;
        Component* owner;
        std::string key;
        std::function<void()> fn;
        double next;
        float interval;
        bool dead = false;
    };
    static constexpr int kMaxCatchUp = 8;
    void fire(Entry& e);
    World& world_;
    // Each entry on the heap: it stays put (its callback runs in place) while
    // that callback schedules more. Dead entries go at the end of a tick.
    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
};

}  // namespace engine
