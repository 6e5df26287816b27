#include "engine/render/MeshRig.h"

#include <algorithm>

namespace engine {

namespace {

// The parts joined, each taking its coarsest lod whose error stays within
// allowance (a negative allowance: the parts themselves). *error receives the
// largest error of the choices.
MeshPtr join(const std::vector<MeshPtr>& parts, float allowance, float* error) {
    auto m = std::make_shared<Mesh>();
    m->name = "Rig";
    *error = 0;
    for (size_t b = 0; b < parts.size(); ++b) {
        const Mesh* part = parts[b].get();
        if (!part) continue;
        for (const MeshLod& lod : parts[b]->lods)
            if (lod.mesh && lod.error <= allowance) {
                part = lod.mesh.get();
                *error = std::max(*error, lod.error);
            }
        uint32_t base = uint32_t(m->vertices.size());
        m->vertices.insert(m->vertices.end(), part->vertices.begin(), part->vertices.end());
        m->bones.resize(m->vertices.size(), uint8_t(b));
        for (uint32_t i : part->indices) m->indices.push_back(base + i);
    }
    m->markChanged();
    return m;
}

}  // namespace

MeshPtr makeRigMesh(const std::vector<MeshPtr>& parts) {
    float ignored = 0;
    MeshPtr rig = join(parts, -1.f, &ignored);
    std::vector<float> allowances;
    for (auto& p : parts)
        if (p)
            for (const MeshLod& lod : p->lods)
                if (lod.mesh) allowances.push_back(lod.error);
    std::sort(allowances.begin(), allowances.end());
    allowances.erase(std::unique(allowances.begin(), allowances.end()), allowances.end());
    // As the mesh library does for single meshes: a version is kept only when
    // it saves a good share of the triangles of the one before.
    size_t triangles = rig->triangleCount();
    for (float allowance : allowances) {
        float error = 0;
        MeshPtr lod = join(parts, allowance, &error);
        if (lod->triangleCount() * 5 > triangles * 4) continue;
        triangles = lod->triangleCount();
        lod->name = "Rig (lod " + std::to_string(rig->lods.size() + 1) + ")";
        rig->lods.push_back({lod, error});
    }
    return rig;
}

}  // namespace engine
