#include "engine/scene/EngineComponents.h"

#include "engine/scene/Registry.h"

namespace engine {

void registerEngineComponents(ComponentRegistry& registry) {
    (void)registry;
}

}  // namespace engine
