// Culling and batching decide the frame's cost; they are worked out on the CPU
// and checked here without a GPU.
#include <gtest/gtest.h>

#include "engine/core/Json.h"
#include "engine/render/Effects.h"
#include "engine/render/RenderQueue.h"
#include "tests/engine/render/RenderTestUtil.h"

using namespace engine;

namespace {

struct Fixture {
    std::unique_ptr<World> w = rendertest::makeWorld();
    Camera* cam = nullptr;
    Fixture() {
        w->input().setScreenSize({1280, 720});
        cam = &rendertest::addCamera(*w, {0, 5, -20}, {0, 0, 0});
    }
    RenderRegistry& reg() { return renderer(*w)->registry(); }
    RenderQueue build(bool batching) {
        RenderQueue q;
        q.buildMeshes(reg(), makeView(*cam), batching);
        Environment env;
        q.buildEffects(reg(), makeView(*cam), env, gatherLights(reg(), env, cam->transform().position()));
        return q;
    }
};

}  // namespace

TEST(RenderQueue, RepeatedMeshesBatchIntoInstancedDraws) {
    Fixture f;
    MeshPtr box = makeBox(), sphere = makeSphere();
    MaterialPtr wood = paletteMaterial("Wood"), metal = paletteMaterial("Metal");
    for (int i = 0; i < 100; ++i)
        rendertest::addMesh(*f.w, "crate", box, wood, {float(i % 10) - 5, 0, float(i / 10)});
    for (int i = 0; i < 5; ++i) rendertest::addMesh(*f.w, "ball", sphere, wood, {float(i), 2, 0});
    for (int i = 0; i < 5; ++i) rendertest::addMesh(*f.w, "bin", box, metal, {float(i), 4, 0});
    // A renderer with its own colour still batches: colour travels per instance.
    auto& red = rendertest::addMesh(*f.w, "red crate", box, wood, {0, 6, 0});
    red.material().color = Color(1, 0, 0, 1);

    RenderQueue batched = f.build(true);
    ASSERT_EQ(batched.opaque.size(), 3u);
    EXPECT_EQ(batched.opaque[0].instanceCount, 101u);
    EXPECT_EQ(batched.opaque[1].instanceCount, 5u);
    EXPECT_EQ(batched.opaque[2].instanceCount, 5u);
    EXPECT_EQ(batched.meshesDrawn, 111);
    EXPECT_EQ(batched.triangles, int(106 * 12 + 5 * sphere->triangleCount()));
    bool sawRed = false;
    for (auto& inst : batched.instances) sawRed = sawRed || inst.color == Vec4(1, 0, 0, 1);
    EXPECT_TRUE(sawRed);

    RenderQueue single = f.build(false);
    EXPECT_EQ(single.opaque.size(), 111u);
    EXPECT_EQ(single.instances.size(), batched.instances.size());
}

TEST(RenderQueue, CullsWhatTheCameraCannotSee) {
    Fixture f;
    MeshPtr box = makeBox();
    MaterialPtr m = paletteMaterial("Concrete");
    rendertest::addMesh(*f.w, "ahead", box, m, {0, 0, 0});
    rendertest::addMesh(*f.w, "behind", box, m, {0, 5, -40});
    rendertest::addMesh(*f.w, "far left", box, m, {-200, 0, 0});
    rendertest::addMesh(*f.w, "past far clip", box, m, {0, 0, 2000});
    auto& hidden = rendertest::addMesh(*f.w, "other layer", box, m, {0, 1, 0});
    hidden.gameObject().setLayer(8);
    // A big wall whose centre is off screen but which reaches into view is kept.
    rendertest::addMesh(*f.w, "wall", box, m, {-30, 0, 10}, {50, 4, 1});
    f.cam->cullingMask = ~(1u << 8);
    RenderQueue q = f.build(true);
    EXPECT_EQ(q.meshesDrawn, 2);
    EXPECT_EQ(q.meshesCulled, 3);
    f.cam->cullingMask = 1u << 8;
    EXPECT_EQ(f.build(true).meshesDrawn, 1);
}

