/*
 * Fills a component registry with the engine's own types: ObjectPool directly, the others through
 * one registration function per subsystem, all given the same registry.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioService.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Registry.h"
#include "engine/touch/TouchControls.h"
#include "engine/ui/UiComponents.h"

namespace engine {

// ComponentRegistry::create() returns null for a name that was not added, so this must run before
// engine types are created by name.
void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<ObjectPool>("ObjectPool");
    registerUiComponents(registry);
    registerTouchComponents(registry);
    registerRenderComponents(registry);
    registerPhysicsComponents(registry);
    registerNavigationComponents(registry);
    registerAudioComponents(registry);
    registerAnimationComponents(registry);
}

}  // namespace engine
