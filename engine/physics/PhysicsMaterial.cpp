#include "engine/physics/PhysicsMaterial.h"

#include <array>

namespace engine {

namespace {
// A small fixed table: the surfaces our levels are built from. Bounciness is low
// everywhere so props settle quickly.
constexpr std::array<PhysicsMaterial, 11> kMaterials{{
    {"Default", 0.6f, 0.f},
    {"Wood", 0.5f, 0.1f},
    {"Metal", 0.4f, 0.05f},
    {"Concrete", 0.7f, 0.05f},
    {"Dirt", 0.8f, 0.f},
    {"Grass", 0.75f, 0.f},
    {"Sand", 0.9f, 0.f},
    {"Flesh", 0.7f, 0.f},
    {"Glass", 0.3f, 0.1f},
    {"Rubber", 0.9f, 0.6f},
    {"Ice", 0.05f, 0.f},
}};
}  // namespace

const PhysicsMaterial& PhysicsMaterial::find(std::string_view name) {
    for (const auto& m : kMaterials)
        if (m.name == name) return m;
    return kMaterials[0];
}

bool PhysicsMaterial::exists(std::string_view name) {
    for (const auto& m : kMaterials)
        if (m.name == name) return true;
    return false;
}

std::span<const PhysicsMaterial> PhysicsMaterial::all() {
    return kMaterials;
}

}  // namespace engine
