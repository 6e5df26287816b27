#pragma once
#include <memory>

namespace engine {

// Base of scene objects and components: carries the liveness token that Ref<T>
// watches, so a reference to something destroyed reads as empty instead of dangling.
class Object {
  public:
    Object() : token_(std::make_shared<Object*>(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { *token_ = nullptr; }

    std::weak_ptr<Object*> token() const { return token_; }
    // True once destroy() has been asked for; the object stays usable until the end of the frame.
    bool isDestroying() const { return destroying_; }

  protected:
    friend class World;
    friend class Scene;
    friend class GameObject;
    bool destroying_ = false;

  private:
    std::shared_ptr<Object*> token_;
};

// A non-owning reference to a GameObject or component that becomes empty when
// its target is destroyed (at the end of the frame that destroyed it).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    void reset(T* p = nullptr) {
        ptr_ = p;
        token_ = p ? static_cast<const Object*>(p)->token() : std::weak_ptr<Object*>();
    }
    T* get() const {
        if (!ptr_) return nullptr;
        auto t = token_.lock();
        return (t && *t) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::weak_ptr<Object*> token_;
};

}  // namespace engine
