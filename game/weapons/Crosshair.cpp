/*
 * Spreads a gun's crosshair arms with the player's state, shows or hides them, and fades the hit
 * images. A watch sequence polls the weapon's state list and hands a changed list's matching entry
 * to StartProcessing, which runs spread on the arms. Separately, update sets visibility and lowers
 * the hit images' alpha, while HitEffect starts a sequence that raises it. The running flags let a
 * new animation replace the old one. Null arms and images are skipped.
 */
#include "game/weapons/Crosshair.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/ui/UiImage.h"
#include "game/core/GameController.h"
#include "game/hud/PlayerButtonController.h"

namespace Valtrik::UI {

void Crosshair::awake() {
    weaponAnimatorCallbacks = gameObject().getComponent<IWeaponAnimatorCallbacks>();
    wasPlayerStates = {PlayerState::Idle};
}

void Crosshair::findArms() {
    if (crosshairComponents.up || armsPath.empty()) return;
    // The arms may be hidden (a gun put away hides them), so they are looked up
    // below the canvas object rather than among active objects.
    auto slash = armsPath.find('/');
    // The part before the first slash names the root, the rest is looked up below it:
    // "GameplayHUD/Crosshair" gives "GameplayHUD", then "Crosshair". Without a slash the root
    // itself holds the arms.
    engine::GameObject* root = world().find(armsPath.substr(0, slash));
    engine::Transform* arms = root && slash != std::string::npos
                                  ? root->transform().find(armsPath.substr(slash + 1))
                                  : (root ? &root->transform() : nullptr);
    if (!arms) return;
    auto part = [arms](const char* n) {
        engine::Transform* t = arms->find(n);
        return t ? &t->gameObject() : nullptr;
    };
    crosshairComponents.up = part("Up");
    crosshairComponents.down = part("Down");
    crosshairComponents.left = part("Left");
    crosshairComponents.right = part("Right");
}

// Sequences stop when the gun is put away, so the state watch starts again each
// time the gun comes out (a gun shown a second time would otherwise never spread).
void Crosshair::onEnable() {
    // Until start has run, begun_ is false and the watch is left for start to open, after the arms
    // are looked up.
    if (begun_ && weaponAnimatorCallbacks) watch_ = startSequence(CrosshairUpdate());
}

void Crosshair::start() {
    begun_ = true;
    findArms();
    if (weaponAnimatorCallbacks && !isSequenceRunning(watch_)) watch_ = startSequence(CrosshairUpdate());
}

engine::Sequence Crosshair::CrosshairUpdate() {
    for (;;) {
        co_await engine::seconds(0.1f);
        const std::vector<PlayerState>& states = weaponAnimatorCallbacks->ActiveState();
        // Lists are compared whole, order included, and the first equal entry wins. A list without
        // an entry is still remembered, so it starts no spread and is not searched for again.
        if (states != wasPlayerStates) {
            for (auto& entry : crosshairStates)
                if (entry.playerStates == states) {
                    StartProcessing(entry.value, entry.sec);
                    break;
                }
            wasPlayerStates = states;
        }
        co_await engine::nextFrame();
    }
}

void Crosshair::StartProcessing(float value, float sec) {
    // Two spreads at once would pull the arms to different targets. The new one carries on from
    // where the arms stand.
    if (crosshairAnimationIsRunning) stopSequence(crosshairAnimation_);
    crosshairAnimation_ = startSequence(spread(value, sec));
}

engine::Sequence Crosshair::spread(float value, float sec) {
    auto& c = crosshairComponents;
    const engine::Vec3 targets[4] = {{0, value, 0}, {0, -value, 0}, {-value, 0, 0}, {value, 0, 0}};
    engine::GameObject* arms[4] = {c.up, c.down, c.left, c.right};
    float left = sec;
    crosshairAnimationIsRunning = true;
    for (;;) {
        float dt = world().time().deltaTime;
        float k = std::clamp(dt * sec, 0.f, 1.f);
        for (int i = 0; i < 4; ++i)
            if (arms[i]) {
                auto& t = arms[i]->transform();
                t.setLocalPosition(glm::mix(t.localPosition(), targets[i], k));
            }
        // Time is checked after the step, so there is at least one pass. With sec 0.2 and frames
        // of 0.06 s there are four.
        left -= dt;
        if (left <= 0.f) break;
        co_await engine::nextFrame();
    }
    crosshairAnimationIsRunning = false;
}

void Crosshair::update() {
    auto* gc = GameController::_instance;
    if (!gc || gc->_gamestate != GameState::Gameplay) {
        SetVisible(false);
        return;
    }
    SetVisible(true);
    auto* buttons = PlayerButtonController::cust_instance;
    if (hideOnZoom && buttons && buttons->isZoomButtonPressed) SetVisible(false);
    ResetHitEffectAlpha(hitEffectSmooth);
}

void Crosshair::onDisable() {
    if (crosshairComponents.down) SetVisible(false);
}

void Crosshair::SetVisible(bool visible) {
    auto& c = crosshairComponents;
    for (auto* arm : {c.up, c.down, c.left, c.right})
        if (arm && arm->activeSelf() != visible) arm->setActive(visible);
}

void Crosshair::HitEffect() {
    HitEffect(hitEffectSmooth);
}

void Crosshair::HitEffect(float smooth) {
    if (hitEffectIsRunning) stopSequence(hitEffectAnimation_);
    hitEffectAnimation_ = startSequence(HitEffectProcessing(smooth));
}

engine::Sequence Crosshair::HitEffectProcessing(float smooth) {
    if (hitEffect.empty()) co_return;
    hitEffectIsRunning = true;
    for (;;) {
        float step = world().time().deltaTime * smooth;
        for (auto* img : hitEffect)
            if (img) img->setAlpha(std::min(1.f, img->alpha() + step));
        // The last image decides when the rise is over; if it is null, the sequence ends after one
        // step.
        if (!hitEffect.back() || std::abs(hitEffect.back()->alpha() - 1.f) < 1e-3f) break;
        co_await engine::nextFrame();
    }
    hitEffectIsRunning = false;
}

void Crosshair::ResetHitEffectAlpha(float smooth) {
    // The fade waits while the rise runs, or the two would work against each other. The first
    // image tells whether anything is left to fade: at smooth 5 and 0.02 s frames the step is 0.1,
    // so a full alpha is gone in ten frames.
    if (hitEffect.empty() || hitEffectIsRunning || !hitEffect[0] || std::abs(hitEffect[0]->alpha()) < 1e-3f)
        return;
    float step = world().time().deltaTime * smooth;
    for (auto* img : hitEffect)
        if (img) img->setAlpha(std::max(0.f, img->alpha() - step));
}

}  // namespace Valtrik::UI
