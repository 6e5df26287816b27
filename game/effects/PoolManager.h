#pragma once
// A keyed pool of parked objects: pushed objects wait (inactive) in the list of
// their key and in the list of their type until something pops them again.
// The lists hold handles, so an object destroyed while parked simply drops out;
// a pop never returns an object that is destroyed or active again, and pushing
// an object that is already parked does nothing. The limit counts objects.
#include <algorithm>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace Valtrik::Utility {

template <class TKey, class TValue>
class PoolManager {
  public:
    explicit PoolManager(int maxInstances = 128) : maxInstances_(maxInstances) {}

    int MaxInstances() const { return maxInstances_; }
    void setMaxInstances(int n) { maxInstances_ = n; }
    // Objects parked (every key), after dropping the ones gone meanwhile.
    int InctanceCount() {
        prune();
        int n = 0;
        for (auto& [key, list] : objects_) n += int(list.size());
        return n;
    }
    int CacheCount() {
        prune();
        return int(cache_.size());
    }
    bool CanPush() { return InctanceCount() + 1 < maxInstances_; }

    // Parks value under key; at the limit the value is told it failed (it removes itself).
    void Push(const TKey& key, TValue* value) {
        if (!value || !usable(value)) return;
        if (parked(value)) return;
        if (!CanPush()) {
            value->FailedPush();
            return;
        }
        value->OnPush();
        // OnPush may remove the object outright ("BulletImpact" marks): then it is not kept.
        if (!usable(value)) return;
        objects_[key].push_back(value);
        cache_[std::type_index(typeid(*value))].push_back(value);
    }

    // The first parked object of type U whose key still has a list.
    template <class U = TValue>
    U* Pop() {
        prune();
        auto it = cache_.find(std::type_index(typeid(U)));
        if (it == cache_.end()) return nullptr;
        for (auto& ref : it->second) {
            TValue* v = ref.get();
            if (!ValidateForPop(v) || !keyOf(v)) continue;
            return static_cast<U*>(take(v));
        }
        return nullptr;
    }
    // The first parked object of the key's list that is a U.
    template <class U = TValue>
    U* Pop(const TKey& key) {
        prune();
        auto it = objects_.find(key);
        if (it == objects_.end()) return nullptr;
        for (auto& ref : it->second) {
            TValue* v = ref.get();
            if (!ValidateForPop(v) || !dynamic_cast<U*>(v)) continue;
            return static_cast<U*>(take(v));
        }
        return nullptr;
    }
    // The first parked object of type U the comparer accepts.
    template <class U = TValue>
    U* Pop(const std::function<bool(U*)>& comparer) {
        prune();
        auto it = cache_.find(std::type_index(typeid(U)));
        if (it == cache_.end()) return nullptr;
        for (auto& ref : it->second) {
            TValue* v = ref.get();
            if (!ValidateForPop(v) || !comparer(static_cast<U*>(v))) continue;
            return static_cast<U*>(take(v));
        }
        return nullptr;
    }

    bool Contains(const TKey& key) {
        prune();
        return objects_.count(key) > 0;
    }
    // Forgets every parked object (they stay parked where they are).
    void Clear() {
        objects_.clear();
        cache_.clear();
    }
    // Still there, inactive and not on its way out.
    bool ValidateForPop(TValue* v) const { return usable(v) && !v->gameObject().activeSelf(); }
    void RemoveObject(const TKey& key, int index) {
        auto it = objects_.find(key);
        if (it == objects_.end() || index < 0 || index >= int(it->second.size())) return;
        TValue* v = it->second[index].get();
        it->second.erase(it->second.begin() + index);
        if (it->second.empty()) objects_.erase(it);
        if (v) RemoveFromCache(v, std::type_index(typeid(*v)));
    }
    void RemoveFromCache(TValue* value, std::type_index type) {
        auto it = cache_.find(type);
        if (it == cache_.end()) return;
        std::erase_if(it->second, [&](const engine::Ref<TValue>& r) { return r.get() == value; });
        if (it->second.empty()) cache_.erase(it);
    }

  private:
    static bool usable(TValue* v) {
        return v && v->hasGameObject() && !v->isDestroying() && !v->gameObject().isDestroying();
    }
    bool parked(TValue* v) const {
        for (auto& [key, list] : objects_)
            for (auto& r : list)
                if (r.get() == v) return true;
        return false;
    }
    const TKey* keyOf(TValue* v) const {
        for (auto& [key, list] : objects_)
            for (auto& r : list)
                if (r.get() == v) return &key;
        return nullptr;
    }
    // Out of both lists, then made live.
    TValue* take(TValue* v) {
        for (auto it = objects_.begin(); it != objects_.end();) {
            std::erase_if(it->second, [&](const engine::Ref<TValue>& r) { return r.get() == v; });
            it = it->second.empty() ? objects_.erase(it) : std::next(it);
        }
        RemoveFromCache(v, std::type_index(typeid(*v)));
        v->Create();
        return v;
    }
    // Drops handles to objects destroyed or made active by someone else.
    void prune() {
        auto stale = [](const engine::Ref<TValue>& r) {
            TValue* v = r.get();
            return !usable(v) || v->gameObject().activeSelf();
        };
        for (auto it = objects_.begin(); it != objects_.end();) {
            std::erase_if(it->second, stale);
            it = it->second.empty() ? objects_.erase(it) : std::next(it);
        }
        for (auto it = cache_.begin(); it != cache_.end();) {
            std::erase_if(it->second, stale);
            it = it->second.empty() ? cache_.erase(it) : std::next(it);
        }
    }

    int maxInstances_;
    std::map<TKey, std::vector<engine::Ref<TValue>>> objects_;
    std::map<std::type_index, std::vector<engine::Ref<TValue>>> cache_;
};

}  // namespace Valtrik::Utility