TEST(RenderQueue, TransparentMeshesSortBackToFront) {
    Fixture f;
    MeshPtr box = makeBox();
    MaterialPtr glass = paletteMaterial("Glass");
    rendertest::addMesh(*f.w, "near", box, glass, {0, 0, -10});
    rendertest::addMesh(*f.w, "far", box, glass, {0, 0, 10});
    rendertest::addMesh(*f.w, "mid", box, glass, {0, 0, 0});
    // Fading an opaque material makes it blend too.
    auto& fading = rendertest::addMesh(*f.w, "fading", box, paletteMaterial("Wood"), {0, 0, 5});
    fading.setColor(Color(1, 1, 1, 0.5f));
    RenderQueue q = f.build(true);
    ASSERT_EQ(q.transparent.size(), 4u);
    EXPECT_TRUE(q.opaque.empty());
    for (size_t i = 1; i < q.transparent.size(); ++i)
        EXPECT_GE(q.transparent[i - 1].depth, q.transparent[i].depth);
}

TEST(RenderQueue, DecalPoolKeepsTheNewestAndFades) {
    Fixture f;
    const int made = DecalRenderer::kMaxDecals + 20;
    std::vector<DecalRenderer*> decals;
    for (int i = 0; i < made; ++i) {
        auto& g = f.w->createObject("hole");
        g.transform().setPosition({float(i % 10) * 0.3f, 0.01f, float(i / 10) * 0.3f});
        g.transform().setRotation(lookRotation({0, 1, 0}, {0, 0, 1}));
        auto& d = g.addComponent<DecalRenderer>();
        d.lifetime = 2.f;
        d.fadeTime = 1.f;
        decals.push_back(&d);
    }
    RenderQueue q = f.build(true);
    uint32_t quads = 0;
    for (auto& b : q.effects)
        if (b.layer == EffectLayer::Ground) quads += b.quadCount;
    EXPECT_EQ(quads, uint32_t(DecalRenderer::kMaxDecals));
    EXPECT_EQ(q.effects.size(), 1u);  // all one texture: one draw
    // The newest are the ones drawn: the oldest's position is absent.
    Vec3 oldest = decals.front()->transform().position();
    for (size_t v = 0; v < q.effectVertices.size(); v += 4) {
        Vec3 c = (q.effectVertices[v].position + q.effectVertices[v + 2].position) * 0.5f;
        EXPECT_GT(glm::length(c - oldest), 0.05f);
    }
    // Fading over the last second of a two-second life.
    for (int i = 0; i < 90; ++i) f.w->step(rendertest::kFrame);
    EXPECT_NEAR(decals.back()->opacity(), 0.5f, 0.02f);
    for (int i = 0; i < 40; ++i) f.w->step(rendertest::kFrame);
    EXPECT_EQ(decals.back()->opacity(), 0.f);
    EXPECT_EQ(f.build(true).effects.size(), 0u);
}

TEST(RenderQueue, LightsPickTheStrongestSunAndNearestLamps) {
    Fixture f;
    Environment env;
    LightSetup none = gatherLights(f.reg(), env, Vec3(0));
    EXPECT_NEAR(glm::length(none.sunDirection - glm::normalize(env.sunDirection)), 0,
                1e-5);  // the scene's default sun
    auto& weak = f.w->createObject("weak").addComponent<Light>();
    weak.intensity = 0.3f;
    auto& strong = f.w->createObject("strong").addComponent<Light>();
    strong.intensity = 1.5f;
    strong.transform().setRotation(lookRotation({0, -1, 1}));
    for (int i = 0; i < 6; ++i) {
        auto& l = f.w->createObject("lamp").addComponent<Light>();
        l.type = LightType::Point;
        l.range = 5;
        l.transform().setPosition({float(i) * 10.f, 0, 0});
    }
    LightSetup s = gatherLights(f.reg(), env, Vec3(0));
    EXPECT_NEAR(s.sunColor.x, strong.color.r * 1.5f, 1e-5f);
    EXPECT_NEAR(glm::dot(s.sunDirection, glm::normalize(Vec3(0, -1, 1))), 1.f, 1e-4f);
    ASSERT_EQ(s.pointCount, LightSetup::kMaxPoints);
    EXPECT_FLOAT_EQ(s.pointPosition[0].x, 0.f);
    EXPECT_FLOAT_EQ(s.pointPosition[3].x, 30.f);
}

