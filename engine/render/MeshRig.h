#pragma once
// A character built of rigid parts (a bone object per limb, each with its own
// MeshRenderer) drawn as one skinned mesh: every vertex carries the index of
// its bone, and the bones' transforms and colours go to the GPU with the draw.
// One draw per character instead of one per part; the parts stay ordinary
// renderers for everything else (hits, ragdolls, colour changes), and a part
// that cannot join this frame (see RenderQueue) simply draws on its own.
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

// The parts' meshes joined, part i's vertices carried by bone i, with coarser
// versions (lods) wherever the parts have them: each version takes, part by
// part, the coarsest lod within one error allowance, and its error is the
// largest any part's choice makes.
MeshPtr makeRigMesh(const std::vector<MeshPtr>& parts);

}  // namespace engine
