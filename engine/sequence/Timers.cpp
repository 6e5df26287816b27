#include "engine/sequence/Timers.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace engine {

void TimerSystem::schedule(Component* owner, const std::string& key, std::function<void()> fn, float delay,
                           float interval) {
    cancel(owner, key);
    double now = world_.time().time;
    if (delay <= 0.f) {
        if (interval < 0.f) {
            fn();
            return;
        }
        uint64_t id = nextId_++;
        entries_.push_back({id, owner, key, fn, now + interval, interval});
        fn();  // may cancel itself
        return;
    }
    entries_.push_back({nextId_++, owner, key, std::move(fn), now + delay, interval});
}

void TimerSystem::cancel(const Component* owner, const std::string& key) {
    for (auto& e : entries_)
        if (e.owner == owner && e.key == key) e.dead = true;
}

void TimerSystem::cancelOwnedBy(const Component* owner) {
    for (auto& e : entries_)
        if (e.owner == owner) e.dead = true;
}

bool TimerSystem::isScheduled(const Component* owner, const std::string& key) const {
    for (auto& e : entries_)
        if (!e.dead && e.owner == owner && e.key == key) return true;
    return false;
}

size_t TimerSystem::count() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void TimerSystem::fire(uint64_t id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it == entries_.end() || it->dead) return;
    auto fn = it->fn;  // the entry may move while fn runs
    if (it->interval < 0.f)
        it->dead = true;
    else
        it->next += it->interval;
    fn();
}

void TimerSystem::tick() {
    const double now = world_.time().time + 1e-6;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // A long frame may owe several calls: a few are paid, the rest dropped.
        // An interval of 0 repeats once a frame.
        for (int paid = 0; paid < kMaxCatchUp; ++paid) {
            if (i >= entries_.size() || entries_[i].dead || entries_[i].next > now) break;
            fire(entries_[i].id);
            if (i < entries_.size() && entries_[i].interval == 0.f) break;
        }
        if (i < entries_.size() && !entries_[i].dead && entries_[i].next <= now &&
            entries_[i].interval > 0.f) {
            Entry& e = entries_[i];
            e.next += (std::floor((now - e.next) / e.interval) + 1) * e.interval;  // keep the beat
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace engine
