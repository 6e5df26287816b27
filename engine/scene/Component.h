#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;
class Sequence;
using SequenceHandle = uint64_t;

// Base of every component. The engine calls the lifecycle methods in the order
// written down in engine/scene/Lifecycle.h.
class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;
    // The registered type name ("GameController"); empty for unregistered helper components.
    const std::string& typeName() const { return typeName_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics callbacks, delivered to every component of both objects.
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}

    // Timed sequences owned by this component: they stop when it is destroyed
    // or its object is deactivated. The sequence runs at once up to its first wait.
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    bool isSequenceRunning(SequenceHandle handle) const;

    // Repeating timers keyed per component: invokeRepeating cancels a running
    // timer of the same key first, so "cancel and restart" is one call. A delay
    // of 0 calls at once.
    void invokeRepeating(const std::string& key, std::function<void()> fn, float delay, float interval);
    void invoke(const std::string& key, std::function<void()> fn, float delay);
    void cancelInvoke(const std::string& key);
    void cancelAllInvokes();
    bool isInvoking(const std::string& key) const;

    // Internal state for the world.
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable

  private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;
    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    bool enabled_ = true;
};

}  // namespace engine
