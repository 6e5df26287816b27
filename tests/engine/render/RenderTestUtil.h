#pragma once
// Small scenes for the rendering tests: a world with the rendering components
// registered and, unless a GPU is asked for, the null renderer.
#include <memory>
#include <string>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Registry.h"

namespace rendertest {

inline constexpr float kFrame = 1.f / 60.f;

inline std::unique_ptr<engine::World> makeWorld(bool nullRenderer = true) {
    auto w = std::make_unique<engine::World>();
    engine::registerRenderComponents(w->registry());
    if (nullRenderer) w->setService(engine::ServiceId::Renderer, engine::makeNullRenderer());
    return w;
}

inline engine::MeshRenderer& addMesh(engine::World& w, const std::string& name, engine::MeshPtr mesh,
                                     engine::MaterialPtr material, engine::Vec3 position,
                                     engine::Vec3 scale = engine::Vec3(1)) {
    auto& g = w.createObject(name);
    g.transform().setLocalPosition(position);
    g.transform().setLocalScale(scale);
    auto& r = g.addComponent<engine::MeshRenderer>();
    r.mesh = std::move(mesh);
    r.setSharedMaterial(std::move(material));
    return r;
}

// A camera at position looking toward target.
inline engine::Camera& addCamera(engine::World& w, engine::Vec3 position, engine::Vec3 target,
                                 const std::string& name = "Camera") {
    auto& g = w.createObject(name);
    g.transform().setPosition(position);
    g.transform().setRotation(engine::lookRotation(target - position));
    return g.addComponent<engine::Camera>();
}

}  // namespace rendertest
