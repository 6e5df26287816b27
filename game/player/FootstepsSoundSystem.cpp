/*
 * Picks and plays footstep clips for a surface named by a collider's material. Both Play overloads
 * only find that name, one by a ray downward and one from a given collider, and playSurface does
 * the matching and the sound.
 */
#include "game/player/FootstepsSoundSystem.h"

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/Constants.h"
#include "game/core/Prefs.h"

namespace Valtrik {

int FootstepsSoundSystem::playSurface(const std::vector<FootstepParam>& list, const std::string& surface,
                                      engine::AudioSource* source) {
    int played = 0;
    auto& w = engine::world();
    for (auto& p : list) {
        // An entry without clips is skipped before the random pick, which needs at least one to
        // index.
        if (p.FootStepsSound.empty()) continue;
        // Either name may match; a blank texture counts as unset. The loop goes on after a match,
        // so two entries for one surface both sound.
        if (p.physicMaterial != surface && (p.texture.empty() || p.texture != surface)) continue;
        const auto& clip = p.FootStepsSound[w.random().range(0, int(p.FootStepsSound.size()))];
        if (source && clip && prefs().getInt(Keys::sound) == 1) {
            source->playOneShot(clip);
            ++played;
        }
    }
    return played;
}

int FootstepsSoundSystem::Play(const std::vector<FootstepParam>& list, engine::GameObject& object,
                               engine::AudioSource* source) {
    engine::RaycastHit hit;
    if (!engine::Physics::raycast(object.transform().position(), engine::Vec3(0, -1, 0), 10.f, hit)) return 0;
    return playSurface(list, hit.collider->material(), source);
}

int FootstepsSoundSystem::Play(const std::vector<FootstepParam>& list, engine::Collider* collider,
                               engine::AudioSource* source) {
    if (!collider) return 0;
    return playSurface(list, collider->material(), source);
}

}  // namespace Valtrik
