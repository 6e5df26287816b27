#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class RenderRegistry;

enum class RenderKind : uint8_t {
    Camera,
    Mesh,
    Light,
    Particles,
    Sprite,
    Decal,
    BlobShadow,
    PostProcess,
    Settings,
    Count
};

// Base of every component the renderer draws or reads. While enabled on an
// active object it is listed in the renderer's registry, so a frame walks only
// what it draws instead of every component of the world.
class RenderComponent : public Component {
  public:
    ~RenderComponent() override;
    virtual RenderKind renderKind() const = 0;

    void onEnable() final;
    void onDisable() final;
    // Order of first registration; a stable tie-break for sorting.
    uint64_t renderSerial() const { return serial_; }

  protected:
    virtual void onRenderEnable() {}
    virtual void onRenderDisable() {}

  private:
    friend class RenderRegistry;
    RenderRegistry* registry_ = nullptr;
    size_t slot_ = 0;
    uint64_t serial_ = 0;
};

class RenderRegistry {
  public:
    RenderRegistry() = default;
    RenderRegistry(const RenderRegistry&) = delete;
    RenderRegistry& operator=(const RenderRegistry&) = delete;
    ~RenderRegistry();

    void add(RenderComponent& c);
    void remove(RenderComponent& c);
    bool contains(const RenderComponent& c) const { return c.registry_ == this; }

    const std::vector<RenderComponent*>& all(RenderKind k) const { return lists_[size_t(k)]; }
    // The components of one type, e.g. for (Camera* c : registry.of<Camera>()).
    template <class T>
    class View {
      public:
        explicit View(const std::vector<RenderComponent*>& v) : v_(v) {}
        struct Iterator {
            std::vector<RenderComponent*>::const_iterator it;
            T* operator*() const { return static_cast<T*>(*it); }
            Iterator& operator++() {
                ++it;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return it != o.it; }
        };
        Iterator begin() const { return {v_.begin()}; }
        Iterator end() const { return {v_.end()}; }
        size_t size() const { return v_.size(); }
        T* operator[](size_t i) const { return static_cast<T*>(v_[i]); }

      private:
        const std::vector<RenderComponent*>& v_;
    };
    template <class T>
    View<T> of() const {
        return View<T>(lists_[size_t(T::kKind)]);
    }
    size_t size(RenderKind k) const { return lists_[size_t(k)].size(); }
    uint64_t nextSerial() { return ++serial_; }

  private:
    std::array<std::vector<RenderComponent*>, size_t(RenderKind::Count)> lists_;
    uint64_t serial_ = 0;
};

}  // namespace engine
