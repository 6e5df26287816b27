// Euler angles (yaw last), look rotations and colour blending.
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

namespace {

TEST(Math, EulerAnglesRoundTripAndTurnTheWayTheGameExpects) {
    const Vec3 cases[] = {{0, 0, 0},  {30, 0, 0},     {0, 90, 0}, {0, -135, 0},
                          {0, 0, 45}, {-20, 170, 10}, {89, 10, 0}};
    for (auto e : cases) {
        Quat q = eulerDegrees(e);
        Quat back = eulerDegrees(toEulerDegrees(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
    // Yaw 90 turns forward (+Z) to +X; pitch 90 turns it down (-Y), as a head nods.
    Vec3 f = eulerDegrees({0, 90, 0}) * kForward;
    EXPECT_NEAR(f.x, 1, 1e-5f);
    Vec3 down = eulerDegrees({90, 0, 0}) * kForward;
    EXPECT_NEAR(down.y, -1, 1e-5f);
    // Straight up or down keeps the yaw.
    Vec3 e = toEulerDegrees(eulerDegrees({90, 30, 0}));
    EXPECT_NEAR(e.x, 90, 1e-2f);
    EXPECT_NEAR(e.y, 30, 1e-2f);
}

TEST(Math, LookRotationFacesTheDirectionEvenStraightUp) {
    const Vec3 dirs[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {0, 1e-7f, 0}};
    for (auto d : dirs) {
        Quat q = lookRotation(d);
        if (glm::length(d) < 1e-6f) {
            EXPECT_NEAR(q.w, 1, 1e-6f);
            continue;
        }
        Vec3 f = q * kForward;
        Vec3 n = glm::normalize(d);
        EXPECT_NEAR(glm::dot(f, n), 1.f, 1e-4f) << d.x << "," << d.y << "," << d.z;
        EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
    }
    EXPECT_EQ(lerp(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.25f), Color(0.25f, 0.25f, 0.25f, 0.25f));
}

}  // namespace
