#pragma once
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Surface response of a collider, found by the name colliders carry ("Wood",
// "Metal", ...). Footsteps and hit decals read the same name.
struct PhysicsMaterial {
    std::string_view name;
    float friction = 0.6f;
    float bounciness = 0.f;

    // The material of that name, or the "Default" one when the name is unknown.
    static const PhysicsMaterial& find(std::string_view name);
    static bool exists(std::string_view name);
    static std::span<const PhysicsMaterial> all();
};

}  // namespace engine