TEST(RenderQueue, SpritesFaceTheCameraOrStandUpright) {
    Fixture f;
    f.cam->transform().setPosition({0, 8, -10});
    f.cam->transform().setRotation(lookRotation(Vec3(0, 1, 0) - Vec3(0, 8, -10)));
    auto quadOf = [&](BillboardMode mode) {
        auto& g = f.w->createObject("sign");
        g.transform().setPosition({0, 1, 0});
        auto& s = g.addComponent<SpriteRenderer>();
        s.billboard = mode;
        s.size = {2, 1};
        RenderQueue q = f.build(true);
        g.setActive(false);
        EXPECT_EQ(q.effectVertices.size(), 4u);
        return q.effectVertices;
    };
    ViewSetup view = makeView(*f.cam);
    auto facing = quadOf(BillboardMode::FaceCamera);
    Vec3 across = facing[1].position - facing[0].position, up = facing[3].position - facing[0].position;
    EXPECT_NEAR(glm::length(across), 2.f, 1e-4f);
    EXPECT_NEAR(glm::length(up), 1.f, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(glm::cross(across, up)), view.forward)), 1.f, 1e-4f);
    auto upright = quadOf(BillboardMode::Vertical);
    up = upright[3].position - upright[0].position;
    EXPECT_NEAR(glm::length(up - Vec3(0, 1, 0)), 0.f, 1e-4f);  // stays vertical under a downward look
    EXPECT_NEAR((upright[1].position - upright[0].position).y, 0.f, 1e-4f);
}

// Round meshes draw a coarser version when it cannot be told apart: near ones
// in full, farther ones ever coarser, the outline always within the pixel
// allowance, bigger (scaled) copies finer at the same distance.
TEST(RenderQueue, LodsFollowTheSizeOnScreen) {
    Fixture f;
    MeshLibrary lib;
    std::string err;
    MeshPtr ball = lib.fromDescription(*JsonValue::parse(R"({"shape": "sphere", "radius": 0.3})"), &err);
    ASSERT_TRUE(ball && ball->lods.size() >= 2) << err;
    MaterialPtr m = paletteMaterial("Concrete");
    const Vec3 eye = f.cam->transform().position(), ahead = glm::normalize(Vec3(0) - eye);
    const float distances[] = {1.5f, 4, 10, 25, 60, 150};
    std::vector<MeshRenderer*> row;
    for (float d : distances) row.push_back(&rendertest::addMesh(*f.w, "ball", ball, m, eye + ahead * d));
    // Scaled eight times, far off: finer than the plain ball there.
    auto& big = rendertest::addMesh(*f.w, "big", ball, m, eye + ahead * 60.f + Vec3(3, 0, 0), Vec3(8));

    ViewSetup view = makeView(*f.cam);
    ASSERT_GT(view.pixelsPerUnit, 0.f);
    auto chosen = [&](MeshRenderer& r, const ViewSetup& v) {
        const Mat4& model = r.transform().localToWorld();
        return chooseLod(r.mesh, model, r.mesh->bounds().transformed(model), v);
    };
    EXPECT_EQ(chosen(*row.front(), view), ball) << "up close the full mesh";
    EXPECT_EQ(chosen(*row.back(), view), ball->lods.back().mesh) << "far off the coarsest";
    size_t previous = ball->triangleCount() + 1;
    for (size_t i = 0; i < row.size(); ++i) {
        const MeshPtr& mesh = chosen(*row[i], view);
        EXPECT_LE(mesh->triangleCount(), previous) << distances[i] << " m";
        previous = mesh->triangleCount();
        for (const MeshLod& lod : ball->lods)
            if (lod.mesh == mesh) {
                float pixels = view.pixelsPerUnit / (distances[i] - 0.3f);
                EXPECT_LE(lod.error * pixels, kLodPixelError) << distances[i] << " m";
            }
    }
    EXPECT_GT(chosen(big, view)->triangleCount(), chosen(*row[4], view)->triangleCount());

    // A smaller picture never asks for more detail; none at all (0) always draws in full.
    ViewSetup half = view, none = view;
    half.pixelsPerUnit *= 0.5f;
    none.pixelsPerUnit = 0;
    for (auto* r : row) {
        EXPECT_LE(chosen(*r, half)->triangleCount(), chosen(*r, view)->triangleCount());
        EXPECT_EQ(chosen(*r, none), ball);
    }

    // The queue batches by the version drawn and counts its triangles.
    RenderQueue q = f.build(true);
    EXPECT_EQ(q.meshesDrawn, int(row.size()) + 1);
    size_t triangles = 0;
    for (auto* r : row) triangles += chosen(*r, view)->triangleCount();
    triangles += chosen(big, view)->triangleCount();
    EXPECT_EQ(q.triangles, int(triangles));
    EXPECT_GE(q.opaque.size(), 3u);
    for (auto& b : q.opaque) {
        bool known = b.mesh == ball;
        for (auto& lod : ball->lods) known = known || b.mesh == lod.mesh;
        EXPECT_TRUE(known);
    }
}

