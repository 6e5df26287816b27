#pragma once
#include <string>

#include "game/core/Singleton.h"
#include "game/effects/PoolManager.h"
#include "game/effects/UPoolObject.h"

namespace Valtrik::Utility {

// The game's pool of parked objects, keyed by group name. The holder makes one
// that survives scene loads; what it parks belongs to the level and drops out
// of its lists when the level goes.
class UPoolManager : public Singleton<UPoolManager> {
  public:
    int maxInstanceCount = 128;

    template <class F>
    static void fields(F& f) {
        f("maxInstanceCount", &UPoolManager::maxInstanceCount);
    }
    int MaxInstanceCount() const { return maxInstanceCount; }

    void awake() override;

    void Push(const std::string& groupKey, UPoolObject* poolObject);
    UPoolObject* Pop(const std::string& groupKey);
    bool Contains(const std::string& groupKey);
    void Clear();
    bool CanPush();
    PoolManager<std::string, UPoolObject>& poolManager() { return poolManager_; }

  private:
    PoolManager<std::string, UPoolObject> poolManager_{128};
};

}  // namespace Valtrik::Utility
