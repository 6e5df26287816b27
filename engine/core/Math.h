#pragma once
// Maths types for engine and game code: GLM vectors and quaternions, plus a
// colour type and the few helpers the game needs.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    bool operator==(const Color&) const = default;
    Vec4 vec() const { return {r, g, b, a}; }
};

Color lerp(const Color& a, const Color& b, float t);

// Rotation from Euler angles in degrees, applied Z then X then Y (yaw last),
// the usual order for a first-person view.
Quat eulerDegrees(const Vec3& degrees);
Vec3 toEulerDegrees(const Quat& q);
// Rotation whose forward (+Z) looks along dir with up as the up hint.
Quat lookRotation(const Vec3& dir, const Vec3& up = Vec3(0, 1, 0));

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};

}  // namespace engine
