// The run's one random generator: reproducible from its seed, with exact bounds.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/World.h"
#include "engine/core/Random.h"

using engine::Random;

namespace {

// Builds a new generator on each call, so the result depends on the seed and n alone.
std::vector<uint64_t> draws(uint64_t seed, int n) {
    Random r(seed);
    std::vector<uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next());
    return out;
}

TEST(Random, SameSeedSameSequenceOtherSeedAnother) {
    EXPECT_EQ(draws(7, 1000), draws(7, 1000));
    EXPECT_NE(draws(7, 1000), draws(8, 1000));
    // Seed 0 matters because a xoshiro state of all zeros would produce zeros forever; the
    // splitmix64 seeding must prevent that.
    EXPECT_NE(draws(0, 10), draws(1, 10));

    // xoshiro256** seeded through splitmix64, as published; replays depend on these staying put.
    EXPECT_EQ(draws(1, 3),
              (std::vector<uint64_t>{0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull, 0x92f89756082a4514ull}));
    EXPECT_EQ(draws(42, 2), (std::vector<uint64_t>{0x15780b2e0c2ec716ull, 0x6104d9866d113a7eull}));

    Random r(99);
    auto first = r.next();
    r.next();
    // Two numbers have been drawn by now, so getting the first one again shows that reseeding
    // restarts the sequence.
    r.reseed(99);
    EXPECT_EQ(r.next(), first);
    EXPECT_EQ(r.seed(), 99u);

    engine::WorldConfig config;
    config.seed = 42;
    engine::World w(std::move(config));
    EXPECT_EQ(w.random().seed(), 42u);
    // The same first value as draws(42, 2) above, so building a world must not draw from its
    // generator.
    EXPECT_EQ(w.random().next(), 0x15780b2e0c2ec716ull);
}

TEST(Random, IntRangesIncludeTheMinimumAndExcludeTheMaximum) {
    struct Case {
        int lo, hi;
    } cases[] = {{0, 6}, {-3, 3}, {-10, -7}, {100, 101}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 2, INT_MAX}};
    Random r(3);
    for (auto c : cases) {
        std::set<int> seen;
        // The widest case has 6 values, so 4000 draws leave practically no chance of missing one.
        for (int i = 0; i < 4000; ++i) {
            int v = r.range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        // The subtraction is done in 64 bits to rule out overflow. For -10..-7 it gives 3: the
        // values -10, -9 and -8.
        EXPECT_EQ(int64_t(seen.size()), int64_t(c.hi) - c.lo)
            << "every value comes up: " << c.lo << ".." << c.hi;
    }
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 2^32 - 1, which does not fit in an int.
        int v = r.range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
    EXPECT_EQ(r.range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(r.range(7, 3), 7);
}

TEST(Random, FloatRangesStayWithinBothBounds) {
    Random r(11);
    double sum = 0;
    // lo and hi start at the opposite ends so that the draws pull them apart.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.f);
        // Unlike the integer ranges, the float ranges may return their maximum.
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        float f = r.range(-2.5f, 4.f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 4.f);
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.range(3.f, 3.f), 3.f);
}

}  // namespace
