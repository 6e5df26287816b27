#pragma once
#include <string>

#include "engine/core/Json.h"

namespace engine {

class World;

// The slots of the world's services. Each service's own header gives a typed
// accessor (physics(world), renderer(world), ...).
enum class ServiceId { Physics, Navigation, Renderer, Audio, Platform, Web, Ads, Analytics, Count };

struct SceneInfo {
    std::string name;
    int serial = 0;
    JsonValue settings;  // the scene file's "settings" block (navmesh parameters, fog, ...)
};

// A service plugs into fixed points of the frame (see engine/scene/Lifecycle.h).
class Service {
  public:
    virtual ~Service() = default;
    virtual const char* name() const = 0;
    virtual void attach(World&) {}
    virtual void beginFrame() {}               // poll the platform's events
    virtual void fixedStep(float /*dt*/) {}    // after the components' fixedUpdate
    virtual void frameUpdate(float /*dt*/) {}  // after update, sequences, timers and tweens
    virtual void render() {}                   // after lateUpdate
    virtual void sceneUnloading(const SceneInfo&) {}
    virtual void sceneLoaded(const SceneInfo&) {}  // after the new scene's objects are awake
};

}  // namespace engine
