/*
 * Ties an object to its components, its place in the hierarchy and its world. attach() takes
 * ownership of a component, registers it and, on a live active object, runs its first callbacks.
 * activeInHierarchy_ is a cached result of the object's own switch and its parent's state, and
 * changes to either go through the world together with the earlier value. Physics events go to the
 * enabled components in list order.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/scene/Registry.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Cleared in the body, while the name and transform still exist for component destructors to
    // use.
    components_.clear();
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    if (c->typeName_.empty()) c->typeName_ = world_->registry().nameOf(*c);
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->registerComponent(ref);
    // On a staged or inactive object the component is only stored and registered; awake() is not
    // called here.
    if (!staged_ && activeInHierarchy_ && !isDestroying()) {
        ref.awoken_ = true;
        ref.awake();
        // awake() may have disabled or destroyed the component, or already caused onEnable()
        // through setEnabled(), so all three are checked afterwards.
        if (ref.enabled() && !ref.enabledCalled_ && !ref.isDestroying()) {
            ref.enabledCalled_ = true;
            ref.onEnable();
        }
    }
    return ref;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Taken before the switch changes, because propagateActive() is given the earlier state.
    bool was = activeInHierarchy_;
    activeSelf_ = active;
    world_->propagateActive(*this, was);
}

void GameObject::refreshActiveInHierarchy() {
    // A root counts as having an active parent. The parent's cached flag is read, so a parent must
    // be refreshed before its children.
    bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy();
    activeInHierarchy_ = activeSelf_ && parentActive;
}

void GameObject::onParentChanged() {
    // The cached flag has not been recomputed here for the new parent, so it serves as the earlier
    // state.
    world_->propagateActive(*this, activeInHierarchy_);
    // The whole subtree takes the new parent's serial; an object that becomes a root keeps the one
    // it had.
    if (auto* p = transform_.parent()) setSceneSerial(p->gameObject().sceneSerial());
    world_->updateRootMembership(*this);
}

void GameObject::setSceneSerial(int serial) {
    sceneSerial_ = serial;
    for (auto* c : transform_.children()) c->gameObject().setSceneSerial(serial);
}

void GameObject::setRootIndex(int index) {
    world_->setRootIndex(*this, index);
}
int GameObject::rootIndex() const {
    return world_->rootIndex(*this);
}

std::string GameObject::path() const {
    std::string p = name_;
    // Each ancestor goes in front: "Hand" under "Arm" under "Player" gives "Player/Arm/Hand".
    for (auto* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

GameObject* GameObject::findChild(std::string_view nameOrPath) {
    auto* t = transform_.find(nameOrPath);
    return t ? &t->gameObject() : nullptr;
}

GameObject* GameObject::findDescendant(std::string_view name) {
    // Depth first: a match deep under the first child is found before a second child of the same
    // name. The object itself is not tested.
    for (auto* c : transform_.children()) {
        if (c->gameObject().name() == name) return &c->gameObject();
        if (auto* g = c->gameObject().findDescendant(name)) return g;
    }
    return nullptr;
}

void GameObject::sendTrigger(TriggerPhase phase, Collider& other) {
    // Index loop: a callback may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Checked just before each call, since an earlier callback may have disabled or destroyed
        // this component.
        if (c->isDestroying() || !c->enabled()) continue;
        switch (phase) {
            case TriggerPhase::Enter:
                c->onTriggerEnter(other);
                break;
            case TriggerPhase::Stay:
                c->onTriggerStay(other);
                break;
            case TriggerPhase::Exit:
                c->onTriggerExit(other);
                break;
        }
    }
}

void GameObject::sendCollisionEnter(const Collision& collision) {
    // The size is read again on each pass, so a component added by a callback is reached too.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isDestroying() || !c->enabled()) continue;
        c->onCollisionEnter(collision);
    }
}

}  // namespace engine
