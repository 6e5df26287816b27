#pragma once
#include <cstdint>

namespace engine {

// The run's one random generator (xoshiro256**), seeded once. Its own integer
// and float mapping keeps sequences identical across standard libraries.
class Random {
  public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint64_t next();
    // Uniform int in [minInclusive, maxExclusive); returns min when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    float range(float min, float max);
    float value();  // [0, 1]

  private:
    uint64_t s_[4]{};
    uint64_t seed_ = 1;
};

}  // namespace engine
