#include "game/effects/UPoolObject.h"

#include "engine/World.h"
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
    gameObject().setActive(true);
}

void UPoolObject::OnPush() {
    if (gameObject().name().find("BulletImpact") != std::string::npos) {
        world().destroy(gameObject());
        return;
    }
    // Parked here, it stays out of the engine pool it may have come from: that
    // pool sees it as in use and never hands it to anyone else meanwhile.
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
