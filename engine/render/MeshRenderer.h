#pragma once
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderComponent.h"
#include "engine/ui/Colorable.h"

namespace engine {

// Draws a mesh with a material. sharedMaterial() is the material as named in
// the scene (shared with every renderer that names it); material() gives this
// renderer its own copy on first use, so changing it touches nobody else.
class MeshRenderer : public RenderComponent, public Colorable {
  public:
    static constexpr RenderKind kKind = RenderKind::Mesh;
    RenderKind renderKind() const override { return kKind; }

    MeshPtr mesh;

    template <class F>
    static void fields(F& f) {
        f("mesh", &MeshRenderer::mesh);
        f("material", &MeshRenderer::material_);
    }

    const MaterialPtr& sharedMaterial() const { return material_; }
    void setSharedMaterial(MaterialPtr m);
    // This renderer's own material (copied from the shared one the first time).
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_; }

    // World-space box around the mesh.
    Bounds worldBounds() const;

    Color color() const override;
    void setColor(const Color& c) override;

  private:
    MaterialPtr material_;
    bool ownMaterial_ = false;
};

}  // namespace engine
