/*
 * Keeps delayed and repeating calls in one list and fires them against game time. Scheduling
 * replaces the live entry with the same owner and key. Cancelling only marks entries dead, so a
 * callback may cancel or schedule while tick walks the list; tick erases the dead ones at its end.
 */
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
        // Stored before the first call, so the callback can find and cancel its own entry.
        entries_.push_back(
            std::make_unique<Entry>(Entry{nextId_++, owner, key, std::move(fn), now + interval, interval}));
        Entry& e = *entries_.back();
        e.fn();  // may cancel itself
        return;
    }
    entries_.push_back(
        std::make_unique<Entry>(Entry{nextId_++, owner, key, std::move(fn), now + delay, interval}));
}

void TimerSystem::cancel(const Component* owner, const std::string& key) {
    for (auto& e : entries_)
        if (e->owner == owner && e->key == key) e->dead = true;
}

void TimerSystem::cancelOwnedBy(const Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) e->dead = true;
}

bool TimerSystem::isScheduled(const Component* owner, const std::string& key) const {
    for (auto& e : entries_)
        if (!e->dead && e->owner == owner && e->key == key) return true;
    return false;
}

size_t TimerSystem::count() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead; }));
}

void TimerSystem::fire(Entry& e) {
    if (e.dead) return;
    // State moves on before the call: a one-shot that reschedules its own key leaves a fresh live
    // entry.
    if (e.interval < 0.f)
        e.dead = true;
    else
        e.next += e.interval;
    e.fn();
}

void TimerSystem::tick() {
    const double now = world_.time().time + 1e-6;
    // Entries added by callbacks lie past n and wait for the next tick.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        // A long frame may owe several calls: a few are paid, the rest dropped.
        // An interval of 0 repeats once a frame.
        for (int paid = 0; paid < kMaxCatchUp; ++paid) {
            if (e.dead || e.next > now) break;
            fire(e);
            if (e.interval == 0.f) break;
        }
        // With interval 0.5, next 1.0 and now 6.2, eight calls bring next to 5.0; this skips to
        // 6.5.
        if (!e.dead && e.next <= now && e.interval > 0.f)
            e.next += (std::floor((now - e.next) / e.interval) + 1) * e.interval;  // keep the beat
    }
    std::erase_if(entries_, [](const auto& e) { return e->dead; });
}

}  // namespace engine
