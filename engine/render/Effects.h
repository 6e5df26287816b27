#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/RenderComponent.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/Colorable.h"

namespace engine {

// Pictures the renderer makes itself, for effects that need no authored art.
enum class BuiltinTexture : uint8_t { Soft, Hard, Spark, Smoke, BulletHole, Splat, Ring, Flash };
const std::vector<std::string>& enumNames(BuiltinTexture);
// White RGBA with the shape in alpha (size x size pixels); deterministic.
ImagePtr makeBuiltinImage(BuiltinTexture t, int size = 64);

enum class BillboardMode : uint8_t { None, FaceCamera, Vertical };
const std::vector<std::string>& enumNames(BillboardMode);

// A textured quad: turned to face the camera (FaceCamera), turned about the
// world's up axis only (Vertical: signs, trees seen from afar), or lying in its
// object's local XY plane (None).
class SpriteRenderer : public RenderComponent, public Colorable {
  public:
    static constexpr RenderKind kKind = RenderKind::Sprite;
    RenderKind renderKind() const override { return kKind; }

    ImagePtr sprite;  // null: the builtin shape
    BuiltinTexture shape = BuiltinTexture::Soft;
    Color tint = Color::white();
    Vec2 size{1, 1};
    Vec2 pivot{0.5f, 0.5f};
    BillboardMode billboard = BillboardMode::FaceCamera;
    bool additive = false;

    template <class F>
    static void fields(F& f) {
        f("shape", &SpriteRenderer::shape);
        f("color", &SpriteRenderer::tint);
        f("size", &SpriteRenderer::size);
        f("pivot", &SpriteRenderer::pivot);
        f("billboard", &SpriteRenderer::billboard);
        f("additive", &SpriteRenderer::additive);
    }

    Color color() const override { return tint; }
    void setColor(const Color& c) override { tint = c; }
};

// A mark on a surface (bullet hole, blood): a quad in its object's local XY
// plane, facing along the object's forward axis (put the forward along the
// surface normal). Only the newest maxDecals of the world are drawn; a decal
// with a lifetime fades out over its last fadeTime seconds.
class DecalRenderer : public RenderComponent, public Colorable, public IPoolable {
  public:
    static constexpr RenderKind kKind = RenderKind::Decal;
    RenderKind renderKind() const override { return kKind; }
    static constexpr int kMaxDecals = 96;

    ImagePtr image;  // null: the builtin shape
    BuiltinTexture shape = BuiltinTexture::BulletHole;
    Color tint{0.08f, 0.07f, 0.06f, 0.92f};
    float size = 0.18f;
    float lifetime = 0.f;  // seconds; 0 lasts until removed
    float fadeTime = 1.f;
    bool randomRotation = true;

    template <class F>
    static void fields(F& f) {
        f("shape", &DecalRenderer::shape);
        f("color", &DecalRenderer::tint);
        f("size", &DecalRenderer::size);
        f("lifetime", &DecalRenderer::lifetime);
        f("fadeTime", &DecalRenderer::fadeTime);
        f("randomRotation", &DecalRenderer::randomRotation);
    }

    void update() override;
    float age() const { return age_; }
    // 0..1 after the fade.
    float opacity() const;
    float spin() const { return spin_; }

    Color color() const override { return tint; }
    void setColor(const Color& c) override { tint = c; }
    // A pooled mark (a blast's scorch) starts its life again each time it is taken.
    void onTakenFromPool() override { age_ = 0.f; }

  protected:
    void onRenderEnable() override;

  private:
    float age_ = 0.f;
    float spin_ = 0.f;
    bool placed_ = false;
};

// A soft dark disc on the ground under a character: cheap contact shadow. It
// lies at its object's height (a character's root is at its feet) plus offset.
class BlobShadow : public RenderComponent {
  public:
    static constexpr RenderKind kKind = RenderKind::BlobShadow;
    RenderKind renderKind() const override { return kKind; }

    float radius = 0.45f;
    float opacity = 0.65f;
    float offset = 0.03f;

    template <class F>
    static void fields(F& f) {
        f("radius", &BlobShadow::radius);
        f("opacity", &BlobShadow::opacity);
        f("offset", &BlobShadow::offset);
    }
};

}  // namespace engine
