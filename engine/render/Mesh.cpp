/*
 * Generates triangle meshes from shape parameters or JSON descriptions and maintains the data
 * derived from their vertices. A description goes from readJson through the library's cache to
 * build, which checks its keys, picks segment counts and calls one of the shape makers; a combined
 * shape calls build again for its parts. The shape makers write vertices with outward normals
 * first and indices in either order, then finish settles the winding and markChanged computes the
 * bounds. An error allowance passed down the same path yields coarser versions of round shapes.
 * Code that edits vertices directly must call markChanged afterwards, or the bounds go stale.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/core/Json.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Fields.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamps before scaling, so out-of-range colours saturate instead of wrapping, and rounds to
// nearest: 0.5 gives 127.5, stored as 128.
uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// Makes every triangle counter-clockwise seen from the side its vertex normals
// point to, and drops degenerate ones (sphere poles).
void fixWinding(Mesh& m) {
    // The indices are rebuilt in a second list because triangles may be dropped; one or two
    // leftover indices that form no triangle are lost too.
    std::vector<uint32_t> out;
    out.reserve(m.indices.size());
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        const Vec3& pa = m.vertices[a].position;
        Vec3 n = glm::cross(m.vertices[b].position - pa, m.vertices[c].position - pa);
        // The cross product's length is twice the triangle's area, so this squared test drops
        // triangles whose doubled area is below 1e-7.
        if (glm::dot(n, n) < 1e-14f) continue;
        Vec3 avg = m.vertices[a].normal + m.vertices[b].normal + m.vertices[c].normal;
        // Only the sign counts, so the summed normals need no normalizing. They must already point
        // outwards, since they alone decide which side is the front.
        if (glm::dot(n, avg) < 0) std::swap(b, c);
        out.insert(out.end(), {a, b, c});
    }
    m.indices = std::move(out);
}

// Quads between consecutive rings of equal length.
void stitchRings(Mesh& m, uint32_t firstRing, int ringCount, int ringSize) {
    // Fewer than two rings add nothing. The last column closes no quad with the first, so a closed
    // shape must repeat its first vertex at the end of each ring: 25 vertices make 24 quads.
    for (int r = 0; r + 1 < ringCount; ++r) {
        uint32_t a0 = firstRing + uint32_t(r * ringSize), b0 = a0 + uint32_t(ringSize);
        for (int s = 0; s + 1 < ringSize; ++s) {
            uint32_t a = a0 + uint32_t(s), b = b0 + uint32_t(s);
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
}

// Adds a flat cap with its own vertices, since sharing those of the side wall would blend the two
// normals and round off the edge. The rim repeats its first point at the end, and the same index
// order serves both directions because finish turns the triangles to match n.
void addDisc(Mesh& m, float radius, float y, bool up, int segments) {
    uint32_t centre = uint32_t(m.vertices.size());
    Vec3 n(0, up ? 1.f : -1.f, 0);
    m.vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float t = float(s) / float(segments) * 2.f * kPi;
        float c = std::cos(t), sn = std::sin(t);
        m.vertices.push_back({{radius * c, y, radius * sn}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * sn}});
    }
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s)});
}

// Last step of the shape makers: moves the mesh to the heap, names it and corrects its winding.
// markChanged comes last so that the bounds and version describe the final vertices.
MeshPtr finish(Mesh&& m, const char* name, bool winding = true) {
    auto p = std::make_shared<Mesh>(std::move(m));
    p->name = name;
    if (winding) fixWinding(*p);
    p->markChanged();
    return p;
}

// A value of the wrong type falls back silently, just like a missing key; only misspelt keys are
// reported, by checkKeys.
float num(const JsonValue& j, const char* key, float fallback) {
    auto v = j.get(key);
    return v.isNumber() ? float(v.asDouble()) : fallback;
}
// A number that is not an integer also gives the fallback.
int integer(const JsonValue& j, const char* key, int fallback) {
    auto v = j.get(key);
    return v.isInteger() ? int(v.asInt()) : fallback;
}
// A missing key counts as success and leaves out untouched, so callers fill in their default
// first. They pass the address of a vector's first component, and n must not exceed that vector's
// size. On failure, earlier components may already be overwritten.
bool vec(const JsonValue& j, const char* key, float* out, int n, std::string* error) {
    if (!j.has(key)) return true;
    auto v = j.get(key);
    if (!v.isArray() || int(v.size()) != n) {
        *error = std::string("\"") + key + "\" must be an array of " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!v.at(size_t(i)).isNumber()) {
            *error = std::string("\"") + key + "\" must be an array of " + std::to_string(n) + " numbers";
            return false;
        }
        out[i] = float(v.at(size_t(i)).asDouble());
    }
    return true;
}
// Follows the same contract as vec: a missing key succeeds and keeps the caller's default. Here
// out is written only once the whole value has been read.
bool color(const JsonValue& j, const char* key, Color& out, std::string* error) {
    if (!j.has(key)) return true;
    auto v = j.get(key);
    if (v.isString()) {
        std::string s = v.asString();
        if (s.size() == 7 && s[0] == '#') {
            // "#ff8000" reads as 0xff8000, which splits into 255, 128 and 0 and becomes (1, 0.502,
            // 0) with alpha 1.
            unsigned long x = std::strtoul(s.c_str() + 1, nullptr, 16);
            out = {float((x >> 16) & 0xff) / 255.f, float((x >> 8) & 0xff) / 255.f, float(x & 0xff) / 255.f,
                   1};
            return true;
        }
    }
    // Alpha starts at 1 so that a three-number array gives an opaque colour. A non-numeric element
    // leaves the loop and ends in the error below.
    float c[4] = {1, 1, 1, 1};
    if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v.at(i).isNumber()) break;
            c[i] = float(v.at(i).asDouble());
            if (i + 1 == v.size()) {
                out = {c[0], c[1], c[2], c[3]};
                return true;
            }
        }
    }
    *error = std::string("\"") + key + "\" must be a colour [r, g, b(, a)] or \"#rrggbb\"";
    return false;
}

// A combined mesh's part also holds its placement (position, rotation, scale, colour).
bool checkKeys(const JsonValue& j, std::initializer_list<const char*> allowed, std::string* error,
               bool placed) {
    for (auto& k : j.keys()) {
        // Placement keys pass only for parts of a combined mesh, so "position" on a top-level box
        // is an error rather than being silently ignored.
        bool ok = placed && (k == "position" || k == "rotation" || k == "scale" || k == "color");
        for (auto* a : allowed) ok = ok || k == a;
        if (!ok) {
            *error = "unknown key \"" + k + "\" in mesh description";
            return false;
        }
    }
    return true;
}

}  // namespace

// Red sits in the lowest byte and alpha in the highest: opaque red packs to 0xff0000ff.
// unpackColor must keep the same order.
uint32_t packColor(const Color& c) {
    return uint32_t(toByte(c.r)) | uint32_t(toByte(c.g)) << 8 | uint32_t(toByte(c.b)) << 16 |
           uint32_t(toByte(c.a)) << 24;
}

// Gives back what packColor stored, to within the rounding to 8 bits; anything that was outside
// 0..1 comes back clamped.
Color unpackColor(uint32_t p) {
    return {float(p & 0xff) / 255.f, float((p >> 8) & 0xff) / 255.f, float((p >> 16) & 0xff) / 255.f,
            float((p >> 24) & 0xff) / 255.f};
}

// Transforms the centre, then adds up how far each half extent reaches along each axis, using
// absolute matrix entries. This encloses the eight corners without visiting them: half extents of
// 1 turned 45 degrees about y become about 1.414 in x and z. The w component is dropped, so the
// matrix must be affine.
Bounds Bounds::transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center(), 1));
    Vec3 e = extents();
    Vec3 ne(0);
    for (int i = 0; i < 3; ++i)
        ne[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    return {c - ne, c + ne};
}

// Must follow any direct change to the vertices, as the bounds are stored rather than computed on
// request. An empty mesh gets default bounds.
void Mesh::markChanged() {
    ++version_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    bounds_.min = bounds_.max = vertices[0].position;
    for (auto& v : vertices) {
        bounds_.min = glm::min(bounds_.min, v.position);
        bounds_.max = glm::max(bounds_.max, v.position);
    }
}

// Smooths across triangles that share a vertex; vertices duplicated at the same position, such as
// box corners, keep separate normals and so stay hard edges.
void Mesh::recalculateNormals() {
    for (auto& v : vertices) v.normal = Vec3(0);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vertex &a = vertices[indices[i]], &b = vertices[indices[i + 1]], &c = vertices[indices[i + 2]];
        // Left unnormalized on purpose of weighting: the length is proportional to the triangle's
        // area, so large triangles pull a shared normal harder than slivers.
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    // Vertices used by no triangle, or whose contributions cancel out, get an up normal, because
    // normalizing a zero vector would give NaN.
    for (auto& v : vertices)
        v.normal = glm::length(v.normal) > 1e-12f ? glm::normalize(v.normal) : Vec3(0, 1, 0);
    markChanged();
}

// Overwrites whatever colours the vertices had. The bounds do not change, but the version must
// still move on.
void Mesh::setColor(const Color& c) {
    uint32_t p = packColor(c);
    for (auto& v : vertices) v.color = p;
    markChanged();
}

// Centred on the origin. Each face has four vertices of its own, 24 in all, so that normals stay
// flat and the edges sharp.
MeshPtr makeBox(const Vec3& size) {
    Mesh m;
    Vec3 h = size * 0.5f;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // With v = n x u, u x v = n: corners in this order run counter-clockwise seen from outside.
        Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(-n.z, 0, n.x);
        Vec3 v = glm::cross(n, u);
        uint32_t base = uint32_t(m.vertices.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) {
            // n, u and v are unit axes, so the sum is a corner of a cube from -1 to 1, and h
            // stretches it to the requested size.
            Vec3 p = (n + u * c.x + v * c.y) * h;
            m.vertices.push_back({p, n, {c.x * 0.5f + 0.5f, 0.5f - c.y * 0.5f}});
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return finish(std::move(m), "Box");
}

// Each pole of a round shape is one vertex shared by its ring's triangles:
// a ring of copies there would only add vertices for the GPU to shade.
void addPoleFan(Mesh& m, uint32_t pole, uint32_t ring, int segments) {
    // The ring must hold segments + 1 vertices, because the last triangle reads ring + segments.
    // The order does not depend on which pole it is; fixWinding turns the triangles outwards.
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {pole, ring + uint32_t(s), ring + uint32_t(s) + 1});
}

// Vertices lie in the order top pole, rings - 1 rings from top to bottom, bottom pole. With 24
// segments and 16 rings that is 1 + 15 * 25 + 1 = 377 vertices and 720 triangles. Counts too low
// to enclose a volume are raised.
MeshPtr makeSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Mesh m;
    m.vertices.push_back({{0, radius, 0}, {0, 1, 0}, {0.5f, 0}});
    for (int r = 1; r < rings; ++r) {
        float phi = float(r) / float(rings) * kPi;
        // The column at s == segments repeats the first position with u = 1; without it the last
        // strip would run the texture backwards from near 1 to 0.
        for (int s = 0; s <= segments; ++s) {
            float th = float(s) / float(segments) * 2.f * kPi;
            Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
            m.vertices.push_back({n * radius, n, {float(s) / float(segments), float(r) / float(rings)}});
        }
    }
    const uint32_t bottom = uint32_t(m.vertices.size());
    m.vertices.push_back({{0, -radius, 0}, {0, -1, 0}, {0.5f, 1}});
    const uint32_t ring = uint32_t(segments + 1);
    addPoleFan(m, 0, 1, segments);
    stitchRings(m, 1, rings - 1, segments + 1);
    // The last ring starts one ring length before the bottom pole: 376 - 25 = 351 for the default
    // counts in build.
    addPoleFan(m, bottom, bottom - ring, segments);
    return finish(std::move(m), "Sphere");
}

// Two half spheres around a straight wall, with height measured from pole to pole. Radius 0.5 and
// height 2 give straight = 0.5 and top = 1.
MeshPtr makeCapsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    int half = std::max(rings / 2, 1);
    // Half the length of the wall. A height below twice the radius leaves no wall, and the result
    // is a sphere of the given radius, taller than the height asked for.
    float straight = std::max(height * 0.5f - radius, 0.f);
    float top = straight + radius;
    Mesh m;
    m.vertices.push_back({{0, top, 0}, {0, 1, 0}, {0.5f, 0.5f - top / std::max(height, 1e-3f)}});
    int ringCount = 0;
    for (int hemi = 0; hemi < 2; ++hemi) {
        // The poles (the first ring of the top half, the last of the bottom) are single vertices.
        for (int r = hemi == 0 ? 1 : 0; r <= (hemi == 0 ? half : half - 1); ++r) {
            // Runs from 0 at the top pole through a right angle at the equator to pi at the
            // bottom. Both halves include the equator, one shifted up and one down.
            float phi = (float(r) / float(half) + float(hemi)) * kPi * 0.5f;
            float yOff = hemi == 0 ? straight : -straight;
            for (int s = 0; s <= segments; ++s) {
                float th = float(s) / float(segments) * 2.f * kPi;
                Vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
                Vec3 p = n * radius + Vec3(0, yOff, 0);
                m.vertices.push_back(
                    {p, n, {float(s) / float(segments), 0.5f - p.y / std::max(height, 1e-3f)}});
            }
            ++ringCount;
        }
    }
    const uint32_t bottom = uint32_t(m.vertices.size());
    m.vertices.push_back({{0, -top, 0}, {0, -1, 0}, {0.5f, 0.5f + top / std::max(height, 1e-3f)}});
    addPoleFan(m, 0, 1, segments);
    // The quads between the two equators form the straight wall. When the wall has no length they
    // have no area, and fixWinding removes them.
    stitchRings(m, 1, ringCount, segments + 1);
    addPoleFan(m, bottom, bottom - uint32_t(segments + 1), segments);
    return finish(std::move(m), "Capsule");
}

// Centred on the origin. The wall has horizontal normals and the caps bring their own vertices,
// which keeps the rims sharp.
MeshPtr makeCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Mesh m;
    float h = height * 0.5f;
    for (int ring = 0; ring < 2; ++ring) {
        float y = ring == 0 ? h : -h;
        for (int s = 0; s <= segments; ++s) {
            float th = float(s) / float(segments) * 2.f * kPi;
            Vec3 n(std::cos(th), 0, std::sin(th));
            m.vertices.push_back({n * radius + Vec3(0, y, 0), n, {float(s) / float(segments), float(ring)}});
        }
    }
    stitchRings(m, 0, 2, segments + 1);
    addDisc(m, radius, h, true, segments);
    addDisc(m, radius, -h, false, segments);
    return finish(std::move(m), "Cylinder");
}

// The base lies at y = 0 and the apex at y = height, unlike the cylinder, which is centred.
MeshPtr makeCone(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Mesh m;
    float slant = std::sqrt(radius * radius + height * height);
    for (int s = 0; s < segments; ++s) {
        float t0 = float(s) / float(segments) * 2.f * kPi, t1 = float(s + 1) / float(segments) * 2.f * kPi;
        // The apex is repeated for each side triangle with the normal of that triangle's middle
        // angle, since a single shared apex has no one direction that suits all sides.
        float tm = (t0 + t1) * 0.5f;
        // Perpendicular to the slope and of unit length: radius 3 and height 4 give a slant of 5,
        // so the normal points 0.8 outwards and 0.6 up.
        auto normal = [&](float t) {
            return Vec3(std::cos(t) * height, radius, std::sin(t) * height) / std::max(slant, 1e-6f);
        };
        uint32_t base = uint32_t(m.vertices.size());
        m.vertices.push_back(
            {{radius * std::cos(t0), 0, radius * std::sin(t0)}, normal(t0), {float(s) / segments, 1}});
        m.vertices.push_back(
            {{radius * std::cos(t1), 0, radius * std::sin(t1)}, normal(t1), {float(s + 1) / segments, 1}});
        m.vertices.push_back({{0, height, 0}, normal(tm), {(float(s) + 0.5f) / segments, 0}});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    addDisc(m, radius, 0, false, segments);
    return finish(std::move(m), "Cone");
}

// Lies flat at y = 0 facing up, with size.y running along z. n subdivisions need n + 1 vertices
// each way, so one subdivision gives 4 vertices and 2 triangles.
MeshPtr makePlane(const Vec2& size, int subdivisions) {
    int n = std::max(subdivisions, 1);
    Mesh m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x) {
            float u = float(x) / float(n), v = float(z) / float(n);
            m.vertices.push_back({{(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y}, {0, 1, 0}, {u, 1 - v}});
        }
    // Rows of the grid serve as the rings here; being open, they need no repeated seam column.
    stitchRings(m, 0, n + 1, n + 1);
    return finish(std::move(m), "Plane");
}

// Heights are stored row by row along z and scaled by size.y on reading. Coordinates past the
// border are clamped to it, which lets makeHeightField ask for neighbours at the edges; an
// undersized array reads as flat ground.
float HeightField::sample(int x, int z) const {
    if (resolution <= 0 || heights.size() < size_t(resolution) * size_t(resolution)) return 0;
    x = std::clamp(x, 0, resolution - 1);
    z = std::clamp(z, 0, resolution - 1);
    return heights[size_t(z) * size_t(resolution) + size_t(x)] * size.y;
}

// Takes coordinates local to the terrain, whose centre is the origin, and returns 0 outside it.
// With size.x = 64 and resolution 65, x = 0.25 maps to 32.25: column 32, a quarter of the way to
// 33.
float HeightField::heightAt(float x, float z) const {
    if (resolution < 2) return 0;
    float fx = (x / size.x + 0.5f) * float(resolution - 1), fz = (z / size.z + 0.5f) * float(resolution - 1);
    if (fx < 0 || fz < 0 || fx > float(resolution - 1) || fz > float(resolution - 1)) return 0;
    // On the far border fx equals resolution - 1; stepping back one cell makes tx 1 there, so the
    // blend still lands on the last sample.
    int ix = std::min(int(fx), resolution - 2), iz = std::min(int(fz), resolution - 2);
    float tx = fx - float(ix), tz = fz - float(iz);
    float a = glm::mix(sample(ix, iz), sample(ix + 1, iz), tx);
    float b = glm::mix(sample(ix, iz + 1), sample(ix + 1, iz + 1), tx);
    return glm::mix(a, b, tz);
}

// Sums octaves of value noise, each with twice the frequency and half the weight of the one
// before, then stretches the result to 0..1. The same arguments give the same heights, so a scene
// needs to store only the seed.
std::vector<float> noiseHeights(uint64_t seed, int resolution, int octaves, float frequency) {
    resolution = std::max(resolution, 2);
    // Gives a lattice point a repeatable pseudo-random value; including the octave keeps the
    // layers from repeating one another.
    auto hash = [seed](int x, int y, int o) {
        uint64_t h = seed * 0x9E3779B97F4A7C15ull ^ (uint64_t(uint32_t(x)) * 0xBF58476D1CE4E5B9ull) ^
                     (uint64_t(uint32_t(y)) * 0x94D049BB133111EBull) ^ uint64_t(o) * 0xD6E8FEB86659FD93ull;
        h ^= h >> 31;
        h *= 0x7FB5D329728EA185ull;
        h ^= h >> 27;
        // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and
        // below 1.
        return float(h >> 40) / float(1 << 24);
    };
    std::vector<float> out(size_t(resolution) * size_t(resolution));
    float lo = 1e9f, hi = -1e9f;
    for (int z = 0; z < resolution; ++z)
        for (int x = 0; x < resolution; ++x) {
            float sum = 0, amp = 1, freq = frequency;
            for (int o = 0; o < std::max(octaves, 1); ++o) {
                // Positions are fractions of the whole field, so the resolution changes how finely
                // the pattern is sampled, not its layout. A frequency of 3 spans three lattice
                // cells in the first octave and six in the second.
                float fx = float(x) / float(resolution - 1) * freq,
                      fz = float(z) / float(resolution - 1) * freq;
                int ix = int(std::floor(fx)), iz = int(std::floor(fz));
                float tx = fx - float(ix), tz = fz - float(iz);
                // Smoothstep flattens the blend at both ends, which avoids visible creases along
                // the lattice lines.
                tx = tx * tx * (3 - 2 * tx);
                tz = tz * tz * (3 - 2 * tz);
                float a = glm::mix(hash(ix, iz, o), hash(ix + 1, iz, o), tx);
                float b = glm::mix(hash(ix, iz + 1, o), hash(ix + 1, iz + 1, o), tx);
                sum += glm::mix(a, b, tz) * amp;
                amp *= 0.5f;
                freq *= 2.f;
            }
            out[size_t(z) * size_t(resolution) + size_t(x)] = sum;
            lo = std::min(lo, sum);
            hi = std::max(hi, sum);
        }
    // The lowest point becomes 0 and the highest 1. A constant field has no range to divide by and
    // becomes 0 throughout.
    for (auto& h : out) h = hi > lo ? (h - lo) / (hi - lo) : 0.f;
    return out;
}

MeshPtr makeHeightField(const HeightField& f) {
    Mesh m;
    int n = f.resolution;
    // Unusable input gives an empty mesh rather than null, and it has no triangles whose winding
    // needs correcting.
    if (n < 2 || f.heights.size() < size_t(n) * size_t(n)) return finish(std::move(m), "Terrain", false);
    float dx = f.size.x / float(n - 1), dz = f.size.z / float(n - 1);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            float h = f.sample(x, z);
            Vec3 p(-f.size.x * 0.5f + float(x) * dx, h, -f.size.z * 0.5f + float(z) * dz);
            // The normal comes from the height difference between the neighbours on either side,
            // not from the triangles, so shading is smooth across cells.
            Vec3 nrm = glm::normalize(Vec3((f.sample(x - 1, z) - f.sample(x + 1, z)) / (2 * dx), 1.f,
                                           (f.sample(x, z - 1) - f.sample(x, z + 1)) / (2 * dz)));
            float t = f.size.y > 0 ? h / f.size.y : 0.f;
            Color c = lerp(f.lowColor, f.highColor, t);
            // Flat ground has nrm.y = 1 and no slope colour; the blend is complete at nrm.y =
            // 0.75, a slope of about 41 degrees.
            c = lerp(c, f.slopeColor, std::clamp((1.f - nrm.y) * 4.f, 0.f, 1.f));
            // Cheap per-vertex variation so wide ground does not read as one flat colour.
            uint32_t hsh = uint32_t(x * 73856093) ^ uint32_t(z * 19349663);
            // Ranges from 0.94 to just under 1.06 and depends only on the grid position, so a
            // rebuilt terrain looks the same. packColor clamps what goes above 1.
            float jitter = 0.94f + 0.12f * float(hsh % 1000u) / 1000.f;
            c = {c.r * jitter, c.g * jitter, c.b * jitter, 1};
            m.vertices.push_back(
                {p, nrm, {float(x) / float(n - 1) * 8.f, float(z) / float(n - 1) * 8.f}, packColor(c)});
        }
    stitchRings(m, 0, n, n);
    return finish(std::move(m), "Terrain");
}

// Bakes the placed parts into one mesh without changing them. Parts with no mesh are skipped. The
// triangle order is carried over from the parts, since fixWinding is not run here.
MeshPtr combineMeshes(const std::vector<MeshPart>& parts, std::string name) {
    Mesh m;
    // Sized up front: these meshes live as long as the level (lods included), and
    // vectors grown one vertex at a time would keep up to twice the memory.
    size_t vertexCount = 0, indexCount = 0;
    for (auto& part : parts)
        if (part.mesh) {
            vertexCount += part.mesh->vertices.size();
            indexCount += part.mesh->indices.size() / 3 * 3;
        }
    m.vertices.reserve(vertexCount);
    m.indices.reserve(indexCount);
    for (auto& part : parts) {
        if (!part.mesh) continue;
        // The part's indices count from its own first vertex, so they are shifted by the number of
        // vertices already written.
        uint32_t base = uint32_t(m.vertices.size());
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the plain matrix would tilt them.
        glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // Copied by value on purpose: the source mesh may be shared and must stay as it is.
        for (auto v : part.mesh->vertices) {
            v.position = Vec3(part.transform * Vec4(v.position, 1));
            Vec3 n = nm * v.normal;
            v.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
            Color c = unpackColor(v.color);
            v.color =
                packColor({c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
            m.vertices.push_back(v);
        }
        // A scale such as (-1, 1, 1) turns triangles inside out, so two of their corners are
        // swapped back.
        bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
        for (size_t i = 0; i + 2 < part.mesh->indices.size(); i += 3) {
            uint32_t a = part.mesh->indices[i] + base, b = part.mesh->indices[i + 1] + base,
                     c = part.mesh->indices[i + 2] + base;
            if (mirrored) std::swap(b, c);
            m.indices.insert(m.indices.end(), {a, b, c});
        }
    }
    auto p = std::make_shared<Mesh>(std::move(m));
    p->name = std::move(name);
    p->markChanged();
    return p;
}

namespace {

// A chord over `step` radians of a circle of radius r strays this far inside it.
float chordError(float r, float step) {
    return std::abs(r) * (1.f - std::cos(step * 0.5f));
}

// A facet spanning `around` and `along` radians of a sphere of radius r: its
// diagonal, which can lie on the outline too, comes this far inside at most.
float facetError(float r, float around, float along) {
    return std::abs(r) * (1.f - std::cos(around * 0.5f) * std::cos(along * 0.5f));
}

// The fewest steps over `span` radians of a circle of radius r whose chords stray
// at most maxError, between `least` and `described` (maxError 0: as described).
int stepsFor(float r, float span, int described, int least, float maxError) {
    // A shape described with no more steps than the floor keeps its count, so a deliberately
    // four-sided cylinder is not rounded off.
    if (maxError <= 0 || described <= least) return described;
    float c = 1.f - maxError / std::max(std::abs(r), 1e-6f);
    // Reached when the allowance is at least the circle's diameter; acos would have no valid angle
    // beyond that.
    if (c <= -1.f) return least;
    // Inverts chordError. For radius 0.5 and an error of 0.01, c is 0.98 and the step about 0.4007
    // radians, so a full circle needs 15.68 and gets 16 steps.
    float step = 2.f * std::acos(c);
    // The small subtraction stops rounding noise from adding a step when the division comes out
    // almost whole.
    int n = int(std::ceil(span / step - 1e-3f));
    return std::clamp(n, least, described);
}

}  // namespace

namespace {

// Returns null and fills error when a description is invalid. outlineError receives how far the
// round outline strays from the true shape; it stays 0 for boxes, planes and terrain, which
// maxError does not affect. placed is true for parts of a combined mesh.
MeshPtr build(const JsonValue& d, std::string* error, float maxError, float* outlineError, bool placed) {
    float ignored = 0;
    float& outline = outlineError ? *outlineError : ignored;
    outline = 0;
    std::string dummy;
    if (!error) error = &dummy;
    std::string shape;
    if (d.isString()) {
        shape = d.asString();
    } else if (d.isObject()) {
        shape = d.get("shape").asString();
    } else {
        *error = std::string("a mesh must be a shape name or an object, got ") + d.typeName();
        return nullptr;
    }
    // A bare name has no fields, so the readers below find nothing and the shape gets its
    // defaults.
    JsonValue j = d.isObject() ? d : JsonValue();
    if (shape == "box" || shape == "cube") {
        if (!checkKeys(j, {"shape", "size"}, error, placed)) return nullptr;
        Vec3 size(1);
        if (!vec(j, "size", &size.x, 3, error)) return nullptr;
        return makeBox(size);
    }
    if (shape == "sphere") {
        if (!checkKeys(j, {"shape", "radius", "segments", "rings"}, error, placed)) return nullptr;
        float r = num(j, "radius", 0.5f);
        // Half the allowance each way keeps the facets' diagonals within all of it.
        int seg = stepsFor(r, 2 * kPi, std::max(integer(j, "segments", 24), 3), 6, maxError * 0.5f);
        int rings = stepsFor(r, kPi, std::max(integer(j, "rings", 16), 2), 4, maxError * 0.5f);
        // Measured from the counts actually chosen, not from the allowance. The default sphere,
        // with 24 segments and 16 rings at radius 0.5, strays by about 0.0067.
        outline = facetError(r, 2 * kPi / float(seg), kPi / float(rings));
        return makeSphere(r, seg, rings);
    }
    if (shape == "capsule") {
        if (!checkKeys(j, {"shape", "radius", "height", "segments", "rings"}, error, placed)) return nullptr;
        float r = num(j, "radius", 0.5f);
        int seg = stepsFor(r, 2 * kPi, std::max(integer(j, "segments", 16), 3), 6, maxError * 0.5f);
        // Each end is a half sphere of rings / 2 steps.
        int half = stepsFor(r, kPi * 0.5f, std::max(integer(j, "rings", 8) / 2, 1), 2, maxError * 0.5f);
        outline = facetError(r, 2 * kPi / float(seg), kPi * 0.5f / float(half));
        // makeCapsule halves the ring count again, so it gets an even number; a described count of
        // 7 therefore builds 3 steps per end.
        return makeCapsule(r, num(j, "height", 2.f), seg, half * 2);
    }
    if (shape == "cylinder") {
        if (!checkKeys(j, {"shape", "radius", "height", "segments"}, error, placed)) return nullptr;
        float r = num(j, "radius", 0.5f);
        int seg = stepsFor(r, 2 * kPi, std::max(integer(j, "segments", 20), 3), 6, maxError);
        outline = chordError(r, 2 * kPi / float(seg));
        return makeCylinder(r, num(j, "height", 2.f), seg);
    }
    if (shape == "cone") {
        if (!checkKeys(j, {"shape", "radius", "height", "segments"}, error, placed)) return nullptr;
        float r = num(j, "radius", 0.5f);
        int seg = stepsFor(r, 2 * kPi, std::max(integer(j, "segments", 20), 3), 6, maxError);
        outline = chordError(r, 2 * kPi / float(seg));
        return makeCone(r, num(j, "height", 1.f), seg);
    }
    if (shape == "plane") {
        if (!checkKeys(j, {"shape", "size", "subdivisions"}, error, placed)) return nullptr;
        Vec2 size(10);
        if (!vec(j, "size", &size.x, 2, error)) return nullptr;
        return makePlane(size, integer(j, "subdivisions", 1));
    }
    if (shape == "terrain") {
        if (!checkKeys(j,
                       {"shape", "size", "resolution", "heights", "seed", "octaves", "frequency", "lowColor",
                        "highColor", "slopeColor"},
                       error, placed))
            return nullptr;
        HeightField f;
        f.resolution = integer(j, "resolution", 65);
        // Vertices grow with the square of the resolution: 1025 already means 1,050,625 of them.
        if (f.resolution < 2 || f.resolution > 1025) {
            *error = "terrain resolution must be 2..1025";
            return nullptr;
        }
        if (!vec(j, "size", &f.size.x, 3, error)) return nullptr;
        if (!color(j, "lowColor", f.lowColor, error) || !color(j, "highColor", f.highColor, error) ||
            !color(j, "slopeColor", f.slopeColor, error))
            return nullptr;
        // Given heights are used as they are, row by row along z, and only noise is stretched to
        // 0..1. When both are present, the seed and noise settings have no effect.
        if (j.has("heights")) {
            auto h = j.get("heights");
            if (!h.isArray() || h.size() != size_t(f.resolution) * size_t(f.resolution)) {
                *error = "terrain heights must hold resolution x resolution numbers";
                return nullptr;
            }
            f.heights.resize(h.size());
            for (size_t i = 0; i < h.size(); ++i) f.heights[i] = float(h.at(i).asDouble());
        } else {
            f.heights = noiseHeights(uint64_t(integer(j, "seed", 1)), f.resolution, integer(j, "octaves", 4),
                                     num(j, "frequency", 3.f));
        }
        return makeHeightField(f);
    }
    if (shape == "combined") {
        if (!checkKeys(j, {"shape", "parts", "name"}, error, placed)) return nullptr;
        auto parts = j.get("parts");
        if (!parts.isArray()) {
            *error = "a combined mesh needs a \"parts\" array";
            return nullptr;
        }
        std::vector<MeshPart> list;
        for (size_t i = 0; i < parts.size(); ++i) {
            auto pj = parts.at(i);
            if (!pj.isObject()) {
                *error = "combined part " + std::to_string(i) + " must be an object";
                return nullptr;
            }
            // The part's own shape keys go to buildMesh; placement keys are ours.
            Vec3 pos(0), rot(0), scale(1);
            Color col = Color::white();
            // The readers have already set error by the time one fails, so the part's index is put
            // in front; nested combined meshes build up a path of such prefixes.
            if (!vec(pj, "position", &pos.x, 3, error) || !vec(pj, "rotation", &rot.x, 3, error) ||
                !vec(pj, "scale", &scale.x, 3, error) || !color(pj, "color", col, error)) {
                *error = "combined part " + std::to_string(i) + ": " + *error;
                return nullptr;
            }
            std::string err;
            // Scale applies first, then rotation, then position, so the part is stretched along
            // its own axes.
            Mat4 t =
                glm::translate(Mat4(1), pos) * glm::mat4_cast(eulerDegrees(rot)) * glm::scale(Mat4(1), scale);
            // The part's error grows with its scale; its own share of the allowance shrinks by it.
            float stretch =
                std::max({glm::length(Vec3(t[0])), glm::length(Vec3(t[1])), glm::length(Vec3(t[2])), 1e-6f});
            // Example: a part scaled by 2 under an allowance of 0.01 is built to 0.005, and the
            // error it reports is doubled again below. An allowance of 0 stays 0 and still means
            // as described.
            float partError = 0;
            // The part's own shape keys are read in place, its placement passed over.
            MeshPtr mesh = build(pj, &err, maxError / stretch, &partError, true);
            if (!mesh) {
                *error = "combined part " + std::to_string(i) + ": " + err;
                return nullptr;
            }
            list.push_back({mesh, t, col});
            // The worst part decides the figure for the whole mesh.
            outline = std::max(outline, partError * stretch);
        }
        return combineMeshes(list, j.has("name") ? j.get("name").asString() : "Combined");
    }
    *error = shape.empty() ? "a mesh description needs a \"shape\"" : "unknown mesh shape \"" + shape + "\"";
    return nullptr;
}

}  // namespace

// At the top level there is no placement, so its keys are refused. The result is neither cached
// nor given lods; MeshLibrary adds both.
MeshPtr buildMesh(const JsonValue& d, std::string* error, float maxError, float* outlineError) {
    return build(d, error, maxError, outlineError, false);
}

MeshPtr MeshLibrary::fromDescription(const JsonValue& d, std::string* error) {
    // "box" and {"shape": "box"} are the same mesh.
    std::string key = d.isString() ? "{\"shape\":" + d.dump() + "}" : d.dump();
    // Equal descriptions share one mesh, so changing a returned mesh changes it for its other
    // users too.
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    float outline = 0;
    // An allowance of 0 builds the described detail and learns how far its outline strays.
    // Failures are not cached, so a repeated bad description reports its error again.
    MeshPtr m = buildMesh(d, error, 0, &outline);
    if (!m) return m;
    // The cache holds the same object as m, so lods added below reach later callers as well.
    cache_[key] = m;
    // Round shapes get coarser versions for when they are small on screen, each
    // allowed a larger error for its size (every part takes the fewest segments
    // that keep within it); a version is kept only when it saves a good share
    // of the triangles.
    size_t triangles = m->triangleCount();
    // Allowances are fractions of the mesh's size, so a large and a small sphere with the same
    // counts are simplified alike.
    const float size = m->bounds().radius();
    for (float share : {0.005f, 0.0075f, 0.011f, 0.017f, 0.025f, 0.038f, 0.056f, 0.085f, 0.13f, 0.19f}) {
        // A mesh without round parts has nothing to reduce, and the loop ends on its first pass.
        if (outline <= 0) break;
        float lodError = 0;
        MeshPtr lod = buildMesh(d, nullptr, size * share, &lodError);
        // Compared with the last version kept, not the original: after 720 triangles the next must
        // have 648 or fewer. Shares that fall short are skipped, and a larger one may still pass.
        if (!lod || lod->triangleCount() * 10 > triangles * 9) continue;
        triangles = lod->triangleCount();
        lod->name = m->name + " (lod " + std::to_string(m->lods.size() + 1) + ")";
        // Stores the error measured for this version, which can be below the share allowed. Lods
        // are appended from fine to coarse.
        m->lods.push_back({lod, lodError});
    }
    return m;
}

bool readJson(const JsonValue& value, MeshPtr& out, FieldContext& ctx) {
    // An explicit null is valid and means no mesh, unlike a failed build, which also leaves out
    // null but returns false.
    if (value.isNull()) {
        out = nullptr;
        return true;
    }
    std::string error;
    Renderer* r = renderer(ctx.world());
    // Without a renderer there is no library to share through, so the mesh is built for this
    // caller alone and has no lods.
    out = r ? r->meshes().fromDescription(value, &error) : buildMesh(value, &error);
    if (!out) ctx.error(error);
    return out != nullptr;
}

}  // namespace engine
