/*
 * Connects a renderer to its world and picks the environment a frame uses. A scene load rebuilds
 * the stored environment, but an active RenderSettings component overrides it at lookup time
 * without changing it. For headless runs, the null renderer and null platform are installed as
 * ordinary world services, so callers reach them the same way.
 */
#include "engine/render/Renderer.h"

#include "engine/World.h"
#include "engine/render/Platform.h"
#include "engine/render/PostProcess.h"

namespace engine {

Renderer::Renderer() : registry_(std::make_unique<RenderRegistry>()) {}
Renderer::~Renderer() = default;

void Renderer::attach(World& world) {
    world_ = &world;
    // Components enabled before this renderer arrived.
    for (auto* c : world.findObjectsOfType<RenderComponent>())
        if (c->isActiveAndEnabled()) registry_->add(*c);
}

void Renderer::sceneLoaded(const SceneInfo& info) {
    // Reset first, so a scene without a "render" block gets the defaults and not the previous
    // scene's values.
    environment_ = Environment{};
    if (info.settings.isObject() && info.settings.has("render") && world_)
        readEnvironment(info.settings.get("render"), environment_, world_->log(),
                        "scene \"" + info.name + "\" settings.render");
}

const Environment& Renderer::currentEnvironment() const {
    // With several active components, the first in registry order wins.
    for (RenderSettings* s : registry_->of<RenderSettings>())
        if (s->isActiveAndEnabled()) return *s;
    return environment_;
}

Renderer* renderer(World& world) {
    // Null when the service in that slot is not a Renderer.
    return dynamic_cast<Renderer*>(world.service(ServiceId::Renderer));
}

bool NullRenderer::saveScreenshot(const std::string& pngPath) {
    if (world_) world_->log().error("no GPU renderer: screenshot \"" + pngPath + "\" not written");
    return false;
}

bool NullRenderer::readPixels(Image&) {
    return false;
}

std::unique_ptr<Renderer> makeNullRenderer() {
    return std::make_unique<NullRenderer>();
}

void installHeadlessRendering(World& world, Vec2 screenSize) {
    world.setService(ServiceId::Renderer, makeNullRenderer());
    world.setService(ServiceId::Platform, std::make_unique<NullPlatform>(screenSize));
}

// Saturation has no enable flag: any value other than exactly 1 counts, so 0.5 alone makes this
// true.
bool PostProcess::active() const {
    return (vignette.enabled && vignette.intensity > 0.f) ||
           (chromaticAberration.enabled && chromaticAberration.intensity > 0.f) || saturation != 1.f;
}

}  // namespace engine
