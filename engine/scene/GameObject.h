#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

class World;
class Collider;
struct Collision;

enum class TriggerPhase { Enter, Stay, Exit };

// A scene object: name, tag, layer, active flag, transform and components.
// Create with World::createObject (or by loading a scene or template); destroy
// with World::destroy, which takes effect at the end of the frame.
class GameObject final : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Path from the root of its hierarchy, "Canvas/Panel/Text".
    std::string path() const;
    // 0 for objects that survive scene loads, otherwise the scene's load serial.
    int sceneSerial() const { return sceneSerial_; }
    bool isPersistent() const { return sceneSerial_ == 0; }

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->phases_ = phasesOf<T>();
        c->hearsTriggers_ = hearsTriggersOf<T>();
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
        return out;
    }
    // Depth first, this object included; inactive objects are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* c : transform_.children())
            if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* getComponentInParent() {
        for (GameObject* g = this; g;
             g = g->transform_.parent() ? &g->transform_.parent()->gameObject() : nullptr)
            if (auto* t = g->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds a descendant by name or by "a/b" path.
    GameObject* findChild(std::string_view nameOrPath);
    // Depth-first search of all descendants for a name.
    GameObject* findDescendant(std::string_view name);

    void sendTrigger(TriggerPhase phase, Collider& other);
    void sendCollisionEnter(const Collision& collision);

    // Internal, used by Transform and World.
    void onParentChanged();
    void setRootIndex(int index);
    int rootIndex() const;
    void refreshActiveInHierarchy();
    void setSceneSerial(int serial);
    bool staged() const { return staged_; }
    void setStaged(bool staged) { staged_ = staged; }

  private:
    friend class World;
    Component& attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
    }

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int sceneSerial_ = -1;
    bool staged_ = false;  // built by a loader, not yet activated
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
