#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderComponent.h"

namespace engine {

// An offscreen colour target a camera can draw into (the sniper scope). Its
// image() is a handle the UI can draw like any picture: the renderer shows the
// camera's latest frame wherever that Image appears in the UI draw list.
class RenderTexture {
  public:
    RenderTexture(int width, int height, std::string name = "RenderTexture");
    int width() const { return image_->width; }
    int height() const { return image_->height; }
    void resize(int width, int height);
    // Holds no pixels; only the renderer knows what it shows.
    const ImagePtr& image() const { return image_; }

  private:
    ImagePtr image_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

enum class CameraClear : uint8_t { Skybox, SolidColor, DepthOnly, Nothing };
const std::vector<std::string>& enumNames(CameraClear);

// A perspective camera looking along its object's forward (+Z) axis. Cameras
// draw in increasing depth; a camera with a target texture draws there instead
// of the screen. Screen points are window pixels with the origin at the top left.
class Camera : public RenderComponent {
  public:
    static constexpr RenderKind kKind = RenderKind::Camera;
    RenderKind renderKind() const override { return kKind; }

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    float depth = 0.f;
    Vec4 viewport{0, 0, 1, 1};  // normalised x, y (from the top left), width, height
    Color clearColor{0.19f, 0.21f, 0.33f, 1};
    CameraClear clearFlags = CameraClear::Skybox;
    uint32_t cullingMask = 0xffffffffu;  // bit i draws layer i
    RenderTexturePtr targetTexture;

    template <class F>
    static void fields(F& f) {
        f("fieldOfView", &Camera::fieldOfView);
        f("nearClip", &Camera::nearClip);
        f("farClip", &Camera::farClip);
        f("depth", &Camera::depth);
        f("viewport", &Camera::viewport);
        f("clearColor", &Camera::clearColor);
        f("clearFlags", &Camera::clearFlags);
        f("cullingMask", &Camera::cullingMask);
        f("targetSize", &Camera::targetSize_);
    }

    void awake() override;

    // The first enabled camera tagged "MainCamera", else the enabled screen camera of lowest depth.
    static Camera* main(World& world);

    // Size in pixels of what it draws into: its texture, else the screen.
    Vec2 targetSize() const;
    // Its rectangle in target pixels (x, y from the top left, width, height).
    Vec4 pixelRect() const;
    float aspect() const;

    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    // Through a screen pixel, from the near plane.
    Ray screenPointToRay(Vec2 screenPoint) const;
    // x, y in screen pixels; z the distance in front of the camera (negative behind it).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // x, y in screen pixels, z the distance in front of the camera.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    // 0..1 across the camera's own rectangle, y from the top; z the distance in front.
    Vec3 worldToViewportPoint(const Vec3& world) const;

  private:
    Vec2 targetSize_{0, 0};  // scene files: a render texture of this size is made at awake
};

}  // namespace engine
