#pragma once
// A keyed float curve: keys of (time, value, in slope, out slope) evaluated as
// cubic Hermite segments, with time clamped to the keys or looped over them.
// The head bob, field-of-view kick and camera shake use it, and animation clips
// keep their float curves and position/scale channels in it.
//
//     engine::Curve bob;
//     bob.addKey(0.f, 0.f);
//     bob.addKey(0.5f, 1.f);
//     bob.addKey(1.f, 0.f);
//     bob.smoothTangents();          // slopes from the neighbours
//     bob.wrap = engine::Curve::Wrap::Loop;
//     float y = bob.evaluate(t);
//
// With no key a curve is 0; with one key it is that key's value everywhere.
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inSlope = 0;   // value per second arriving at the key
    float outSlope = 0;  // value per second leaving it
};

class Curve {
  public:
    enum class Wrap { Clamp, Loop };

    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys, Wrap wrap = Wrap::Clamp);

    // Keeps the keys sorted by time; a key at an existing time replaces it.
    void addKey(float time, float value, float inSlope = 0, float outSlope = 0);
    // Catmull-Rom slopes (flat at the ends of a clamped curve).
    void smoothTangents();
    float evaluate(float time) const;
    // Same as evaluate, starting the key search at *cursor and leaving it at the
    // segment used: a caller sampling forward in time finds its segment at once.
    float evaluate(float time, int* cursor) const;

    const std::vector<CurveKey>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }
    float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    Wrap wrap = Wrap::Clamp;

  private:
    float wrapTime(float t) const;
    std::vector<CurveKey> keys_;
};

// 2D gradient (Perlin) noise in [0, 1], smooth, 0.5 on integer lattice points;
// the same input always gives the same value.
float gradientNoise(float x, float y);

}  // namespace engine
