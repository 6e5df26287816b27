/*
 * Runs a cage's light and its gate. A repeating call picks a colour each second and a tween fades
 * the light to it, independently of the gate. The gate is polled in update(): once the level
 * controller reports it ready, and this cage is the one concerned, it opens a single time and its
 * pickup zones go off.
 */
#include "game/levels/TargetObject.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/core/Constants.h"
#include "game/core/Managers.h"
#include "game/core/Prefs.h"
#include "game/hud/GameUIManager.h"
#include "game/hud/PlayerButtonController.h"
#include "game/levels/LevelController.h"
#include "game/levels/PickUpItem.h"

void TargetObject::start() {
    counter = 0;
    invokeRepeating(
        "change_LightColor", [this] { change_LightColor(); }, 0.f, 1.f);
}

void TargetObject::change_LightColor() {
    engine::Color to = Color_Change(counter);
    if (light) {
        // The tween outlives this call, so the callback holds its own reference and checks it
        // before writing. Starting from the light's present colour and lasting 1 s, the same as
        // the repeat interval, the fades join up.
        engine::Ref<engine::Light> l = light;
        engine::Color from = light->color;
        engine::tween::value(gameObject(), 0.f, 1.f, 1.f, [l, from, to](float t) {
            if (l) l->color = engine::lerp(from, to, t);
        });
    }
    counter += 1;
}

engine::Color TargetObject::Color_Change(int n) {
    float f = std::clamp(float(n % 20), 0.f, 1.f);
    engine::Color c = engine::lerp(startColor, nextColor, f);
    // Reaching nextColor makes it the new start and draws a fresh goal, so the colours keep
    // changing.
    if (c == nextColor) {
        startColor = nextColor;
        nextColor = randomColor();
    }
    return c;
}

engine::Color TargetObject::randomColor() {
    auto& rnd = world().random();
    // Channels lie between about 0.39 and 0.98, which keeps the light from going dark.
    return {rnd.range(100.f, 250.f) / 255.f, rnd.range(100.f, 250.f) / 255.f, rnd.range(100.f, 250.f) / 255.f,
            1.f};
}

void TargetObject::update() {
    LevelController* lc = LevelController::_instance;
    // opened_ makes this a one-time event, although the ready flag may stay set. With no current
    // group, the check below lets the cage open.
    if (!lc || !lc->readyTopenGate || opened_) return;
    // Only the cage being freed opens: a cage opened earlier stays open and its
    // zones stay off, so walking past it again frees nothing.
    if (lc->currentGroupOfManTarget && !transform().isChildOf(&lc->currentGroupOfManTarget->transform()) &&
        &gameObject() != lc->currentGroupOfManTarget)
        return;
    openGate();
}

void TargetObject::openGate() {
    opened_ = true;
    if (fancyGate) {
        // Both zones go: the gate's own and the inner one on its child.
        for (auto* zone : fancyGate->getComponentsInChildren<Valtrik::PickUpItem>(true)) {
            zone->setEnabled(false);
            if (auto* box = zone->gameObject().getComponent<engine::BoxCollider>()) box->setEnabled(false);
        }
        if (auto* anim = fancyGate->getComponent<engine::Animator>()) anim->play(openState);
        auto* source = fancyGate->getComponent<engine::AudioSource>();
        if (source && gateSound && prefs().getInt(Keys::sound) == 1) source->playOneShot(gateSound);
    }
    if (auto* hud = Valtrik::UI::GameUIManager::_cust_instance) hud->HideMessage();
    // Clears the button press so that it does not linger after the gate has opened.
    if (auto* b = PlayerButtonController::cust_instance) b->isPickUpButtonPressed = false;
}
