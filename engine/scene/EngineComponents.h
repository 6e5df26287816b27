#pragma once

namespace engine {
class ComponentRegistry;
// Registers every component type the engine itself provides (UI, touch
// controls, physics, navigation, rendering, audio) for scene files.
void registerEngineComponents(ComponentRegistry& registry);
}  // namespace engine
