#pragma once
// World-space canvases turned into 3D quads for one camera.
//
// Every enabled root canvas with renderMode WorldSpace on a layer the camera
// sees, and inside its view, is laid out like any canvas (same elements: images
// with fills, text), then each quad is placed on the canvas's plane in metres.
// Canvases come farthest first, each canvas's quads in its own draw order, so
// blending is right where bars overlap. Plain-colour quads carry uv.x < 0 and
// draw with whatever texture the batch has bound, so a run of canvases breaks
// into a new batch only where a textured quad's image changes: 200 health bars
// of plain fills are one batch, with text from one font atlas still one.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine {

struct ViewSetup;

struct WorldUiVertex {
    Vec3 position{0};
    Vec2 uv{-1.f, -1.f};  // x < 0: plain colour, the texture is not read
    uint32_t color = 0xffffffffu;
};

struct WorldUiBatch {
    const Image* image = nullptr;  // null: every quad of the batch is plain colour
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

struct WorldUiDrawList {
    std::vector<WorldUiVertex> vertices;  // four per quad: top-left, top-right, bottom-right, bottom-left
    std::vector<WorldUiBatch> batches;
    int canvases = 0;  // canvases drawn
    size_t quadCount() const { return vertices.size() / 4; }
    void clear() {
        vertices.clear();
        batches.clear();
        canvases = 0;
    }
};

// Builds the world canvases' quads as seen from view. Scratch buffers are kept
// between calls in the builder, so a frame allocates nothing once warm.
class WorldCanvasBuilder {
  public:
    void build(UiSystem& ui, const ViewSetup& view, WorldUiDrawList& out);

  private:
    struct Entry {
        Canvas* canvas;
        float distance;
        Vec3 origin, right, up;  // right and up span the whole canvas in metres
    };
    std::vector<Entry> entries_;
    std::vector<UiElementHit> elements_;
    UiDrawList quads_;
};

}  // namespace engine
