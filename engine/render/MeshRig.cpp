/*
 * Merges the parts' meshes and lods into one vertex buffer tagged with bone numbers, recording
 * which index range draws each part at each detail.
 */
#include "engine/render/MeshRig.h"

namespace engine {

RigMesh makeRigMesh(const std::vector<MeshPtr>& parts) {
    RigMesh rig;
    auto m = std::make_shared<Mesh>();
    m->name = "Rig";
    rig.parts.resize(parts.size());
    for (size_t b = 0; b < parts.size(); ++b) {
        if (!parts[b]) continue;
        auto add = [&](const Mesh& level) {
            // Each level's indices count from its own first vertex, so they shift by what is
            // already merged: after 24 vertices, index 3 becomes 27.
            uint32_t base = uint32_t(m->vertices.size());
            m->vertices.insert(m->vertices.end(), level.vertices.begin(), level.vertices.end());
            m->bones.resize(m->vertices.size(), uint8_t(b));
            RigMesh::Range r{uint32_t(rig.indices.size()), uint32_t(level.indices.size())};
            for (uint32_t i : level.indices) rig.indices.push_back(base + i);
            rig.parts[b].push_back(r);
            return r;
        };
        RigMesh::Range full = add(*parts[b]);
        m->indices.insert(m->indices.end(), rig.indices.begin() + full.first,
                          rig.indices.begin() + full.first + full.count);
        // A lod without a mesh repeats the full range, so later lods keep their slots.
        for (const MeshLod& lod : parts[b]->lods)
            if (lod.mesh)
                add(*lod.mesh);
            else
                rig.parts[b].push_back(full);
    }
    m->markChanged();
    rig.mesh = std::move(m);
    return rig;
}

}  // namespace engine
