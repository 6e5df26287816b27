/*
 * Keeps the press count and interactable state shared by the controls, and turns them into a tint
 * on each late update; Button applies the same interactable check before it fires.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

const std::vector<std::string>& enumNames(Selectable::Transition) {
    static const std::vector<std::string> n = {"None", "ColorTint"};
    return n;
}

Graphic* Selectable::graphic() const {
    return targetGraphic ? targetGraphic : gameObject().getComponent<Graphic>();
}

bool Selectable::isInteractable() const {
    if (!interactable) return false;
    // The walk starts at this object, so a CanvasGroup here or on any ancestor can switch the
    // control off.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (auto* g : t->gameObject().getComponents<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

void Selectable::awake() {
    if (!targetGraphic) targetGraphic = gameObject().getComponent<Graphic>();
}

void Selectable::onPointerDown(PointerEvent&) {
    if (isInteractable()) ++pressCount_;
}
void Selectable::onPointerUp(PointerEvent&) {
    // A release can follow a press that was ignored or cleared by onDisable(), so the count must
    // not drop below zero.
    if (pressCount_ > 0) --pressCount_;
}
void Selectable::onPointerCancel(PointerEvent&) {
    if (pressCount_ > 0) --pressCount_;
}
void Selectable::onDisable() {
    pressCount_ = 0;
}

void Selectable::lateUpdate() {
    if (transition != Transition::ColorTint) return;
    // Disabled wins over pressed when both hold.
    if (auto* g = graphic())
        g->setTint(!isInteractable() ? disabledColor : isPressed() ? pressedColor : normalColor);
}

void Button::onPointerClick(PointerEvent&) {
    click();
}

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

}  // namespace engine
