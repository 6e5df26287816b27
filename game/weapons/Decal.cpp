#include "game/weapons/Decal.h"

#include <cmath>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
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
    if (!hit.collider) return nullptr;
    const DecalParams* entry = match(params, hit.collider->material());
    if (!entry) return nullptr;
    auto& w = engine::world();
    engine::GameObject* copy = nullptr;
    if (!entry->HitDecal.empty()) {
        const std::string& path = entry->HitDecal[w.random().range(0, int(entry->HitDecal.size()))];
        copy = w.resources().instantiate(path);
        if (copy) {
            copy->transform().setPositionAndRotation(hit.point, engine::lookRotation(hit.normal));
            // A mark on something that moves (a zombie, a pushed crate) rides along
            // with it; scaled parents would skew it, so those keep it in the world.
            if (hit.gameObject && !hit.gameObject->isDestroying()) {
                engine::Vec3 s = hit.gameObject->transform().lossyScale();
                if (std::abs(s.x - 1.f) < 1e-3f && std::abs(s.y - 1.f) < 1e-3f && std::abs(s.z - 1.f) < 1e-3f)
                    copy->transform().setParent(&hit.gameObject->transform(), true);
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

void DecalDestroyer::start() {
    world().destroy(gameObject(), lifeTime);
}

}  // namespace Valtrik
