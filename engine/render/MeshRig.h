#pragma once
// A character built of rigid parts (a bone object per limb, each with its own
// MeshRenderer) drawn as one skinned mesh: every vertex carries the index of
// its bone, and the bones' transforms and colours go to the GPU with the draw.
// One draw per character instead of one per part; the parts stay ordinary
// renderers for everything else (hits, ragdolls, colour changes), and a part
// that cannot join this frame (see RenderQueue) simply draws on its own.
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"

namespace engine {

// The most parts one rig draws; those beyond draw on their own.
inline constexpr int kMaxRigBones = 32;

class MeshRig : public RenderComponent {
  public:
    static constexpr RenderKind kKind = RenderKind::Rig;
    RenderKind renderKind() const override { return kKind; }

    template <class F>
    static void fields(F&) {}
};

// The parts' meshes in one vertex buffer, part i's vertices carried by bone i,
// each part at full detail and at each of its lods, so a frame can still pick
// every part's detail (and cull every part) on its own: it gathers the chosen
// index ranges, and the one draw reads those.
struct RigMesh {
    struct Range {
        uint32_t first = 0, count = 0;  // in `indices`
    };
    // Vertices and bones of every part at every detail; its indices are the
    // parts at full detail, so it also draws as it is.
    MeshPtr mesh;
    std::vector<uint32_t> indices;          // every part at every detail, into mesh's vertices
    std::vector<std::vector<Range>> parts;  // [part][0: full detail, k: lod k]
};
RigMesh makeRigMesh(const std::vector<MeshPtr>& parts);

}  // namespace engine
