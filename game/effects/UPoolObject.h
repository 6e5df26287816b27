#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace Valtrik::Utility {

// Base of objects the game parks for reuse (projectiles). Its group is its name,
// so copies of one template share a list.
class UPoolObject : public engine::Component {
  public:
    engine::Transform* myTransform = nullptr;

    template <class F>
    static void fields(F&) {}

    engine::Transform* MyTransform() const { return myTransform; }
    const std::string& Group() const;

    void awake() override;

    virtual void SetTransform(const engine::Vec3& position, const engine::Quat& rotation);
    // Back in play: activated.
    virtual void Create();
    // Parked: marks of bullet impacts are removed, anything else deactivated.
    virtual void OnPush();
    // Hands itself to the game's pool under its group.
    virtual void Push();
    // The pool was full: logs "FailedPush" and removes the object.
    virtual void FailedPush();
};

}  // namespace Valtrik::Utility
