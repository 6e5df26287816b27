#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/core/Json.h"
#include "engine/render/Mesh.h"

using namespace engine;

namespace {

// Every triangle of a closed convex shape must face away from its centre, and
// every normal must be unit length: wrong winding shows as holes once culled.
void expectOutward(const Mesh& m, const Vec3& centre, const char* label) {
    ASSERT_FALSE(m.indices.empty()) << label;
    ASSERT_EQ(m.indices.size() % 3, 0u) << label;
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3& a = m.vertices[m.indices[i]].position;
        const Vec3& b = m.vertices[m.indices[i + 1]].position;
        const Vec3& c = m.vertices[m.indices[i + 2]].position;
        Vec3 n = glm::cross(b - a, c - a);
        Vec3 mid = (a + b + c) / 3.f;
        if (glm::dot(n, mid - centre) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << label;
    for (auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-3f) << label;
}

JsonValue json(const std::string& text) {
    auto v = JsonValue::parse(text);
    EXPECT_TRUE(v.has_value()) << text;
    return v ? *v : JsonValue();
}

}  // namespace

TEST(Mesh, PrimitivesAreClosedOutwardAndSizedLikeTheDefaults) {
    struct Case {
        const char* name;
        std::function<MeshPtr()> make;
        Vec3 min, max, centre;
    };
    const Case cases[] = {
        {"box", [] { return makeBox(Vec3(2, 1, 4)); }, {-1, -0.5f, -2}, {1, 0.5f, 2}, {0, 0, 0}},
        {"sphere", [] { return makeSphere(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
        {"capsule", [] { return makeCapsule(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {0, 0, 0}},
        {"cylinder", [] { return makeCylinder(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, {0, 0, 0}},
        {"cone", [] { return makeCone(); }, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, {0, 0.3f, 0}},
    };
    for (auto& c : cases) {
        MeshPtr m = c.make();
        expectOutward(*m, c.centre, c.name);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(m->bounds().min[i], c.min[i], 0.02f) << c.name;
            EXPECT_NEAR(m->bounds().max[i], c.max[i], 0.02f) << c.name;
        }
    }
    EXPECT_EQ(makeBox()->triangleCount(), 12u);
}

TEST(Mesh, PlaneAndTerrainFaceUp) {
    MeshPtr plane = makePlane(Vec2(10), 4);
    EXPECT_EQ(plane->triangleCount(), 32u);
    for (size_t i = 0; i < plane->indices.size(); i += 3) {
        const Vec3& a = plane->vertices[plane->indices[i]].position;
        Vec3 n = glm::cross(plane->vertices[plane->indices[i + 1]].position - a,
                            plane->vertices[plane->indices[i + 2]].position - a);
        EXPECT_GT(n.y, 0.f);
    }
    HeightField f;
    f.resolution = 17;
    f.size = {32, 6, 32};
    f.heights = noiseHeights(7, f.resolution);
    MeshPtr t = makeHeightField(f);
    EXPECT_EQ(t->triangleCount(), size_t(16 * 16 * 2));
    EXPECT_NEAR(t->bounds().max.y - t->bounds().min.y, 6.f, 1e-3f);  // noise is stretched to 0..1
    for (size_t i = 0; i < t->indices.size(); i += 3) {
        const Vec3& a = t->vertices[t->indices[i]].position;
        Vec3 n = glm::cross(t->vertices[t->indices[i + 1]].position - a,
                            t->vertices[t->indices[i + 2]].position - a);
        EXPECT_GT(n.y, 0.f);
    }
    // Heights at sample points and between them.
    EXPECT_NEAR(f.heightAt(-16, -16), f.sample(0, 0), 1e-4f);
    EXPECT_NEAR(f.heightAt(16, 16), f.sample(16, 16), 1e-4f);
    EXPECT_NEAR(f.heightAt(-15, -16), (f.sample(0, 0) + f.sample(1, 0)) * 0.5f, 1e-4f);
    EXPECT_EQ(f.heightAt(100, 0), 0.f);
    // Same seed, same ground; another seed, other ground.
    EXPECT_EQ(noiseHeights(7, 9), noiseHeights(7, 9));
    EXPECT_NE(noiseHeights(7, 9), noiseHeights(8, 9));
}

// Round shapes with the fewest and with many segments: no hole anywhere (every
// edge, by position, borders exactly two triangles, so the seam and the poles
// close), and each pole is a single vertex that its ring of triangles shares.
TEST(Mesh, RoundShapesAreClosedWithOneVertexAtEachPole) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        float top;
    };
    const Case cases[] = {
        {"sphere 3x2", makeSphere(0.5f, 3, 2), 0.5f},
        {"sphere 24x16", makeSphere(0.5f, 24, 16), 0.5f},
        {"capsule 3x2", makeCapsule(0.3f, 1.f, 3, 2), 0.5f},
        {"capsule 16x8", makeCapsule(0.3f, 1.f, 16, 8), 0.5f},
        {"short capsule", makeCapsule(0.5f, 0.6f, 8, 4), 0.5f},  // no straight part: the halves meet
    };
    for (const auto& c : cases) {
        const Mesh& m = *c.mesh;
        auto key = [](const Vec3& p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        std::map<std::pair<decltype(key(Vec3())), decltype(key(Vec3()))>, int> edges;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
            for (int e = 0; e < 3; ++e) {
                auto a = key(m.vertices[m.indices[i + size_t(e)]].position);
                auto b = key(m.vertices[m.indices[i + size_t((e + 1) % 3)]].position);
                ++edges[std::minmax(a, b)];
            }
        int open = 0;
        for (auto& [edge, count] : edges) open += count != 2;
        EXPECT_EQ(open, 0) << c.name << ": edges not shared by exactly two triangles";
        for (float y : {c.top, -c.top}) {
            int at = 0;
            for (auto& v : m.vertices) at += std::abs(v.position.y - y) < 1e-5f;
            EXPECT_EQ(at, 1) << c.name << " pole at " << y;
        }
        expectOutward(m, Vec3(0), c.name);
    }
}

TEST(Mesh, CombinedPartsKeepTheirPlacementColourAndWinding) {
    Mat4 mirrored = glm::translate(Mat4(1), Vec3(3, 0, 0)) * glm::scale(Mat4(1), Vec3(-1, 1, 1));
    MeshPtr m =
        combineMeshes({{makeBox(), Mat4(1), Color(1, 0, 0, 1)}, {makeBox(), mirrored, Color(0, 0, 1, 1)}});
    ASSERT_EQ(m->triangleCount(), 24u);
    EXPECT_NEAR(m->bounds().max.x, 3.5f, 1e-5f);
    EXPECT_EQ(unpackColor(m->vertices.front().color).r, 1.f);
    EXPECT_EQ(unpackColor(m->vertices.back().color).b, 1.f);
    // Both halves still face outward, the mirrored one included.
    Mesh first, second;
    first.vertices = second.vertices = m->vertices;
    first.indices.assign(m->indices.begin(), m->indices.begin() + 36);
    second.indices.assign(m->indices.begin() + 36, m->indices.end());
    expectOutward(first, Vec3(0), "first part");
    expectOutward(second, Vec3(3, 0, 0), "mirrored part");
}

TEST(Mesh, DescriptionsBuildAndShare) {
    MeshLibrary lib;
    std::string err;
    MeshPtr a = lib.fromDescription(json(R"({"shape": "box", "size": [1, 2, 3]})"), &err);
    MeshPtr b = lib.fromDescription(json(R"({"shape": "box", "size": [1, 2, 3]})"), &err);
    MeshPtr c = lib.fromDescription(json(R"("sphere")"), &err);
    ASSERT_TRUE(a && c) << err;
    EXPECT_EQ(a, b);  // identical props share a mesh, so they batch
    EXPECT_NE(a, c);
    EXPECT_NEAR(a->bounds().max.z, 1.5f, 1e-5f);

    MeshPtr tree = buildMesh(json(R"({"shape": "combined", "parts": [
        {"shape": "cylinder", "radius": 0.2, "height": 2, "position": [0, 1, 0], "color": [0.4, 0.3, 0.2]},
        {"shape": "cone", "radius": 1, "height": 2, "position": [0, 2, 0], "color": "#336633"}]})"),
                             &err);
    ASSERT_TRUE(tree) << err;
    EXPECT_NEAR(tree->bounds().max.y, 4.f, 1e-4f);
    EXPECT_NEAR(tree->bounds().min.y, 0.f, 1e-4f);

    MeshPtr ground = buildMesh(json(R"({"shape": "terrain", "size": [10, 2, 10], "resolution": 3,
        "heights": [0, 0, 0, 0, 1, 0, 0, 0, 0]})"),
                               &err);
    ASSERT_TRUE(ground) << err;
    EXPECT_NEAR(ground->bounds().max.y, 2.f, 1e-5f);

    struct Bad {
        const char* text;
        const char* says;
    };
    const Bad bad[] = {
        {R"("teapot")", "unknown mesh shape"},
        {R"({"size": [1, 1, 1]})", "needs a \"shape\""},
        {R"({"shape": "box", "radius": 2})", "unknown key \"radius\""},
        {R"({"shape": "box", "size": [1, 2]})", "array of 3 numbers"},
        {R"({"shape": "terrain", "resolution": 3, "heights": [0, 1]})", "resolution x resolution"},
        {R"({"shape": "terrain", "resolution": 100000})", "resolution must be"},
        {R"({"shape": "combined", "parts": [{"shape": "pyramid"}]})", "combined part 0"},
        // Placement belongs to a combined mesh's parts, and a part's own keys are still checked.
        {R"({"shape": "sphere", "position": [0, 1, 0]})", "unknown key \"position\""},
        {R"({"shape": "combined", "parts": [{"shape": "box", "radius": 1, "scale": [2, 2, 2]}]})",
         "combined part 0: unknown key \"radius\""},
        {R"(42)", "shape name or an object"},
    };
    for (auto& c : bad) {
        std::string e;
        EXPECT_EQ(lib.fromDescription(json(c.text), &e), nullptr) << c.text;
        EXPECT_NE(e.find(c.says), std::string::npos) << c.text << " -> " << e;
    }
}

// Distant versions of round meshes: each has fewer triangles than the one
// before, and the error it reports bounds how far its edges really come inside
// the true surface (the renderer trusts that figure to keep outlines within a pixel).
TEST(Mesh, LodsSaveTrianglesAndTellTheirErrorHonestly) {
    struct Case {
        const char* description;
        // Distance of a point of the true surface from the shape's axis or centre.
        std::function<float(const Vec3&)> inside;  // how far p lies inside the true surface
    };
    auto sphere = [](Vec3 c, float r) { return [c, r](const Vec3& p) { return r - glm::length(p - c); }; };
    auto capsule = [](float r, float straight) {
        return [r, straight](const Vec3& p) {
            Vec3 axis(0, std::clamp(p.y, -straight, straight), 0);
            return r - glm::length(p - axis);
        };
    };
    const Case cases[] = {
        {R"({"shape": "sphere", "radius": 0.5})", sphere(Vec3(0), 0.5f)},
        {R"({"shape": "capsule", "radius": 0.3, "height": 1.6, "segments": 24, "rings": 12})",
         capsule(0.3f, 0.5f)},
        // A part scaled up strays further for the same segments.
        {R"({"shape": "combined", "parts": [{"shape": "sphere", "radius": 0.2, "scale": [2, 2, 2],
            "position": [0, 1, 0]}]})",
         sphere(Vec3(0, 1, 0), 0.4f)},
    };
    MeshLibrary lib;
    for (const auto& c : cases) {
        std::string err;
        MeshPtr m = lib.fromDescription(json(c.description), &err);
        ASSERT_TRUE(m) << err;
        ASSERT_GE(m->lods.size(), 2u) << c.description;
        size_t previous = m->triangleCount();
        float previousError = 0;
        for (const MeshLod& lod : m->lods) {
            ASSERT_TRUE(lod.mesh);
            EXPECT_LT(lod.mesh->triangleCount(), previous) << c.description;
            EXPECT_GT(lod.error, previousError) << c.description;
            previous = lod.mesh->triangleCount();
            previousError = lod.error;
            // The deepest point of every edge is its middle.
            float deepest = 0;
            const Mesh& g = *lod.mesh;
            for (size_t i = 0; i + 2 < g.indices.size(); i += 3)
                for (int e = 0; e < 3; ++e) {
                    Vec3 a = g.vertices[g.indices[i + size_t(e)]].position;
                    Vec3 b = g.vertices[g.indices[i + size_t((e + 1) % 3)]].position;
                    deepest = std::max(deepest, c.inside((a + b) * 0.5f));
                }
            EXPECT_LE(deepest, lod.error * 1.01f + 1e-6f) << c.description;
            EXPECT_GT(deepest, lod.error * 0.5f) << c.description << ": the error is far too cautious";
            EXPECT_NEAR(lod.mesh->bounds().radius(), m->bounds().radius(), m->bounds().radius() * 0.05f);
        }
    }
    // Flat shapes and coarse ones have nothing to save.
    for (const char* flat : {R"("box")", R"({"shape": "plane", "size": [4, 4]})",
                             R"({"shape": "cone", "radius": 0.1, "height": 0.2, "segments": 6})"}) {
        std::string err;
        MeshPtr m = lib.fromDescription(json(flat), &err);
        ASSERT_TRUE(m) << err;
        EXPECT_TRUE(m->lods.empty()) << flat;
    }
}
