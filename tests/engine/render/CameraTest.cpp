/*
 * Checks how a Camera maps between world, viewport and screen coordinates, and which camera counts
 * as the main one. Nothing is drawn: the tests set a screen size or a target texture, place
 * cameras and compare the computed numbers.
 */
#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestUtil.h"

using namespace engine;

TEST(Camera, ScreenPointsFollowTheViewAndHandedness) {
    auto w = rendertest::makeWorld();
    w->input().setScreenSize({1280, 720});
    Camera& cam = rendertest::addCamera(*w, {0, 0, 0}, {0, 0, 10});
    // Straight ahead lands in the middle; +X (the transform's right) on the right;
    // +Y above the middle (screen y grows downward).
    Vec3 centre = cam.worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(cam.worldToScreenPoint({1, 0, 10}).x, 640);
    EXPECT_LT(cam.worldToScreenPoint({0, 1, 10}).y, 360);
    EXPECT_LT(cam.worldToScreenPoint({0, 0, -5}).z, 0);  // behind

    // The vertical field of view spans the screen's height.
    float edge = 10.f * std::tan(glm::radians(cam.fieldOfView * 0.5f));
    EXPECT_NEAR(cam.worldToScreenPoint({0, edge, 10}).y, 0, 0.05);

    // Turned and moved: rays through points land back on them.
    cam.transform().setPosition({3, 2, -4});
    cam.transform().setEulerAngles({15, 40, 0});
    const Vec3 points[] = {{0, 0, 5}, {4, 1, 8}, {-2, 3, 12}, {6, -1, 3}};
    for (const Vec3& p : points) {
        Vec3 s = cam.worldToScreenPoint(p);
        // A point behind the camera has negative depth and no ray from the screen leads to it, so
        // the round trip holds only for z > 0.
        ASSERT_GT(s.z, 0);
        Ray r = cam.screenPointToRay({s.x, s.y});
        Vec3 toP = p - r.origin;
        // The cross product of two unit vectors has the sine of their angle as its length, so near
        // zero means the ray runs along the line to p.
        EXPECT_NEAR(glm::length(glm::cross(r.direction, glm::normalize(toP))), 0.f, 1e-3f);
        EXPECT_NEAR(glm::length(cam.screenToWorldPoint(s) - p), 0.f, 1e-2f);
    }
    // Rays through the middle go along the camera's forward.
    Ray mid = cam.screenPointToRay({640, 360});
    EXPECT_NEAR(glm::dot(mid.direction, cam.transform().forward()), 1.f, 1e-4f);
}

TEST(Camera, ViewportRectsAndRenderTextures) {
    auto w = rendertest::makeWorld();
    w->input().setScreenSize({1000, 500});
    Camera& cam = rendertest::addCamera(*w, {0, 0, 0}, {0, 0, 1});
    cam.viewport = {0.5f, 0.5f, 0.5f, 0.5f};  // bottom right quarter
    Vec4 r = cam.pixelRect();
    EXPECT_FLOAT_EQ(r.x, 500);
    EXPECT_FLOAT_EQ(r.y, 250);
    EXPECT_FLOAT_EQ(r.z, 500);
    EXPECT_NEAR(cam.aspect(), 2.f, 1e-6f);
    // The rect starts at (500, 250) and is 500 x 250, so its middle is (500 + 250, 250 + 125) =
    // (750, 375). Viewport coordinates are relative to that rect, so the same point gives 0.5
    // there, not 0.75.
    Vec3 c = cam.worldToScreenPoint({0, 0, 5});
    EXPECT_NEAR(c.x, 750, 1e-3);
    EXPECT_NEAR(c.y, 375, 1e-3);
    EXPECT_NEAR(cam.worldToViewportPoint({0, 0, 5}).x, 0.5f, 1e-5f);

    cam.viewport = {0, 0, 1, 1};
    cam.targetTexture = std::make_shared<RenderTexture>(300, 300);
    EXPECT_EQ(cam.targetSize(), Vec2(300, 300));
    EXPECT_NEAR(cam.aspect(), 1.f, 1e-6f);
    EXPECT_EQ(cam.targetTexture->image()->width, 300);
    EXPECT_TRUE(cam.targetTexture->image()->pixels.empty());
}

TEST(Camera, MainIsTheTaggedOneElseTheLowestScreenCamera) {
    auto w = rendertest::makeWorld();
    Camera& a = rendertest::addCamera(*w, {0, 0, 0}, {0, 0, 1}, "A");
    Camera& b = rendertest::addCamera(*w, {0, 0, 0}, {0, 0, 1}, "B");
    Camera& scope = rendertest::addCamera(*w, {0, 0, 0}, {0, 0, 1}, "Scope");
    a.depth = 3;
    b.depth = 1;
    // The scope has the lowest depth of all, yet must lose to B at depth 1 because it draws into a
    // texture.
    scope.depth = -5;
    scope.targetTexture = std::make_shared<RenderTexture>(64, 64);
    EXPECT_EQ(Camera::main(*w), &b);
    a.gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(*w), &a);
    // The tag counts only while the camera is enabled, so the choice falls back to the lowest
    // depth.
    a.setEnabled(false);
    EXPECT_EQ(Camera::main(*w), &b);
}
