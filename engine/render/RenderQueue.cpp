/*
 * Turns the registry's components and one ViewSetup into flat lists that can be submitted in
 * order. makeView() derives the camera axes, frustum planes and lod scale that the later steps
 * test against, and gatherLights() yields the sun colour that tints the effects. buildMeshes() and
 * buildEffects() append to the queue's vectors, so clear() has to come before a new frame's
 * builds. Where component depths tie, renderSerial() decides, because the registry reorders its
 * lists on removal.
 */
#include "engine/render/RenderQueue.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Built on first use and kept until the program ends, so a DrawBatch can hold its address.
const Material& defaultMaterial() {
    static const Material m("Default", Color(0.72f, 0.72f, 0.70f, 1));
    return m;
}

// A layer outside 0..31 has no bit in the mask and is shown under every mask; testing the range
// first also avoids an undefined shift. With mask 0b101, layers 0 and 2 show and layer 1 does not.
bool layerVisible(const Component& c, uint32_t mask) {
    int layer = c.gameObject().layer();
    return layer < 0 || layer > 31 || (mask & (1u << uint32_t(layer))) != 0;
}

// Materials that shade alike batch together; colour and emission travel per instance.
struct BatchKey {
    // Compared by address: two meshes with equal contents still make two batches, and so do two
    // lods of one mesh.
    const Mesh* mesh;
    const Image* texture;
    bool unlit, doubleSided;
    float specular, smoothness, rim;
    Vec2 tiling;
    bool operator==(const BatchKey& o) const {
        return mesh == o.mesh && texture == o.texture && unlit == o.unlit && doubleSided == o.doubleSided &&
               specular == o.specular && smoothness == o.smoothness && rim == o.rim && tiling == o.tiling;
    }
};
// Tiling is left out of the hash. Keys that differ only there share a hash and are told apart by
// operator==, so a field added to BatchKey must go into the comparison but need not go in here.
struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
        size_t h = std::hash<const void*>()(k.mesh);
        auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
        mix(std::hash<const void*>()(k.texture));
        mix(std::hash<float>()(k.specular) ^ (std::hash<float>()(k.smoothness) << 1) ^
            (std::hash<float>()(k.rim) << 2));
        mix(size_t(k.unlit) | size_t(k.doubleSided) << 1);
        return h;
    }
};

// Dividing by the normal's length makes dot(n, c) + d a distance in world units, which
// sphereVisible() needs to compare it with a radius. A zero normal is passed through to avoid
// dividing by zero.
Vec4 plane(const Vec4& p) {
    float l = glm::length(Vec3(p));
    return l > 0 ? p / l : p;
}

// ax and ay are half extents from the centre c. Exactly four vertices are added per call, which
// the batch code relies on when it divides the vertex count by 4 to get quad numbers.
void pushQuad(std::vector<EffectVertex>& out, const Vec3& c, const Vec3& ax, const Vec3& ay, uint32_t color) {
    out.push_back({c - ax - ay, {0, 1}, color});
    out.push_back({c + ax - ay, {1, 1}, color});
    out.push_back({c + ax + ay, {1, 0}, color});
    out.push_back({c - ax + ay, {0, 0}, color});
}

}  // namespace

