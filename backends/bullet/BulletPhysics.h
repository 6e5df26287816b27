#pragma once
// The physics service on Bullet. Set it on a world with
//     world.setService(engine::ServiceId::Physics, engine::makeBulletPhysics());
#include <memory>

#include "engine/services/Service.h"

namespace engine {

std::unique_ptr<Service> makeBulletPhysics();

}  // namespace engine
