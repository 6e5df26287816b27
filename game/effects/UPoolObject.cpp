#include "game/effects/UPoolObject.h"

#include "engine/World.h"
#include "engine/scene/ObjectPool.h"
#include "game/effects/UPoolManager.h"

namespace Valtrik::Utility {

const std::string& UPoolObject::Group() const {
    return gameObject().name();
}

void UPoolObject::awake() {
    myTransform = &transform();
}

void UPoolObject::SetTransform(const engine::Vec3& position, const engine::Quat& rotation) {
    transform().setPositionAndRotation(position, rotation);
}

void UPoolObject::Create() {
    auto* member = gameObject().getComponent<engine::PoolMember>();
    if (member && !member->live())
        if (auto* pool = member->pool(); pool && pool->reclaim(gameObject())) {
            transform().setParent(nullptr, true);  // out of the pool's holder
            return;
        }
    gameObject().setActive(true);
}

void UPoolObject::OnPush() {
    if (gameObject().name().find("BulletImpact") != std::string::npos) {
        world().destroy(gameObject());
        return;
    }
    // A copy of an engine pool parks there, so the engine pool counts it free again.
    auto* member = gameObject().getComponent<engine::PoolMember>();
    if (member && member->live())
        if (auto* pool = member->pool(); pool && pool->giveBack(gameObject())) return;
    gameObject().setActive(false);
}

void UPoolObject::Push() {
    if (auto* manager = UPoolManager::Instance())
        manager->Push(Group(), this);
    else
        world().destroy(gameObject());
}

void UPoolObject::FailedPush() {
    world().log().info("FailedPush");
    world().destroy(gameObject());
}

}  // namespace Valtrik::Utility
