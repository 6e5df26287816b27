#pragma once

namespace engine {
class ComponentRegistry;
}

// Registers every game component type for scene and template files.
void registerGameComponents(engine::ComponentRegistry& registry);
