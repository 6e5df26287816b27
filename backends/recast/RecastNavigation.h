#pragma once
#include <memory>

#include "engine/services/Service.h"

namespace backends {

// The navigation service on Recast (bake) and Detour (queries, crowd). Set it
// as ServiceId::Navigation; reach it through engine::navigation(world).
std::unique_ptr<engine::Service> makeRecastNavigation();

}  // namespace backends
