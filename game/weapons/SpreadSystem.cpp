/*
 * Picks a spread entry by the player's current states and applies it: bullet spread turns the
 * firepoint by a random angle, camera spread turns the look target. Initialize must supply the
 * pointers first, since without them the processing calls return early.
 */
#include "game/weapons/SpreadSystem.h"

#include "engine/World.h"
#include "game/player/FPController.h"

namespace Valtrik {

const std::vector<std::string>& enumNames(PlayerState) {
    // Listed in the order of the enum values, so a name's index equals its value.
    static const std::vector<std::string> names{"Idle",  "Walk", "Run",    "Crouch",
                                                "InAir", "Fire", "Reload", "Sight"};
    return names;
}

void SpreadSystem::Initialize(engine::GameObject* cam, NGMouseLook* look, engine::GameObject* point,
                              IWeaponAnimatorCallbacks* callbacks) {
    camera = cam;
    mouseLook = look;
    firepoint = point;
    weaponAnimatorCallbacks = callbacks;
}

void SpreadSystem::BulletSpreadProcessing() {
    if (!weaponAnimatorCallbacks || !firepoint) return;
    const auto& states = weaponAnimatorCallbacks->ActiveState();
    for (auto& entry : bulletSpread) {
        // The whole list must be equal, order included: an entry of Sight, Walk does not match the
        // states Walk, Sight. The first match wins, and with none the firepoint keeps its last
        // rotation.
        if (entry.state != states) continue;
        auto& rnd = engine::world().random();
        float x = rnd.range(entry.minX, entry.maxX);
        float y = rnd.range(entry.minY, entry.maxY);
        firepoint->transform().setLocalEulerAngles(engine::Vec3(x, y, 0));
        return;
    }
}

void SpreadSystem::CameraSpreadProcessing() {
    if (!weaponAnimatorCallbacks || !mouseLook) return;
    const auto& states = weaponAnimatorCallbacks->ActiveState();
    for (auto& entry : cameraSpread) {
        if (entry.state != states) continue;
        mouseLook->m_CameraTargetRot =
            mouseLook->m_CameraTargetRot * engine::eulerDegrees(engine::Vec3(-entry.deviationAlongX, 0, 0));
        if (entry.chakeEffect && camera)
            camera->transform().setLocalRotation(camera->transform().localRotation() *
                                                 engine::eulerDegrees(engine::Vec3(0, 0, entry.chakeForce)));
        return;
    }
}

void SpreadSystem::ResetFirepointRotation() {
    if (firepoint) firepoint->transform().setLocalRotation(engine::Quat(1, 0, 0, 0));
}

}  // namespace Valtrik
