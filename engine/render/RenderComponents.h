#pragma once

namespace engine {
class ComponentRegistry;
// Registers the rendering components for scene files: "Camera", "MeshRenderer",
// "Light", "RenderSettings", "ParticleSystem", "SpriteRenderer", "DecalRenderer",
// "BlobShadow", "PostProcess".
void registerRenderComponents(ComponentRegistry& registry);
}  // namespace engine
