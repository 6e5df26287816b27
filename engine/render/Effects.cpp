/*
 * Paints the built-in effect pictures and runs the ageing of decals. Each picture is computed
 * pixel by pixel from the distance and angle to the centre, roughened by hashed noise with fixed
 * seeds, so the same shape and size give the same pixels. A decal picks its spin when first
 * enabled, adds up its age in update, and derives its opacity from that age on request.
 */
#include "engine/render/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Unsigned arithmetic wraps by definition, so the result is repeatable. The low 16 bits are scaled
// to 0..1, both ends included.
float hash2(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffu) / 65535.f;
}

// Smooth value noise over [0, 1) with the given number of cells, wrapping.
float valueNoise(float u, float v, int cells, uint32_t seed) {
    float x = u * float(cells), y = v * float(cells);
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float tx = x - float(ix), ty = y - float(iy);
    // Eases the blend weights so the slope is zero at cell borders and the grid does not show as
    // creases.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto at = [&](int a, int b) {
        // Adding cells before the second remainder handles negative input, as % keeps the sign:
        // with 4 cells, -1 becomes 3, and 4 becomes 0.
        return hash2(((a % cells) + cells) % cells, ((b % cells) + cells) % cells, seed);
    };
    return glm::mix(glm::mix(at(ix, iy), at(ix + 1, iy), tx),
                    glm::mix(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

// The bounds must differ, since their difference is the divisor.
float smoothstep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

}  // namespace

const std::vector<std::string>& enumNames(BuiltinTexture) {
    // Must follow the order of the enum: makeBuiltinImage indexes this list by the enum's value.
    static const std::vector<std::string> n = {"Soft",       "Hard",  "Spark", "Smoke",
                                               "BulletHole", "Splat", "Ring",  "Flash"};
    return n;
}

const std::vector<std::string>& enumNames(BillboardMode) {
    static const std::vector<std::string> n = {"None", "FaceCamera", "Vertical"};
    return n;
}

ImagePtr makeBuiltinImage(BuiltinTexture t, int size) {
    size = std::clamp(size, 4, 512);
    auto img = std::make_shared<Image>();
    img->width = img->height = size;
    img->pixels.assign(size_t(size) * size_t(size) * 4, 255);
    img->name = "builtin:" + enumNames(t)[size_t(t)];
    float px = 2.f / float(size);  // one pixel in -1..1 units
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, so the picture is symmetric about its middle.
            float u = (float(x) + 0.5f) / float(size), v = (float(y) + 0.5f) / float(size);
            float dx = u * 2 - 1, dy = v * 2 - 1;
            // Reaches about 1.41 in the corners, which is why the shapes below cut off values
            // beyond 1.
            float r = std::sqrt(dx * dx + dy * dy);
            float ang = std::atan2(dy, dx);
            float a = 0, shade = 1;
            switch (t) {
                case BuiltinTexture::Soft: {
                    float k = std::max(0.f, 1.f - r);
                    a = k * k * (3 - 2 * k);
                    break;
                }
                case BuiltinTexture::Hard:
                    // Softens the rim over the last two pixels, whatever the size of the picture.
                    a = 1.f - smoothstep(1.f - 2 * px, 1.f, r);
                    break;
                case BuiltinTexture::Spark: {
                    float core = std::exp(-dx * dx * 18.f) * std::max(0.f, 1.f - std::abs(dy));
                    a = std::clamp(core * 1.2f, 0.f, 1.f);
                    break;
                }
                case BuiltinTexture::Smoke: {
                    // The three weights add up to 1, so n stays within 0..1 while finer cells add
                    // smaller detail.
                    float n = 0.55f * valueNoise(u, v, 4, 7) + 0.3f * valueNoise(u, v, 8, 11) +
                              0.15f * valueNoise(u, v, 16, 13);
                    float k = std::max(0.f, 1.f - r);
                    a = std::clamp(k * k * (0.35f + 0.95f * n), 0.f, 1.f);
                    shade = 0.8f + 0.2f * n;
                    break;
                }
                case BuiltinTexture::BulletHole: {
                    // Maps the angle from -pi..pi to 0..1. The noise wraps there, so the ragged
                    // edge has no seam where the angle jumps.
                    float jag = 0.06f * valueNoise(ang / (2 * kPi) + 0.5f, 0.5f, 9, 3);
                    float hole = 1.f - smoothstep(0.32f + jag, 0.38f + jag, r);
                    float scorch = (1.f - smoothstep(0.35f, 0.95f, r)) * 0.75f;
                    a = std::max(hole, scorch * (0.6f + 0.4f * valueNoise(u, v, 6, 5)));
                    shade = hole > 0.5f ? 0.15f : 0.55f;
                    break;
                }
                case BuiltinTexture::Splat: {
                    float edge = 0.55f + 0.35f * valueNoise(ang / (2 * kPi) + 0.5f, 0.25f, 7, 17);
                    // Hashes whole blocks rather than pixels: at size 64 a drop is a 4x4 square,
                    // and roughly 7 percent of blocks qualify. The max keeps the divisor at 1 for
                    // sizes below 16.
                    float drops =
                        hash2(x / std::max(size / 16, 1), y / std::max(size / 16, 1), 21) > 0.93f && r < 0.95f
                            ? 1.f
                            : 0.f;
                    a = std::max(1.f - smoothstep(edge - 0.06f, edge, r), drops);
                    shade = 0.75f + 0.25f * valueNoise(u, v, 5, 9);
                    break;
                }
                case BuiltinTexture::Ring: {
                    float d = std::abs(r - 0.8f);
                    // Full at radius 0.8 and gone at 0.64 and 0.96; squaring narrows the band, so
                    // at 0.88 alpha is 0.25.
                    a = std::max(0.f, 1.f - d / 0.16f);
                    a *= a;
                    break;
                }
                case BuiltinTexture::Flash: {
                    // The absolute cosine of three times the angle peaks six times per turn, and
                    // the high power thins the peaks into rays.
                    float rays = std::pow(std::abs(std::cos(ang * 3.f)), 12.f) * std::max(0.f, 1.f - r);
                    float core = std::exp(-r * r * 9.f);
                    a = std::clamp(core + rays * 0.9f, 0.f, 1.f);
                    break;
                }
            }
            uint8_t* p = &img->pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
            uint8_t s = uint8_t(std::lround(std::clamp(shade, 0.f, 1.f) * 255.f));
            p[0] = p[1] = p[2] = s;
            p[3] = uint8_t(std::lround(std::clamp(a, 0.f, 1.f) * 255.f));
        }
    return img;
}

void DecalRenderer::onRenderEnable() {
    // Enabling the decal again, or taking it from a pool, keeps the first spin.
    if (placed_) return;
    placed_ = true;
    // The turn comes from the decal's own order of appearance, so it never
    // draws on the game's random sequence.
    uint64_t h = renderSerial() * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    // Steps of a tenth of a degree: a remainder of 1234 gives 123.4.
    spin_ = randomRotation ? float(h % 3600u) / 10.f : 0.f;
}

void DecalRenderer::update() {
    age_ += world().time().deltaTime;
}

// With lifetime 5 and fadeTime 1, age 4.25 gives 0.75. A fadeTime longer than the lifetime starts
// the mark already faded: 2 against 1 begins at 0.5.
float DecalRenderer::opacity() const {
    if (lifetime <= 0.f) return 1.f;
    if (age_ >= lifetime) return 0.f;
    float f = std::max(fadeTime, 1e-3f);
    return std::clamp((lifetime - age_) / f, 0.f, 1.f);
}

}  // namespace engine
