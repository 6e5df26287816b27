#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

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
    bool hasGameObject() const { return gameObject_ != nullptr; }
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

    // The type overrides a trigger callback. Physics keeps a trigger's pairs only while
    // one of the two objects has such a component: nobody would hear the rest.
    bool hearsTriggers() const { return hearsTriggers_; }

    // onEnable delivered and not yet matched by onDisable.
    bool enableDelivered() const { return enabledCalled_; }
    // start() has run (systems that tick components themselves wait for it).
    bool hasStarted() const { return started_; }

    // The per-frame methods a type overrides, so the world walks only those
    // components in each phase (see phasesOf below).
    enum Phase : uint8_t { FixedUpdatePhase = 1, UpdatePhase = 2, LateUpdatePhase = 4, AllPhases = 7 };

  private:
    friend class GameObject;
    friend class World;
    friend class ComponentRegistry;
    GameObject* gameObject_ = nullptr;
    std::string typeName_;
    uint64_t serial_ = 0;         // creation order, set when the world registers it
    uint8_t phases_ = AllPhases;  // a component made without its static type is walked in every phase
    bool hearsTriggers_ = true;   // likewise, one made without its static type may hear them
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
};

// A type overrides a per-frame method when it (or a base between it and
// Component) declares its own: &T::update then names that class's member, not
// Component's. A method T hides from outside counts as overridden (a wasted call
// at worst, never a missed one).
namespace detail {
template <class T>
constexpr bool overridesFixedUpdate() {
    if constexpr (requires { &T::fixedUpdate; })
        return !std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool overridesUpdate() {
    if constexpr (requires { &T::update; })
        return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool overridesLateUpdate() {
    if constexpr (requires { &T::lateUpdate; })
        return !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool overridesTriggerCallbacks() {
    using Callback = void (Component::*)(Collider&);
    if constexpr (requires {
                      &T::onTriggerEnter;
                      &T::onTriggerStay;
                      &T::onTriggerExit;
                  })
        return !std::is_same_v<decltype(&T::onTriggerEnter), Callback> ||
               !std::is_same_v<decltype(&T::onTriggerStay), Callback> ||
               !std::is_same_v<decltype(&T::onTriggerExit), Callback>;
    else
        return true;
}
}  // namespace detail

template <class T>
constexpr bool hearsTriggersOf() {
    static_assert(std::is_base_of_v<Component, T>);
    return detail::overridesTriggerCallbacks<T>();
}

template <class T>
constexpr uint8_t phasesOf() {
    static_assert(std::is_base_of_v<Component, T>);
    return uint8_t((detail::overridesFixedUpdate<T>() ? Component::FixedUpdatePhase : 0) |
                   (detail::overridesUpdate<T>() ? Component::UpdatePhase : 0) |
                   (detail::overridesLateUpdate<T>() ? Component::LateUpdatePhase : 0));
}

}  // namespace engine
