#include "game/weapons/Decal.h"

#include <cmath>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Resources.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"

namespace Valtrik {

const DecalParams* Decal::match(const std::vector<DecalParams>& params, const std::string& surface) {
    for (auto& p : params)
        if (p.physicMaterial == surface || (!p.texture.empty() && p.texture == surface)) return &p;
    return nullptr;
}

engine::GameObject* Decal::Instantiate(const std::vector<DecalParams>& params, const engine::RaycastHit& hit,
                                       engine::AudioSource* audioSource) {
    return place(params, hit.collider, hit.gameObject, hit.point, hit.normal, audioSource);
}

engine::GameObject* Decal::Instantiate(const std::vector<DecalParams>& params,
                                       const engine::Collision& collision, const engine::Vec3& contactPoint,
                                       engine::AudioSource* audioSource) {
    return place(params, collision.collider, collision.gameObject, contactPoint, collision.normal,
                 audioSource);
}

engine::GameObject* Decal::place(const std::vector<DecalParams>& params, engine::Collider* collider,
                                 engine::GameObject* hitObject, const engine::Vec3& point,
                                 const engine::Vec3& normal, engine::AudioSource* audioSource) {
    if (!collider) return nullptr;
    const DecalParams* entry = match(params, collider->material());
    if (!entry) return nullptr;
    auto& w = engine::world();
    engine::GameObject* copy = nullptr;
    if (!entry->HitDecal.empty()) {
        const int pick = w.random().range(0, int(entry->HitDecal.size()));
        if (entry->pools.size() != entry->HitDecal.size()) entry->pools.assign(entry->HitDecal.size(), {});
        engine::Ref<engine::ObjectPool>& pool = entry->pools[size_t(pick)];
        // At most this many marks of one kind stand at once; the oldest makes room.
        if (!pool) pool = &engine::ObjectPool::obtain(w, entry->HitDecal[size_t(pick)], {0, 48});
        copy = pool ? pool->take(point, engine::lookRotation(normal)) : nullptr;
        if (copy) {
            // A hair off the surface along its normal, facing out of it.
            engine::Vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : engine::Vec3(0, 1, 0);
            copy->transform().setPositionAndRotation(point + n * kSurfaceOffset, engine::lookRotation(n));
            if (auto* destroyer = copy->getComponent<DecalDestroyer>()) destroyer->pool = pool;
            // A mark on something that moves (a zombie, a pushed crate) rides along
            // with it; scaled parents would skew it, so those keep it in the world.
            if (hitObject && !hitObject->isDestroying()) {
                engine::Vec3 s = hitObject->transform().lossyScale();
                if (std::abs(s.x - 1.f) < 1e-3f && std::abs(s.y - 1.f) < 1e-3f && std::abs(s.z - 1.f) < 1e-3f)
                    copy->transform().setParent(&hitObject->transform(), true);
            }
            for (auto* fx : copy->getComponentsInChildren<engine::ParticleSystem>()) fx->play(false);
        }
    }
    if (!entry->HitSound.empty()) {
        const auto& clip = entry->HitSound[w.random().range(0, int(entry->HitSound.size()))];
        if (audioSource && clip && prefs().getInt(Keys::sound) == 1) audioSource->playOneShot(clip);
    }
    return copy;
}

void DecalDestroyer::awake() {
    decalInstance = gameObject().getComponent<DecalInstance>();
}

void DecalDestroyer::onEnable() {
    startSequence(expire());
}

engine::Sequence DecalDestroyer::expire() {
    co_await engine::seconds(lifeTime);
    engine::GameObject& g = gameObject();
    // A pooled mark may ride on a zombie; the pool takes it back from wherever it is.
    if (pool && pool->owns(g))
        pool->giveBack(g);
    else
        world().destroy(g);
}

}  // namespace Valtrik
