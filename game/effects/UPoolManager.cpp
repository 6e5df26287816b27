/*
 * Every call goes straight to the pool template, so its limit, pruning and duplicate rules apply
 * here too.
 */
#include "game/effects/UPoolManager.h"

namespace Valtrik::Utility {

void UPoolManager::awake() {
    // Copies the limit once; changing the field afterwards leaves the pool's own limit as it was.
    poolManager_.setMaxInstances(maxInstanceCount);
}

void UPoolManager::Push(const std::string& groupKey, UPoolObject* poolObject) {
    poolManager_.Push(groupKey, poolObject);
}

UPoolObject* UPoolManager::Pop(const std::string& groupKey) {
    return poolManager_.Pop(groupKey);
}

bool UPoolManager::Contains(const std::string& groupKey) {
    return poolManager_.Contains(groupKey);
}

void UPoolManager::Clear() {
    poolManager_.Clear();
}

bool UPoolManager::CanPush() {
    return poolManager_.CanPush();
}

}  // namespace Valtrik::Utility
