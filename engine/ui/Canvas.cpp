/*
 * Works out how a canvas maps onto the window and where it stands among other canvases. For a
 * screen canvas the scale turns units into pixels and the layout size is the window size divided
 * by it; both are computed on each call, so they follow a resize. Enabling and disabling add the
 * canvas to the UI system and take it off again.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

const std::vector<std::string>& enumNames(Canvas::ScaleMode) {
    static const std::vector<std::string> names = {"ConstantPixelSize", "ScaleWithScreenSize"};
    return names;
}

const std::vector<std::string>& enumNames(Canvas::RenderMode) {
    static const std::vector<std::string> names = {"ScreenSpaceOverlay", "WorldSpace"};
    return names;
}

Vec2 Canvas::screenSize() const {
    return world().input().screenSize();
}

float Canvas::effectiveScale() const {
    if (isWorldSpace()) return 1.f;  // laid out in its own units, placed in metres
    if (scaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.f ? scaleFactor : 1.f;
    Vec2 screen = screenSize();
    // Zero or negative sizes would break the division and the logarithms below, so they give scale
    // 1.
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f)
        return 1.f;
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    // For a 1920x720 window and a 1280x720 reference, lw is 0.585 and lh is 0; halfway gives
    // 2^0.29, about 1.22.
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::size() const {
    if (isWorldSpace()) return glm::max(referenceResolution, Vec2(1e-3f));
    return screenSize() / effectiveScale();
}

bool Canvas::isRootCanvas() const {
    for (auto* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

bool Canvas::drawsOnItsOwn() const {
    if (isWorldSpace()) return false;
    Canvas* root = nullptr;
    // No early exit: root is overwritten on the way up and ends as the topmost canvas, whose mode
    // decides below.
    for (auto* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().getComponent<Canvas>()) root = c;
    if (!root) return true;
    return overrideSorting && !root->isWorldSpace();
}

// A canvas brings the world's UI system with it, so a scene with a UI always
// gets its input handled and its draw list built.
void Canvas::onEnable() {
    uiSystem(world()).addCanvas(this);
}

void Canvas::onDisable() {
    if (auto* ui = UiSystem::find(world())) ui->removeCanvas(this);
}

}  // namespace engine
