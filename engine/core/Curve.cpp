/*
 * Evaluates keyed curves and a separate 2D noise function. The keys stay sorted by time, which
 * both the insertion and the segment search rely on. Evaluation first maps the time into the key
 * range, then walks to the segment around it and blends the two end keys with their slopes. Slopes
 * are whatever the keys were given until smoothTangents() overwrites them, so call it after the
 * last key is added.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys, Wrap w) : wrap(w), keys_(std::move(keys)) {
    // The stable sort keeps keys of equal time in the order given, and both stay: they make a
    // step, with the later one starting the next segment.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

void Curve::addKey(float time, float value, float inSlope, float outSlope) {
    CurveKey k{time, value, inSlope, outSlope};
    // Finds the first key not earlier than time, which is either the one to replace or the place
    // where inserting keeps the order.
    auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                               [](const CurveKey& a, float t) { return a.time < t; });
    if (it != keys_.end() && it->time == time)
        *it = k;
    else
        keys_.insert(it, k);
}

void Curve::smoothTangents() {
    const size_t n = keys_.size();
    if (n < 2) return;
    // wrap is read here, so set it before this call to get slopes across the seam.
    const bool loop = wrap == Wrap::Loop;
    const float span = keys_.back().time - keys_.front().time;
    for (size_t i = 0; i < n; ++i) {
        float slope = 0;
        if (i > 0 && i + 1 < n) {
            // Keys (0, 0), (1, 2), (4, 6) give the middle one a slope of 6 / 4 = 1.5.
            slope = (keys_[i + 1].value - keys_[i - 1].value) / (keys_[i + 1].time - keys_[i - 1].time);
        } else if (loop && n > 2 && span > 0) {
            // The first and last keys of a loop meet: take the slope across the seam.
            const CurveKey& before = keys_[n - 2];
            const CurveKey& after = keys_[1];
            slope = (after.value - before.value) /
                    ((after.time - keys_.front().time) + (keys_.back().time - before.time));
        }
        keys_[i].inSlope = keys_[i].outSlope = slope;
    }
}

float Curve::wrapTime(float t) const {
    const float a = keys_.front().time, b = keys_.back().time;
    if (wrap == Wrap::Loop && b > a) {
        // fmod keeps the sign of its first argument, so times before the first key need one more
        // span: with keys from 1 to 3, time 0 gives -1, then 1, and returns 2.
        float u = std::fmod(t - a, b - a);
        if (u < 0) u += b - a;
        return a + u;
    }
    return std::clamp(t, a, b);
}

float Curve::evaluate(float time) const {
    int cursor = 0;
    return evaluate(time, &cursor);
}

float Curve::evaluate(float time, int* cursor) const {
    const int n = int(keys_.size());
    if (n == 0) return 0;
    if (n == 1) return keys_[0].value;
    const float t = wrapTime(time);
    // Clamping lets a cursor left over from a longer curve be reused; n - 2 is the last segment's
    // first key.
    int i = std::clamp(*cursor, 0, n - 2);
    // Walk from the cursor: forward sampling moves at most a segment or two.
    while (i > 0 && t < keys_[size_t(i)].time) --i;
    while (i < n - 2 && t >= keys_[size_t(i) + 1].time) ++i;
    *cursor = i;
    const CurveKey& a = keys_[size_t(i)];
    const CurveKey& b = keys_[size_t(i) + 1];
    const float dt = b.time - a.time;
    // Two keys at the same time would otherwise divide by zero below.
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights; the slopes are per second, so they are multiplied by dt to fit the
    // 0..1 range of s. Halfway, the weights are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outSlope + h01 * b.value + h11 * dt * b.inSlope;
}

namespace {

// Hash of a lattice point to one of eight unit gradients.
inline void gradient(int32_t ix, int32_t iy, float& gx, float& gy) {
    // Unsigned arithmetic wraps by definition, so negative and large coordinates hash without
    // signed overflow.
    uint32_t h = uint32_t(ix) * 0x8da6b343u ^ uint32_t(iy) * 0xd8163841u;
    h ^= h >> 13;
    h *= 0x85ebca6bu;
    h ^= h >> 16;
    static constexpr float kDiag = 0.70710678f;
    static constexpr float kGx[8] = {1, -1, 0, 0, kDiag, -kDiag, kDiag, -kDiag};
    static constexpr float kGy[8] = {0, 0, 1, -1, kDiag, kDiag, -kDiag, -kDiag};
    gx = kGx[h & 7];
    gy = kGy[h & 7];
}

// The first and second derivatives are zero at 0 and 1, so neighbouring cells join without
// creases.
inline float fade(float t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

}  // namespace

float gradientNoise(float x, float y) {
    // floor, not a plain cast, keeps the offsets in 0..1 below zero too: -0.25 lies in cell -1 at
    // offset 0.75.
    const float fx = std::floor(x), fy = std::floor(y);
    const int32_t ix = int32_t(fx), iy = int32_t(fy);
    const float dx = x - fx, dy = y - fy;
    float gx, gy;
    gradient(ix, iy, gx, gy);
    const float n00 = gx * dx + gy * dy;
    gradient(ix + 1, iy, gx, gy);
    const float n10 = gx * (dx - 1) + gy * dy;
    gradient(ix, iy + 1, gx, gy);
    const float n01 = gx * dx + gy * (dy - 1);
    gradient(ix + 1, iy + 1, gx, gy);
    const float n11 = gx * (dx - 1) + gy * (dy - 1);
    const float u = fade(dx), v = fade(dy);
    const float nx0 = n00 + u * (n10 - n00);
    const float nx1 = n01 + u * (n11 - n01);
    const float n = nx0 + v * (nx1 - nx0);
    // 2D Perlin noise with unit gradients stays within +-sqrt(0.5).
    return std::clamp(0.5f + n * 0.70710678f, 0.f, 1.f);
}

}  // namespace engine
