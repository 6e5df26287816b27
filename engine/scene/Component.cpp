/*
 * Carries out the enable and disable transitions of a component and forwards its sequences and
 * timers to services of the world, with the component itself as owner. Two flags, awoken_ and
 * enabledCalled_, record which callbacks were delivered, so awake() comes once and onEnable() and
 * onDisable() alternate. The second half maps between type names and component types and uses that
 * mapping to deliver messages by method name.
 */
#include "engine/scene/Component.h"

#include "engine/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/sequence/Sequence.h"
#include "engine/sequence/Timers.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The world hears of the change even if the object is inactive and no callback follows.
    if (gameObject_) world().componentEnabledChanged(*this);
    // While the object is inactive or the world is building, only the flag changes and no callback
    // runs here.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || world().building()) return;
    if (enabled) {
        if (!awoken_) {
            // Set before the call, so a setEnabled() made inside awake() does not run awake() a
            // second time.
            awoken_ = true;
            awake();
        }
        // Tested again after awake(), which may have switched the component off and on and so
        // delivered onEnable() already.
        if (!enabledCalled_) {
            enabledCalled_ = true;
            onEnable();
        }
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        onDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !isDestroying();
}

SequenceHandle Component::startSequence(Sequence sequence) {
    return world().sequences().start(this, std::move(sequence));
}
void Component::stopSequence(SequenceHandle h) {
    world().sequences().stop(h);
}
void Component::stopAllSequences() {
    world().sequences().stopOwnedBy(this);
}
bool Component::isSequenceRunning(SequenceHandle h) const {
    return world().sequences().running(h);
}

void Component::invokeRepeating(const std::string& key, std::function<void()> fn, float delay,
                                float interval) {
    world().timers().schedule(this, key, std::move(fn), delay, interval);
}
void Component::invoke(const std::string& key, std::function<void()> fn, float delay) {
    // Goes through the same schedule() as invokeRepeating(), under the same owner and key, so
    // cancelInvoke() and isInvoking() treat both alike.
    world().timers().schedule(this, key, std::move(fn), delay, -1.f);
}
void Component::cancelInvoke(const std::string& key) {
    world().timers().cancel(this, key);
}
void Component::cancelAllInvokes() {
    world().timers().cancelOwnedBy(this);
}
bool Component::isInvoking(const std::string& key) const {
    return world().timers().isScheduled(this, key);
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) const {
    auto* t = find(name);
    if (!t) return nullptr;
    auto c = t->create();
    // GameObject::attach() looks a name up only when this is empty, so the name asked for here is
    // kept.
    c->typeName_ = name;
    return c;
}

const std::string& ComponentRegistry::nameOf(const Component& c) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    // typeid on the reference gives the object's dynamic type, so an unregistered subclass of a
    // registered type is not found.
    auto it = byType_.find(std::type_index(typeid(c)));
    return it == byType_.end() ? empty : it->second;
}

const ComponentType* ComponentRegistry::typeOf(const Component& c) const {
    const std::string& n = nameOf(c);
    return n.empty() ? nullptr : find(n);
}

bool sendMessage(GameObject& object, const std::string& method, const MessageArg& arg) {
    auto& reg = object.world().registry();
    for (size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (c->isDestroying()) continue;
        if (auto* t = reg.typeOf(*c))
            if (auto* m = t->method(method)) {
                m->call(*c, arg);
                // The first component whose type has the method takes the message; later ones are
                // not asked.
                return true;
            }
    }
    // The newline keeps the two names apart in the key: "ab" with "c" and "a" with "bc" would
    // otherwise look the same.
    if (reg.firstMiss(object.name() + "\n" + method))
        object.world().log().warning("[sendMessage] no component of \"" + object.name() + "\" has \"" +
                                     method + "\"");
    return false;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : types_) out.push_back(k);
    return out;
}

}  // namespace engine
