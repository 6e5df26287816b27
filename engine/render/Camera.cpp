/*
 * Computes a camera's matrices and converts points between world, screen and viewport. The
 * conversions share pixelRect, which follows from targetSize, so a change of target or viewport
 * shows in the next call; no matrix is cached.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/render/Renderer.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, std::string name) : image_(std::make_shared<Image>()) {
    image_->name = std::move(name);
    resize(width, height);
}

// Keeps the same Image, so handles already given out stay valid and see the new size and version.
void RenderTexture::resize(int width, int height) {
    image_->width = std::clamp(width, 1, 4096);
    image_->height = std::clamp(height, 1, 4096);
    image_->version++;
}

const std::vector<std::string>& enumNames(CameraClear) {
    static const std::vector<std::string> n = {"Skybox", "SolidColor", "DepthOnly", "Nothing"};
    return n;
}

void Camera::awake() {
    // A texture assigned before awake wins over the size from the scene file.
    if (!targetTexture && targetSize_.x >= 1 && targetSize_.y >= 1)
        targetTexture = std::make_shared<RenderTexture>(int(targetSize_.x), int(targetSize_.y),
                                                        gameObject().name() + " target");
}

// A tagged camera wins at once, whatever its depth and even if it draws to a texture. On equal
// depths the first one stays; the result is null when no camera qualifies.
Camera* Camera::main(World& world) {
    std::vector<Camera*> cams;
    if (Renderer* r = renderer(world)) {
        for (Camera* c : r->registry().of<Camera>()) cams.push_back(c);
    } else {
        cams = world.findObjectsOfType<Camera>();
    }
    Camera* best = nullptr;
    for (Camera* c : cams) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!c->targetTexture && (!best || c->depth < best->depth)) best = c;
    }
    return best;
}

Vec2 Camera::targetSize() const {
    if (targetTexture) return {float(targetTexture->width()), float(targetTexture->height())};
    Vec2 s = world().input().screenSize();
    return {std::max(s.x, 1.f), std::max(s.y, 1.f)};
}

Vec4 Camera::pixelRect() const {
    Vec2 s = targetSize();
    Vec4 v = glm::clamp(viewport, Vec4(0), Vec4(1));
    // Trims what sticks out of the target: x 0.5 with width 0.8 leaves width 0.5.
    float w = std::min(v.z, 1.f - v.x), h = std::min(v.w, 1.f - v.y);
    return {v.x * s.x, v.y * s.y, std::max(w * s.x, 1.f), std::max(h * s.y, 1.f)};
}

float Camera::aspect() const {
    Vec4 r = pixelRect();
    return r.z / std::max(r.w, 1.f);
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Leaves out the object's scale, which would otherwise distort the view.
    Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
    // Our forward is +Z; GL looks down -Z.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix() const {
    float fov = std::clamp(fieldOfView, 0.1f, 179.f);
    float n = std::max(nearClip, 1e-4f);
    // Keeps far beyond near, as the projection divides by their difference.
    float f = std::max(farClip, n * 1.001f);
    return glm::perspective(glm::radians(fov), aspect(), n, f);
}

Ray Camera::screenPointToRay(Vec2 p) const {
    Vec4 r = pixelRect();
    float x = (p.x - r.x) / r.z * 2.f - 1.f;
    // Pixels count downwards but clip space upwards: the rectangle's top edge gives y = 1.
    float y = 1.f - (p.y - r.y) / r.w * 2.f;
    Mat4 inv = glm::inverse(viewProjection());
    Vec4 a = inv * Vec4(x, y, -1, 1), b = inv * Vec4(x, y, 1, 1);
    Vec3 na = Vec3(a) / a.w, nb = Vec3(b) / b.w;
    return {na, glm::normalize(nb - na)};
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
    Vec4 c = viewProjection() * Vec4(p, 1);
    float w = std::abs(c.w) < 1e-9f ? 1e-9f : c.w;
    Vec4 r = pixelRect();
    // Depth along forward, not straight-line distance. Behind the camera x and y come out
    // mirrored, so check z first.
    float dist = glm::dot(p - transform().position(), transform().forward());
    return {r.x + (c.x / w * 0.5f + 0.5f) * r.z, r.y + (0.5f - c.y / w * 0.5f) * r.w, dist};
}

Vec3 Camera::screenToWorldPoint(const Vec3& s) const {
    Ray ray = screenPointToRay({s.x, s.y});
    Vec3 origin = transform().position();
    float along = glm::dot(ray.direction, transform().forward());
    // Lengthens the slanted ray so its depth is s.z: with along 0.5, depth 10 needs 20 units.
    return origin + ray.direction * (s.z / std::max(along, 1e-6f));
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
    Vec3 s = worldToScreenPoint(p);
    Vec4 r = pixelRect();
    return {(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z};
}

}  // namespace engine
