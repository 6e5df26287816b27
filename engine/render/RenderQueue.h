#pragma once
// What one camera draws in a frame, worked out on the CPU with no GPU types:
// culled and batched meshes, the lights, and the camera-facing quads of
// particles, sprites, decals and blob shadows. The GPU backend only uploads
// and submits what this produces, so culling and batching are tested headless.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Effects.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class Camera;
class RenderRegistry;

struct ViewSetup {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 position{0};
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    std::array<Vec4, 6> planes{};  // inward-facing frustum planes (n.xyz, d)
    uint32_t cullingMask = 0xffffffffu;
    float farClip = 1000.f;
    // Pixels one unit covers one unit away (perspective) or anywhere
    // (orthographic), for choosing mesh lods; 0 always draws full detail.
    float pixelsPerUnit = 0;
    bool orthographic = false;

    // False when a sphere lies wholly outside the frustum.
    bool sphereVisible(const Vec3& centre, float radius) const;
};
ViewSetup makeView(const Camera& camera);
// pixelHeight: the height of the picture in pixels, for lods (0: none).
ViewSetup makeView(const Mat4& view, const Mat4& projection, float farClip,
                   uint32_t cullingMask = 0xffffffffu, float pixelHeight = 0);

// The most a lod's outline may stray on screen, in pixels.
inline constexpr float kLodPixelError = 1.0f;
// What to draw of `mesh` with this transform: the coarsest lod whose outline
// stays within kLodPixelError of the full mesh's on screen, else the mesh.
const MeshPtr& chooseLod(const MeshPtr& mesh, const Mat4& model, const Bounds& worldBounds,
                         const ViewSetup& view);

// Per-instance data as the GPU reads it: 96 bytes.
struct InstanceData {
    Mat4 model{1};
    Vec4 color{1};
    Vec4 emission{0};
};

struct DrawBatch {
    MeshPtr mesh;
    const Material* material = nullptr;  // shading parameters and texture of the whole batch
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    float depth = 0;  // distance along the view, for sorting
};

struct LightSetup {
    static constexpr int kMaxPoints = 4;
    Vec3 sunDirection{0, -1, 0};  // the way the light travels
    Vec3 sunColor{1};             // colour times intensity
    int pointCount = 0;
    std::array<Vec4, kMaxPoints> pointPosition{};  // xyz, range
    std::array<Vec4, kMaxPoints> pointColor{};     // rgb times intensity
};
LightSetup gatherLights(const RenderRegistry& registry, const Environment& env, const Vec3& viewer);

struct EffectVertex {
    Vec3 position{0};
    Vec2 uv{0};
    uint32_t color = 0xffffffffu;
};

enum class EffectLayer : uint8_t { Ground, Transparent };

struct EffectBatch {
    const Image* image = nullptr;  // null: the builtin texture
    BuiltinTexture builtin = BuiltinTexture::Soft;
    ParticleBlend blend = ParticleBlend::Alpha;
    EffectLayer layer = EffectLayer::Transparent;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
    float depth = 0;
};

class RenderQueue {
  public:
    void clear();
    // Meshes seen by the view; with batching, renderers sharing a mesh and
    // compatible materials become one instanced batch.
    void buildMeshes(const RenderRegistry& registry, const ViewSetup& view, bool batching);
    // Quads of decals and blob shadows (Ground), particles and sprites (Transparent).
    void buildEffects(const RenderRegistry& registry, const ViewSetup& view, const Environment& env,
                      const LightSetup& lights);

    std::vector<InstanceData> instances;
    std::vector<DrawBatch> opaque;             // grouped by batch, in first-seen order
    std::vector<DrawBatch> transparent;        // back to front
    std::vector<EffectVertex> effectVertices;  // four per quad
    std::vector<EffectBatch> effects;          // Ground first, then Transparent back to front
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int triangles = 0;
    int particles = 0;

  private:
    struct Pending {
        uint32_t batch;
        InstanceData data;
    };
    std::vector<Pending> pending_;
    std::vector<uint32_t> counts_;
};

}  // namespace engine
