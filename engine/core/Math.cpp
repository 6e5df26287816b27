/*
 * Blends colours and converts between Euler angles, directions and quaternions. The functions
 * share no state, and toEulerDegrees undoes the order that eulerDegrees builds.
 */
#include "engine/core/Math.h"

#include <cmath>

namespace engine {

Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quat eulerDegrees(const Vec3& d) {
    Vec3 r = glm::radians(d);
    Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 toEulerDegrees(const Quat& q) {
    // Inverse of eulerDegrees (Y * X * Z).
    Mat4 m = glm::mat4_cast(q);
    float sx = glm::clamp(-m[2][1], -1.f, 1.f);
    // atan2 keeps full precision near straight up or down, where asin does not.
    float x = std::atan2(sx, std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]));
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Straight up or down, y and z turn about the same axis, so the whole turn goes to y and z
        // stays 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return glm::degrees(Vec3(x, y, z));
}

Quat lookRotation(const Vec3& dir, const Vec3& up) {
    if (glm::length(dir) < 1e-6f) return Quat(1, 0, 0, 0);
    Vec3 f = glm::normalize(dir);
    Vec3 u = up;
    // An up hint nearly parallel to f leaves the cross product without a usable direction, so Y
    // stands in, or Z when f is itself near vertical.
    if (std::abs(glm::dot(f, glm::normalize(u))) > 0.9999f)
        u = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    Vec3 r = glm::normalize(glm::cross(u, f));
    Vec3 u2 = glm::cross(f, r);
    glm::mat3 m(r, u2, f);
    return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
