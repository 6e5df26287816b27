/*
 * Eases the player and gun cameras to a narrower field of view while zoom is on, and shows a round
 * scope picture when the button controller has a scope camera. Each frame update compares that
 * controller's state with what was last applied and acts only on a difference. The scope switches
 * at once in showScope, while the field of view moves over several frames in the zoom sequence.
 * start has to come first, since it records the resting field of view and finds the overlay.
 */
#include "game/player/FPWeaponZoom.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "game/hud/PlayerButtonController.h"

namespace Valtrik {

namespace {
// Opaque outside a circle, clear inside, with a thin reticle: laid over the
// square scope picture it makes the round view of a rifle scope.
engine::ImagePtr scopeMask() {
    static engine::ImagePtr mask = [] {
        auto img = std::make_shared<engine::Image>();
        const int n = 256;
        img->width = img->height = n;
        img->name = "ScopeMask";
        img->pixels.assign(size_t(n) * n * 4, 0);
        // The centre lies between pixels, at 127.5, and the radius is 126.
        const float c = (n - 1) * 0.5f, r = n * 0.5f - 2.f;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = x - c, dy = y - c, d = std::sqrt(dx * dx + dy * dy);
                // A ramp one pixel wide softens the edge: d = 125 gives 0, 125.5 gives 0.5 and 126
                // gives 1.
                float a = std::clamp(d - r + 1.f, 0.f, 1.f);  // outside the lens
                if (d < r - 3.f && d > r - 9.f) a = 0.85f;    // dark rim
                // Offsets go ..., -0.5, 0.5, ..., so the 0.8 limit picks the two middle rows or
                // columns. The centre stays open out to 10 pixels.
                bool line = (std::abs(dx) < 0.8f || std::abs(dy) < 0.8f) && d > 10.f && d < r - 3.f;
                if (line) a = std::max(a, 0.9f);
                uint8_t* p = &img->pixels[(size_t(y) * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(a * 255.f);
            }
        return img;
    }();
    return mask;
}
}  // namespace

void FPWeaponZoom::start() {
    if (_FPCamera) wasFOVValue = _FPCamera->fieldOfView;
    // The overlay starts hidden, so it is looked up below its canvas object.
    auto slash = scopeOverlayPath.find('/');
    if (auto* root = world().find(scopeOverlayPath.substr(0, slash)))
        if (auto* t = slash == std::string::npos ? &root->transform()
                                                 : root->transform().find(scopeOverlayPath.substr(slash + 1)))
            overlay_ = &t->gameObject();
    if (overlay_) {
        if (auto* pic = overlay_->findChild("Picture")) picture_ = pic->getComponent<engine::UiImage>();
        if (auto* mask = overlay_->findChild("Mask"))
            if (auto* img = mask->getComponent<engine::UiImage>()) img->setSprite(scopeMask());
        overlay_->setActive(false);
    }
}

void FPWeaponZoom::update() {
    auto* b = PlayerButtonController::cust_instance;
    bool zoomed = b && b->isZoomButtonPressed;
    engine::Camera* scope = b ? b->scopeCamera : nullptr;
    bool want = zoomed && scope;
    // The second test catches a scope camera that changes while zoom stays on.
    if (want != scopeShown_ || (want && scope != shownCamera_)) showScope(want);
    if (zoomed != wasZoomed_) {
        wasZoomed_ = zoomed;
        ZoomProcessing(zoomed ? 1 : 0);
    }
}

void FPWeaponZoom::showScope(bool show) {
    auto* b = PlayerButtonController::cust_instance;
    // The old camera must go off here, because the code below only reaches the new one.
    if (shownCamera_ && shownCamera_ != (b ? b->scopeCamera : nullptr)) shownCamera_->setEnabled(false);
    engine::Camera* scope = b ? b->scopeCamera : nullptr;
    scopeShown_ = show;
    if (scope) scope->setEnabled(show);
    shownCamera_ = show ? scope : nullptr;
    if (overlay_) overlay_->setActive(show);
    if (show && picture_ && scope && scope->targetTexture) picture_->setSprite(scope->targetTexture->image());
}

void FPWeaponZoom::ZoomProcessing(unsigned char code) {
    // A zoom still in progress would pull the cameras toward its own target, so it is stopped
    // first.
    if (zoomIsRunning) stopAllSequences();
    startSequence(zoom(code));
}

engine::Sequence FPWeaponZoom::zoom(unsigned char code) {
    zoomIsRunning = true;
    const float target = code == 1 ? fovValue : wasFOVValue;
    for (;;) {
        if (!_FPCamera) break;
        // Easing only approaches its target, so it ends within a hair of it.
        if (std::abs(_FPCamera->fieldOfView - target) < 0.01f) {
            _FPCamera->fieldOfView = target;
            if (_WeaponLayer) _WeaponLayer->fieldOfView = target;
            break;
        }
        // Each frame covers a share of the remaining gap: 60 toward 40 with smooth 10 and a 0.02 s
        // frame gives 56. The cap at 1 keeps a long frame from overshooting.
        float k = std::min(1.f, world().time().deltaTime * smooth);
        _FPCamera->fieldOfView += (target - _FPCamera->fieldOfView) * k;
        if (_WeaponLayer) _WeaponLayer->fieldOfView += (target - _WeaponLayer->fieldOfView) * k;
        co_await engine::nextFrame();
    }
    zoomIsRunning = false;
}

}  // namespace Valtrik
