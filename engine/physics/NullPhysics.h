#pragma once
// Physics that does nothing: queries hit nothing, components register nothing,
// character controllers move by exactly the displacement given. For headless
// runs that want no simulation.
#include <memory>

#include "engine/services/Service.h"

namespace engine {

std::unique_ptr<Service> makeNullPhysics();

}  // namespace engine