// In an orthographic view size on screen does not change with distance, and a
// ball half outside the frustum is still drawn (its bounds, not its lod, decide).
TEST(RenderQueue, OrthographicLodsAndTheFrustumEdge) {
    MeshLibrary lib;
    std::string err;
    MeshPtr ball = lib.fromDescription(*JsonValue::parse(R"({"shape": "sphere", "radius": 0.3})"), &err);
    ASSERT_TRUE(ball) << err;
    Mat4 viewM = glm::lookAt(Vec3(0, 0, -10), Vec3(0), Vec3(0, 1, 0));
    ViewSetup ortho = makeView(viewM, glm::ortho(-4.f, 4.f, -3.f, 3.f, 0.1f, 500.f), 500, ~0u, 600);
    EXPECT_TRUE(ortho.orthographic);
    const MeshPtr* first = nullptr;
    for (float z : {0.f, 50.f, 300.f}) {
        Mat4 model = glm::translate(Mat4(1), Vec3(0, 0, z));
        const MeshPtr& m = chooseLod(ball, model, ball->bounds().transformed(model), ortho);
        if (!first) first = &m;
        EXPECT_EQ(m, *first) << z;
    }

    Fixture f;
    ViewSetup view = makeView(*f.cam);
    // Just past the left edge of the picture at 30 m, its bounds still reaching in.
    const Vec3 eye = f.cam->transform().position();
    Vec3 centre = eye + view.forward * 30.f;
    float halfWidth = 30.f * std::tan(glm::radians(f.cam->fieldOfView) * 0.5f) * f.cam->aspect();
    rendertest::addMesh(*f.w, "edge", ball, paletteMaterial("Concrete"),
                        centre - view.right * (halfWidth + 0.2f));
    rendertest::addMesh(*f.w, "gone", ball, paletteMaterial("Concrete"),
                        centre - view.right * (halfWidth + 2.f));
    RenderQueue q = f.build(true);
    EXPECT_EQ(q.meshesDrawn, 1);
    EXPECT_EQ(q.meshesCulled, 1);
}

// Far parts draw near the fewest triangles that keep their outline within a
// pixel: a step between versions too wide leaves a part drawing far more than
// it needs over a whole band of distances (a horde pays for every one).
TEST(RenderQueue, LodsStayNearTheFewestTrianglesAPixelAllows) {
    Fixture f;
    ViewSetup view = makeView(*f.cam);
    ASSERT_GT(view.pixelsPerUnit, 0.f);
    const char* descriptions[] = {
        R"({"shape": "capsule", "radius": 0.1, "height": 0.4})",
        R"({"shape": "sphere", "radius": 0.15})",
    };
    MeshLibrary lib;
    const Vec3 eye = view.position;
    for (const char* d : descriptions) {
        std::string err;
        auto description = JsonValue::parse(d);
        ASSERT_TRUE(description);
        MeshPtr mesh = lib.fromDescription(*description, &err);
        ASSERT_TRUE(mesh) << err;
        double worst = 0;
        for (float distance = 2.f; distance < 60.f; distance *= 1.1f) {
            Vec3 at = eye + view.forward * distance;
            Mat4 model = glm::translate(Mat4(1), at);
            Bounds b = mesh->bounds().transformed(model);
            const MeshPtr& drawn = chooseLod(mesh, model, b, view);
            // Built for exactly this distance's allowance.
            float pixels = view.pixelsPerUnit / (glm::length(b.center() - eye) - b.radius());
            MeshPtr fewest = buildMesh(*description, nullptr, kLodPixelError / pixels);
            ASSERT_TRUE(fewest);
            worst = std::max(worst, double(drawn->triangleCount()) / double(fewest->triangleCount()));
        }
        // Versions 1.5 times apart in error: at most that much over in each direction.
        EXPECT_LE(worst, 1.75) << d;
    }
}
