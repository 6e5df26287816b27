#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"
#include "engine/render/RenderSettings.h"
#include "engine/services/Service.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class World;

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshesDrawn = 0;  // mesh renderers that passed culling, summed over cameras
    int meshesCulled = 0;
    int particles = 0;
    int cameras = 0;
    int uiQuads = 0;
    int worldCanvases = 0;  // world-space canvases drawn, summed over cameras
    int worldUiQuads = 0;
    int worldUiDrawCalls = 0;
    double cpuMs = 0;  // time spent building and submitting the frame
    double gpuMs = 0;  // submit-to-finish of the GPU work, when measured
    int width = 0, height = 0;
    uint64_t frames = 0;
};

// The rendering service: draws every camera of the world in depth order, then
// the screen effects, then the UI overlay. It also holds the shared material
// and mesh libraries, which the scene loader uses even when nothing is drawn.
class Renderer : public Service {
  public:
    Renderer();
    ~Renderer() override;
    const char* name() const override { return "renderer"; }
    void attach(World& world) override;
    void sceneLoaded(const SceneInfo& info) override;

    World* world() const { return world_; }
    RenderRegistry& registry() { return *registry_; }
    MaterialLibrary& materials() { return materials_; }
    MeshLibrary& meshes() { return meshes_; }

    // The scene's environment (from its settings block "render", or defaults).
    Environment& environment() { return environment_; }
    // What a frame uses: an enabled RenderSettings component, else the scene's.
    const Environment& currentEnvironment() const;

    // The UI canvas hands over its draw list; it is drawn over the 3D image
    // each frame until replaced (pass null before the list goes away).
    void setUiDrawList(const UiDrawList* list) { ui_ = list; }
    const UiDrawList* uiDrawList() const { return ui_; }

    // Repeated meshes with the same material draw as one instanced call.
    void setBatching(bool on) { batching_ = on; }
    bool batching() const { return batching_; }
    // Waits for the GPU each frame to measure gpuMs (benchmarks).
    void setMeasureGpu(bool on) { measureGpu_ = on; }

    const FrameStats& stats() const { return stats_; }
    virtual bool hasGpu() const { return false; }

    // Writes the last finished frame as a PNG. False (with the reason in the log) on failure.
    virtual bool saveScreenshot(const std::string& pngPath) = 0;
    // The last finished frame, RGBA rows top to bottom.
    virtual bool readPixels(Image& out) = 0;

  protected:
    World* world_ = nullptr;
    FrameStats stats_;
    bool batching_ = true;
    bool measureGpu_ = false;

  private:
    std::unique_ptr<RenderRegistry> registry_;
    MaterialLibrary materials_;
    MeshLibrary meshes_;
    Environment environment_;
    const UiDrawList* ui_ = nullptr;
};

Renderer* renderer(World& world);

// Draws nothing: for headless runs, tests and the bot. Frames are still counted.
class NullRenderer final : public Renderer {
  public:
    const char* name() const override { return "null renderer"; }
    void render() override { ++stats_.frames; }
    bool saveScreenshot(const std::string& pngPath) override;
    bool readPixels(Image& out) override;
};

std::unique_ptr<Renderer> makeNullRenderer();

// Headless runs: the null renderer and a windowless platform of the given screen size.
void installHeadlessRendering(World& world, Vec2 screenSize = {1280, 720});

}  // namespace engine