// Rejects only when the centre is more than r behind one plane, so a sphere just outside a frustum
// corner can still pass. That errs toward drawing too much, never too little.
bool ViewSetup::sphereVisible(const Vec3& c, float r) const {
    for (auto& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

ViewSetup makeView(const Mat4& view, const Mat4& projection, float farClip, uint32_t cullingMask,
                   float pixelHeight) {
    ViewSetup v;
    v.view = view;
    v.projection = projection;
    v.viewProjection = projection * view;
    v.cullingMask = cullingMask;
    v.farClip = farClip;
    // The inverse view matrix is the camera's placement in the world: its first three columns are
    // the camera's axes and the fourth its position.
    Mat4 inv = glm::inverse(view);
    v.position = Vec3(inv[3]);
    v.right = glm::normalize(Vec3(inv[0]));
    v.up = glm::normalize(Vec3(inv[1]));
    v.forward = -glm::normalize(Vec3(inv[2]));  // GL view space looks down -Z
    const Mat4& m = v.viewProjection;
    // GLM indexes by column first, so a row has to be gathered from the four columns.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    // Each plane is one side of -w <= x, y, z <= w in clip space, written as a row sum that is
    // positive inside: left, right, bottom, top, near, far.
    v.planes = {plane(row(3) + row(0)), plane(row(3) - row(0)), plane(row(3) + row(1)),
                plane(row(3) - row(1)), plane(row(3) + row(2)), plane(row(3) - row(2))};
    // Clip-space y is projection[1][1] * y (over the depth, in perspective): half the picture per unit.
    v.orthographic = projection[2][3] == 0.f;
    // For a 1080 pixel picture and projection[1][1] = 1.732 (a 60 degree vertical field of view),
    // this gives 1080 * 0.5 * 1.732, about 935 pixels per unit.
    v.pixelsPerUnit = std::max(pixelHeight, 0.f) * 0.5f * std::abs(projection[1][1]);
    return v;
}

ViewSetup makeView(const Camera& camera) {
    return makeView(camera.viewMatrix(), camera.projectionMatrix(), camera.farClip, camera.cullingMask,
                    camera.pixelRect().w);
}

// Projects each lod's error to pixels and compares it with kLodPixelError. At 935 pixels per unit,
// scale 2 and distance 20, one mesh unit covers 93.5 pixels, so an error of 0.01 (0.94 pixels)
// passes and 0.02 (1.87) does not. The result refers to the argument or to an entry of its lods,
// so the mesh must outlive it.
const MeshPtr& chooseLod(const MeshPtr& mesh, const Mat4& model, const Bounds& worldBounds,
                         const ViewSetup& view) {
    if (mesh->lods.empty() || view.pixelsPerUnit <= 0) return mesh;
    // The longest axis counts, so a mesh scaled by (1, 3, 1) is judged at scale 3 and its error is
    // not underrated.
    float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    float pixels = view.pixelsPerUnit * scale;
    if (!view.orthographic) {
        // By distance rather than depth, so turning on the spot never swaps a mesh;
        // from the nearest point of its bounds, to be on the safe side.
        float distance = glm::length(worldBounds.center() - view.position) - worldBounds.radius();
        // The viewer is inside or touching the bounding sphere; dividing by a zero or negative
        // distance would make no sense, so full detail is used.
        if (distance <= 1e-3f) return mesh;
        pixels /= distance;
    }
    // Searches from the last lod to the first, so the list must run from fine to coarse for the
    // first match to be the coarsest one allowed.
    for (size_t i = mesh->lods.size(); i-- > 0;)
        if (mesh->lods[i].mesh && mesh->lods[i].error * pixels <= kLodPixelError) return mesh->lods[i].mesh;
    return mesh;
}

// Picks one sun and up to kMaxPoints point lights. Lights that are not directional are handled as
// points, and those without intensity or range are dropped.
LightSetup gatherLights(const RenderRegistry& registry, const Environment& env, const Vec3& viewer) {
    LightSetup out;
    const Light* sun = nullptr;
    std::vector<const Light*> points;
    for (Light* l : registry.of<Light>()) {
        if (l->type == LightType::Directional) {
            // On equal intensity the light listed first stays. Intensity is not checked against
            // zero, so even a dark directional light takes the place of the environment's sun.
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else if (l->intensity > 0 && l->range > 0) {
            points.push_back(l);
        }
    }
    if (sun) {
        out.sunDirection = glm::normalize(sun->transform().forward());
        out.sunColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
    } else {
        Vec3 d = env.sunDirection;
        // Normalizing a zero vector would give NaN, so a missing direction becomes straight down.
        out.sunDirection = glm::length(d) > 1e-6f ? glm::normalize(d) : Vec3(0, -1, 0);
        out.sunColor = Vec3(env.sunColor.r, env.sunColor.g, env.sunColor.b) * env.sunIntensity;
    }
    // The nearest point lights, by distance to their reach.
    std::sort(points.begin(), points.end(), [&](const Light* a, const Light* b) {
        // Subtracting the range ranks lights by how near their reach comes: one 10 away with range
        // 8 scores 2 and beats one 5 away with range 1, which scores 4.
        float da = glm::length(a->transform().position() - viewer) - a->range;
        float db = glm::length(b->transform().position() - viewer) - b->range;
        return da != db ? da < db : a->renderSerial() < b->renderSerial();
    });
    for (const Light* l : points) {
        if (out.pointCount == LightSetup::kMaxPoints) break;
        Vec3 p = l->transform().position();
        out.pointPosition[size_t(out.pointCount)] = Vec4(p, l->range);
        out.pointColor[size_t(out.pointCount)] =
            Vec4(Vec3(l->color.r, l->color.g, l->color.b) * l->intensity, 0);
        ++out.pointCount;
    }
    return out;
}

// Has to run before buildMeshes() is called again: leftover opaque batches would be counted and
// laid out anew without their instance data. The vectors keep their capacity, so later frames can
// reuse the memory.
void RenderQueue::clear() {
    instances.clear();
    opaque.clear();
    transparent.clear();
    effectVertices.clear();
    effects.clear();
    meshesDrawn = meshesCulled = triangles = particles = 0;
}

// Works in two passes. The first culls, picks lods and assigns each opaque renderer to a batch,
// holding its data in pending_; the second places that data so each batch's instances are
// contiguous. Blended meshes bypass batching and are sorted on their own.
void RenderQueue::buildMeshes(const RenderRegistry& registry, const ViewSetup& view, bool batching) {
    pending_.clear();
    // Maps a key to a position in opaque rather than to a pointer, since opaque may reallocate as
    // it grows.
    std::unordered_map<BatchKey, uint32_t, BatchKeyHash> index;
    struct Transparent {
        InstanceData data;
        DrawBatch batch;
        uint64_t serial;
    };
    std::vector<Transparent> blended;
    for (MeshRenderer* r : registry.of<MeshRenderer>()) {
        if (!r->mesh || r->mesh->indices.empty() || !layerVisible(*r, view.cullingMask)) continue;
        const Mat4& model = r->transform().localToWorld();
        Bounds b = r->mesh->bounds().transformed(model);
        Vec3 centre = b.center();
        // Tested with the full mesh's bounds, before the lod is chosen.
        if (!view.sphereVisible(centre, b.radius())) {
            ++meshesCulled;
            continue;
        }
        const MeshPtr& mesh = chooseLod(r->mesh, model, b, view);
        // A chosen lod without indices is skipped and counts as neither drawn nor culled.
        if (mesh->indices.empty()) continue;
        ++meshesDrawn;
        triangles += int(mesh->triangleCount());
        // The batch stores a bare pointer, so the material has to stay alive until the batch has
        // been used.
        const Material* mat = r->sharedMaterial() ? r->sharedMaterial().get() : &defaultMaterial();
        InstanceData d{model, mat->color.vec(), Vec4(mat->emission.r, mat->emission.g, mat->emission.b, 0)};
        // A colour alpha below 0.999 sends a mesh down the blended path even when its material is
        // not marked transparent.
        if (mat->transparent || mat->color.a < 0.999f) {
            DrawBatch db{mesh, mat, 0, 1, glm::dot(centre - view.position, view.forward)};
            blended.push_back({d, db, r->renderSerial()});
            continue;
        }
        uint32_t batch;
        if (batching) {
            BatchKey key{mesh.get(),    mat->texture.get(), mat->unlit, mat->doubleSided,
                         mat->specular, mat->smoothness,    mat->rim,   mat->tiling};
            // The value offered is the index the next batch would get. If the key is already
            // there, try_emplace keeps the old index and nothing is pushed. The batch keeps the
            // first renderer's material, which is sound because the key covers the shading fields
            // and colour and emission are per instance.
            auto [it, added] = index.try_emplace(key, uint32_t(opaque.size()));
            if (added) opaque.push_back({mesh, mat, 0, 0, 0});
            batch = it->second;
        } else {
            batch = uint32_t(opaque.size());
            opaque.push_back({mesh, mat, 0, 0, 0});
        }
        opaque[batch].instanceCount++;
        pending_.push_back({batch, d});
    }
    // Lay instances out batch by batch.
    uint32_t at = uint32_t(instances.size());
    // Running sums turn counts into offsets: counts 3, 1, 2 give first instances 0, 3, 4 and a
    // total of 6. Each count is then reset to serve as the write position below.
    for (auto& b : opaque) {
        b.firstInstance = at;
        at += b.instanceCount;
        b.instanceCount = 0;
    }
    instances.resize(at);
    // Filling a batch raises its instanceCount back to the full count, and instances keep the
    // order in which they were visited.
    for (auto& p : pending_) {
        DrawBatch& b = opaque[p.batch];
        instances[b.firstInstance + b.instanceCount++] = p.data;
    }
    std::sort(blended.begin(), blended.end(), [](const Transparent& a, const Transparent& b) {
        return a.batch.depth != b.batch.depth ? a.batch.depth > b.batch.depth : a.serial < b.serial;
    });
    // Each blended mesh gets a batch of its own, since merging could break the back to front
    // order. Its instance goes behind the opaque ones.
    for (auto& t : blended) {
        t.batch.firstInstance = uint32_t(instances.size());
        instances.push_back(t.data);
        transparent.push_back(t.batch);
    }
}

// Ground quads are written first, then the transparent items from far to near. The begin and close
// helpers cut the growing vertex list into batches by quad number.
void RenderQueue::buildEffects(const RenderRegistry& registry, const ViewSetup& view, const Environment& env,
                               const LightSetup& lights) {
    auto begin = [&](const Image* image, BuiltinTexture builtin, ParticleBlend blend, EffectLayer layer,
                     float depth) {
        effects.push_back({image, builtin, blend, layer, uint32_t(effectVertices.size() / 4), 0, depth});
    };
    // Recounts from the batch's first quad to the end of the vertices, so it can be called again
    // after a batch was extended. A batch that received no quads is removed. There must be a batch
    // to close.
    auto close = [&]() {
        auto& b = effects.back();
        b.quadCount = uint32_t(effectVertices.size() / 4) - b.firstQuad;
        if (b.quadCount == 0) effects.pop_back();
    };
    Vec3 ambient = (Vec3(env.ambientSky.r, env.ambientSky.g, env.ambientSky.b) +
                    Vec3(env.ambientGround.r, env.ambientGround.g, env.ambientGround.b)) *
                   (0.5f * env.ambientIntensity);
    // One tint serves all lit effects of the view: the mean of sky and ground ambient plus 55% of
    // the sun, capped at 1.25 per channel. With the default Environment and no directional light,
    // red is 0.33 + 1.05 * 0.55, about 0.91. Point lights play no part.
    Vec3 litScale = glm::min(ambient + lights.sunColor * 0.55f, Vec3(1.25f));

    // Ground: the newest decals, then blob shadows.
    std::vector<DecalRenderer*> decals;
    for (DecalRenderer* d : registry.of<DecalRenderer>())
        if (layerVisible(*d, view.cullingMask) && d->opacity() > 0.f) decals.push_back(d);
    std::sort(decals.begin(), decals.end(), [](const DecalRenderer* a, const DecalRenderer* b) {
        return a->renderSerial() > b->renderSerial();
    });
    // The cap comes before the frustum test, so decals out of sight still take up places.
    if (decals.size() > size_t(DecalRenderer::kMaxDecals)) decals.resize(size_t(DecalRenderer::kMaxDecals));
    std::reverse(decals.begin(), decals.end());  // oldest first, newest on top
    for (DecalRenderer* d : decals) {
        Vec3 p = d->transform().position();
        if (!view.sphereVisible(p, d->size)) continue;
        // The spin is applied first, about the decal's own Z axis, so it turns the picture without
        // tilting the normal n.
        Quat q = d->transform().rotation() * glm::angleAxis(glm::radians(d->spin()), Vec3(0, 0, 1));
        Vec3 n = q * Vec3(0, 0, 1);
        float h = d->size * 0.5f;
        Color c = d->tint;
        c.a *= d->opacity();
        c = {c.r * litScale.x, c.g * litScale.y, c.b * litScale.z, c.a};
        const Image* img = d->image.get();
        // Only the latest batch can be extended, because the decals' order must hold; returning to
        // an earlier image starts another batch.
        if (effects.empty() || effects.back().layer != EffectLayer::Ground || effects.back().image != img ||
            effects.back().builtin != d->shape || effects.back().blend != ParticleBlend::Alpha) {
            if (!effects.empty()) close();
            begin(img, d->shape, ParticleBlend::Alpha, EffectLayer::Ground, 0);
        }
        // Lifted 0.004 units along the normal so the quad does not lie in the same plane as a
        // surface at the object's position.
        pushQuad(effectVertices, p + n * 0.004f, q * Vec3(h, 0, 0), q * Vec3(0, h, 0), packColor(c));
    }
    bool shadowsOpen = false;
    for (BlobShadow* s : registry.of<BlobShadow>()) {
        Vec3 p = s->transform().position() + Vec3(0, s->offset, 0);
        if (!layerVisible(*s, view.cullingMask) || !view.sphereVisible(p, s->radius)) continue;
        if (!shadowsOpen) {
            if (!effects.empty()) close();
            begin(nullptr, BuiltinTexture::Soft, ParticleBlend::Alpha, EffectLayer::Ground, 0);
            shadowsOpen = true;
        }
        // Spans the world X and Z axes, so the shadow lies flat however the object is turned.
        pushQuad(effectVertices, p, Vec3(s->radius, 0, 0), Vec3(0, 0, s->radius),
                 packColor({0.02f, 0.02f, 0.04f, std::clamp(s->opacity, 0.f, 1.f)}));
    }
    if (!effects.empty()) close();

    // Transparent: each particle system and sprite, sorted back to front.
    struct Item {
        float depth;
        uint64_t serial;
        // Exactly one of ps and sprite is set, and the loop below branches on which.
        const ParticleSystem* ps;
        const SpriteRenderer* sprite;
    };
    std::vector<Item> items;
    for (ParticleSystem* ps : registry.of<ParticleSystem>()) {
        if (ps->particleCount() == 0 || !layerVisible(*ps, view.cullingMask)) continue;
        // A system is sorted as a whole by its object's position, so its particles never
        // interleave with other items.
        float depth = glm::dot(ps->transform().position() - view.position, view.forward);
        items.push_back({depth, ps->renderSerial(), ps, nullptr});
    }
    for (SpriteRenderer* s : registry.of<SpriteRenderer>()) {
        Vec3 p = s->transform().position();
        if (!layerVisible(*s, view.cullingMask) || !view.sphereVisible(p, glm::length(s->size))) continue;
        items.push_back({glm::dot(p - view.position, view.forward), s->renderSerial(), nullptr, s});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.serial < b.serial;
    });
    std::vector<uint32_t> order;
    for (auto& it : items) {
        if (it.sprite) {
            const SpriteRenderer& s = *it.sprite;
            ParticleBlend blend = s.additive ? ParticleBlend::Additive : ParticleBlend::Alpha;
            const Image* img = s.sprite.get();
            Vec3 scale = s.transform().lossyScale();
            Vec3 ax, ay;
            if (s.billboard == BillboardMode::FaceCamera) {
                ax = view.right;
                ay = view.up;
            } else if (s.billboard == BillboardMode::Vertical) {
                Vec3 to = s.transform().position() - view.position;
                to.y = 0;
                ay = Vec3(0, 1, 0);
                ax = glm::length(to) > 1e-5f ? glm::normalize(glm::cross(ay, to)) : view.right;
            } else {
                ax = s.transform().right();
                ay = s.transform().up();
            }
            ax *= s.size.x * 0.5f * scale.x;
            ay *= s.size.y * 0.5f * scale.y;
            // Moves the centre so the pivot lands on the object's position. Pivot (0.5, 0.5) gives
            // no shift; with pivot.y = 0 the centre moves up by ay, which puts the bottom edge
            // there.
            Vec3 c =
                s.transform().position() - ax * ((s.pivot.x - 0.5f) * 2.f) - ay * ((s.pivot.y - 0.5f) * 2.f);
            if (effects.empty() || effects.back().layer != EffectLayer::Transparent ||
                effects.back().image != img || effects.back().builtin != s.shape ||
                effects.back().blend != blend)
                begin(img, s.shape, blend, EffectLayer::Transparent, it.depth);
            pushQuad(effectVertices, c, ax, ay, packColor(s.tint));
            // Closing after every item keeps the last batch's count right, as the next item may
            // start a new batch without closing this one.
            close();
            continue;
        }
        const ParticleSystem& ps = *it.ps;
        const bool local = ps.space == ParticleSpace::Local;
        const Mat4& toWorld = ps.transform().localToWorld();
        const Quat rot = ps.transform().rotation();
        // Size follows the x scale alone, so local particles stay square under uneven scaling.
        float scale = local ? ps.transform().lossyScale().x : 1.f;
        const auto& list = ps.particles();
        order.resize(list.size());
        std::iota(order.begin(), order.end(), 0u);
        auto worldPos = [&](const Particle& p) {
            return local ? Vec3(toWorld * Vec4(p.position, 1)) : p.position;
        };
        // Alpha blending depends on order, while additive blending gives the same sum either way.
        // Above 1024 particles the stored order is kept, which bounds the cost of sorting.
        if (ps.blend == ParticleBlend::Alpha && list.size() <= 1024) {
            std::vector<float> depth(list.size());
            for (size_t i = 0; i < list.size(); ++i)
                depth[i] = glm::dot(worldPos(list[i]) - view.position, view.forward);
            std::stable_sort(order.begin(), order.end(),
                             [&](uint32_t a, uint32_t b) { return depth[a] > depth[b]; });
        }
        const Image* img = ps.image.get();
        if (effects.empty() || effects.back().layer != EffectLayer::Transparent ||
            effects.back().image != img || effects.back().builtin != ps.texture ||
            effects.back().blend != ps.blend)
            begin(img, ps.texture, ps.blend, EffectLayer::Transparent, it.depth);
        for (uint32_t i : order) {
            const Particle& p = list[i];
            Vec3 wp = worldPos(p);
            Vec3 rel = wp - view.position;
            // Drops particles behind the camera or less than 0.05 units in front of it.
            if (glm::dot(rel, view.forward) < 0.05f) continue;
            float f = p.age / p.lifetime;
            // f is the share of life used up: age 0.5 of lifetime 2 gives 0.25. The size is halved
            // because pushQuad() takes half extents.
            float size = p.size * ps.sizeAt(f) * scale * 0.5f;
            if (size <= 0.f) continue;
            Color lc = ps.colorAt(f);
            Color c{p.color.r * lc.r, p.color.g * lc.g, p.color.b * lc.b, p.color.a * lc.a};
            if (!ps.emissive) c = {c.r * litScale.x, c.g * litScale.y, c.b * litScale.z, c.a};
            if (c.a <= 0.002f) continue;
            Vec3 ax, ay;
            Vec3 vel = local ? rot * p.velocity : p.velocity;
            float speed = glm::length(vel);
            if (ps.stretch > 0.f && speed > 1e-3f) {
                // Long axis along the motion as seen by the camera.
                Vec3 dir = vel / speed;
                Vec3 side = glm::cross(dir, rel);
                float sl = glm::length(side);
                side = sl > 1e-5f ? side / sl : view.right;
                // Length grows with speed while width stays put: size 0.1, stretch 0.5 and speed 4
                // give a half length of 0.1 * (1 + 2) = 0.3.
                ay = dir * (size * (1.f + ps.stretch * speed));
                ax = side * size;
            } else {
                float a = glm::radians(p.rotation);
                float cs = std::cos(a), sn = std::sin(a);
                ax = (view.right * cs + view.up * sn) * size;
                ay = (view.up * cs - view.right * sn) * size;
            }
            pushQuad(effectVertices, wp, ax, ay, packColor(c));
            ++particles;
        }
        // If every particle was skipped, this drops the batch opened for the system, or leaves a
        // shared one unchanged.
        close();
    }
    // Neighbours with the same state draw as one.
    std::vector<EffectBatch> merged;
    // Blob shadows open a batch without comparing states, so it may match the decal batch before
    // it. Joining also requires adjoining quad ranges, and the joined batch keeps the first one's
    // depth.
    for (auto& b : effects) {
        if (!merged.empty()) {
            auto& m = merged.back();
            if (m.layer == b.layer && m.image == b.image && m.builtin == b.builtin && m.blend == b.blend &&
                m.firstQuad + m.quadCount == b.firstQuad) {
                m.quadCount += b.quadCount;
                continue;
            }
        }
        merged.push_back(b);
    }
    effects = std::move(merged);
}

}  // namespace engine
