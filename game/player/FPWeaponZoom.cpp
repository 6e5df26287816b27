#include "game/player/FPWeaponZoom.h"

#include <cmath>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiImage.h"
#include "game/hud/PlayerButtonController.h"

namespace Valtrik {

void FPWeaponZoom::start() {
    if (_FPCamera) wasFOVValue = _FPCamera->fieldOfView;
    overlay_ = world().find(scopeOverlayPath);
    if (overlay_) {
        if (auto* pic = overlay_->findChild("Picture")) picture_ = pic->getComponent<engine::UiImage>();
        overlay_->setActive(false);
    }
}

void FPWeaponZoom::update() {
    auto* b = PlayerButtonController::cust_instance;
    bool zoomed = b && b->isZoomButtonPressed;
    engine::Camera* scope = b ? b->scopeCamera : nullptr;
    bool want = zoomed && scope;
    if (want != scopeShown_ || (want && scope != shownCamera_)) showScope(want);
    if (zoomed != wasZoomed_) {
        wasZoomed_ = zoomed;
        ZoomProcessing(zoomed ? 1 : 0);
    }
}

void FPWeaponZoom::showScope(bool show) {
    auto* b = PlayerButtonController::cust_instance;
    if (shownCamera_ && shownCamera_ != (b ? b->scopeCamera : nullptr)) shownCamera_->setEnabled(false);
    engine::Camera* scope = b ? b->scopeCamera : nullptr;
    scopeShown_ = show;
    if (scope) scope->setEnabled(show);
    shownCamera_ = show ? scope : nullptr;
    if (overlay_) overlay_->setActive(show);
    if (show && picture_ && scope && scope->targetTexture) picture_->setSprite(scope->targetTexture->image());
}

void FPWeaponZoom::ZoomProcessing(unsigned char code) {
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
        float k = std::min(1.f, world().time().deltaTime * smooth);
        _FPCamera->fieldOfView += (target - _FPCamera->fieldOfView) * k;
        if (_WeaponLayer) _WeaponLayer->fieldOfView += (target - _WeaponLayer->fieldOfView) * k;
        co_await engine::nextFrame();
    }
    zoomIsRunning = false;
}

}  // namespace Valtrik
