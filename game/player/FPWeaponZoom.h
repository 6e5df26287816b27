#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Camera;
class UiImage;
}  // namespace engine

namespace Valtrik {

// Eases the player camera (and the gun camera) toward the zoomed field of view
// and back. While aiming a gun that has a scope camera, that camera is switched
// on and its picture shown in the round scope overlay of the gameplay canvas.
class FPWeaponZoom : public engine::Component {
  public:
    engine::Camera* _FPCamera = nullptr;
    engine::Camera* _WeaponLayer = nullptr;
    float fovValue = 40.f;
    float smooth = 10.f;
    float wasFOVValue = 60.f;
    bool zoomIsRunning = false;
    // The overlay: a picture of the scope camera's texture and its ring, found by path.
    std::string scopeOverlayPath = "GameplayHUD/ScopeOverlay";

    template <class F>
    static void fields(F& f) {
        f("_FPCamera", &FPWeaponZoom::_FPCamera);
        f("_WeaponLayer", &FPWeaponZoom::_WeaponLayer);
        f("fovValue", &FPWeaponZoom::fovValue);
        f("smooth", &FPWeaponZoom::smooth);
        f("scopeOverlayPath", &FPWeaponZoom::scopeOverlayPath);
    }

    engine::Camera* FPCamera() const { return _FPCamera; }
    engine::Camera* WeaponLayer() const { return _WeaponLayer; }
    float FovValue() const { return fovValue; }
    float Speed() const { return smooth; }
    float WasFOVValue() const { return wasFOVValue; }
    bool ZoomIsRunning() const { return zoomIsRunning; }
    bool scopeShown() const { return scopeShown_; }

    void start() override;
    void update() override;
    virtual void ZoomProcessing(unsigned char code);

  private:
    engine::Sequence zoom(unsigned char code);
    void showScope(bool show);
    engine::GameObject* overlay_ = nullptr;
    engine::UiImage* picture_ = nullptr;
    engine::Camera* shownCamera_ = nullptr;
    bool scopeShown_ = false;
    bool wasZoomed_ = false;
};

}  // namespace Valtrik
