/*
 * Pairs a mesh with a material that stays shared until material() or setColor() asks to change it,
 * then is copied for this renderer alone.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/scene/Transform.h"

namespace engine {

void MeshRenderer::setSharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    // With the flag cleared, the next material() call copies again instead of editing the newly
    // shared material.
    ownMaterial_ = false;
}

Material& MeshRenderer::material() {
    if (!ownMaterial_) {
        material_ = material_ ? material_->clone() : std::make_shared<Material>();
        ownMaterial_ = true;
    }
    return *material_;
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) {
        Vec3 p = transform().position();
        return {p, p};
    }
    return mesh->bounds().transformed(transform().localToWorld());
}

Color MeshRenderer::color() const {
    return material_ ? material_->color : Color::white();
}

void MeshRenderer::setColor(const Color& c) {
    material().color = c;
}

}  // namespace engine
