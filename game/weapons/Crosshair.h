#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace Valtrik::UI {

// A gun's crosshair and its scope data (the scope camera and its field-of-view range).
class Crosshair : public engine::Component {
  public:
    engine::Camera* scopeCamera = nullptr;
    float minZoom = 20.f;
    float maxZoom = 60.f;

    template <class F>
    static void fields(F& f) {
        f("scopeCamera", &Crosshair::scopeCamera);
        f("minZoom", &Crosshair::minZoom);
        f("maxZoom", &Crosshair::maxZoom);
    }
};

}  // namespace Valtrik::UI
