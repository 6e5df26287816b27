/*
 * Binds each render component type to its scene-file name in one call on the given
 * ComponentRegistry.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcess.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Registry.h"

namespace engine {

// Scene files refer to these exact strings, so changing one breaks files that hold the old
// spelling. The list in the header has to change along with it.
void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Camera>("Camera");
    registry.add<MeshRenderer>("MeshRenderer");
    registry.add<Light>("Light");
    registry.add<RenderSettings>("RenderSettings");
    registry.add<ParticleSystem>("ParticleSystem");
    registry.add<SpriteRenderer>("SpriteRenderer");
    registry.add<DecalRenderer>("DecalRenderer");
    registry.add<BlobShadow>("BlobShadow");
    registry.add<PostProcess>("PostProcess");
}

}  // namespace engine
