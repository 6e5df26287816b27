#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class JsonValue;
class FieldContext;

// RGBA8 packed with red in the lowest byte (the byte order the GPU reads).
uint32_t packColor(const Color& c);
Color unpackColor(uint32_t packed);

struct Vertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
    uint32_t color = 0xffffffffu;  // multiplied with the material colour
};

struct Bounds {
    Vec3 min{0}, max{0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    float radius() const { return glm::length(extents()); }
    // The box around this one after a transform.
    Bounds transformed(const Mat4& m) const;
};

class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;

// A coarser version of a mesh with fewer segments on its round parts, drawn
// when the difference cannot be seen: `error` is how far (in the mesh's own
// units) its edges come inside the true curved surface, at most.
struct MeshLod {
    MeshPtr mesh;
    float error = 0;
};

// Triangles with per-vertex normals, uvs and colours. Meshes made from a shape
// description are shared between renderers (so they batch) and must not be
// edited in place; make your own for editing and call markChanged() after.
class Mesh {
  public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle, counter-clockwise seen from outside

    size_t triangleCount() const { return indices.size() / 3; }
    const Bounds& bounds() const { return bounds_; }
    uint64_t version() const { return version_; }
    void markChanged();  // recomputes the bounds and tells the renderer to upload again
    void recalculateNormals();
    void setColor(const Color& c);  // every vertex

    // Coarser versions, finest first (the mesh library makes them for round
    // shapes). The renderer picks the coarsest whose error stays under a pixel.
    std::vector<MeshLod> lods;

  private:
    Bounds bounds_;
    uint64_t version_ = 1;
};

// Primitives, sized like the usual engine defaults: a unit cube, a sphere of
// diameter 1, a capsule and a cylinder 2 high with radius 0.5 (along Y), a cone
// 1 high with its base at y = 0, a 10 x 10 plane facing +Y.
MeshPtr makeBox(const Vec3& size = Vec3(1));
MeshPtr makeSphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshPtr makeCapsule(float radius = 0.5f, float height = 2.f, int segments = 16, int rings = 8);
MeshPtr makeCylinder(float radius = 0.5f, float height = 2.f, int segments = 20);
MeshPtr makeCone(float radius = 0.5f, float height = 1.f, int segments = 20);
MeshPtr makePlane(const Vec2& size = Vec2(10), int subdivisions = 1);

// A square height field centred on the origin: resolution x resolution samples
// (row-major, z rows of x), each 0..1 of size.y. Vertex colours shade it from
// lowColor to highColor by height and toward slopeColor on steep ground.
struct HeightField {
    int resolution = 0;
    Vec3 size{100, 10, 100};
    std::vector<float> heights;
    Color lowColor{0.30f, 0.33f, 0.22f, 1};
    Color highColor{0.42f, 0.40f, 0.30f, 1};
    Color slopeColor{0.36f, 0.31f, 0.26f, 1};

    float sample(int x, int z) const;
    // Bilinear height in world units at a local (x, z) position; 0 outside.
    float heightAt(float x, float z) const;
};
// Smooth rolling ground from a seed (value noise, a few octaves), 0..1.
std::vector<float> noiseHeights(uint64_t seed, int resolution, int octaves = 4, float frequency = 3.f);
MeshPtr makeHeightField(const HeightField& field);

// Several meshes baked into one, each with its own transform and colour: props
// and character parts draw in one call.
struct MeshPart {
    MeshPtr mesh;
    Mat4 transform{1};
    Color color = Color::white();
};
MeshPtr combineMeshes(const std::vector<MeshPart>& parts, std::string name = "Combined");

// Meshes from shape descriptions, shared by description so identical props
// draw as one batch; meshes with round parts get coarser versions (lods) for
// when they are small on screen:
//   "box" | {"shape": "box", "size": [x, y, z]}
//   {"shape": "sphere", "radius": r, "segments": n, "rings": n}
//   {"shape": "capsule" | "cylinder" | "cone", "radius": r, "height": h, "segments": n}
//   {"shape": "plane", "size": [x, z], "subdivisions": n}
//   {"shape": "terrain", "size": [x, y, z], "resolution": n, "heights": [...] | "seed": n,
//    "octaves": n, "frequency": f, "lowColor": c, "highColor": c, "slopeColor": c}
//   {"shape": "combined", "parts": [{"shape": ..., "position": p, "rotation": euler, "scale": s,
//    "color": c}, ...]}
class MeshLibrary {
  public:
    // The shared mesh for a description; null with *error set when it is malformed.
    MeshPtr fromDescription(const JsonValue& description, std::string* error);
    size_t size() const { return cache_.size(); }

  private:
    std::map<std::string, MeshPtr> cache_;
};

// Builds a mesh from a description without sharing. With maxError > 0 its
// round shapes take the fewest segments and rings (never below a hexagon, never
// above the description's) whose edges stray at most that far from the true
// curve, for distant versions. *outlineError, when given, receives how far the
// round parts' edges stray from true curves, in mesh units.
MeshPtr buildMesh(const JsonValue& description, std::string* error, float maxError = 0,
                  float* outlineError = nullptr);

// Scene files give a mesh as a description (see MeshLibrary).
bool readJson(const JsonValue& value, MeshPtr& out, FieldContext& ctx);

}  // namespace engine
