// Keyed curves (Hermite segments, clamped and looping time) and gradient noise.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Curve.h"

using namespace engine;

TEST(Curve, HermiteSegmentsHonourValuesAndSlopes) {
    Curve c({{0, 0, 0, 2}, {1, 1, 0, 0}});
    EXPECT_FLOAT_EQ(c.evaluate(0), 0);
    EXPECT_FLOAT_EQ(c.evaluate(1), 1);
    // h10 * slope: s=0.5 gives 0.5 + 0.125 * 2.
    EXPECT_NEAR(c.evaluate(0.5f), 0.75f, 1e-6f);
    // The slope at the start is the out slope.
    EXPECT_NEAR((c.evaluate(1e-3f) - c.evaluate(0)) / 1e-3f, 2.f, 1e-2f);
    // Straight line keys with matching slopes are linear.
    Curve line({{0, 0, 1, 1}, {2, 2, 1, 1}});
    for (float t : {0.1f, 0.7f, 1.3f}) EXPECT_NEAR(line.evaluate(t), t, 1e-6f);
}

TEST(Curve, ClampedAndLoopingTime) {
    Curve c({{1, 10}, {2, 20}, {3, 10}});
    EXPECT_FLOAT_EQ(c.evaluate(-5), 10);
    EXPECT_FLOAT_EQ(c.evaluate(99), 10);
    c.wrap = Curve::Wrap::Loop;
    EXPECT_NEAR(c.evaluate(4), c.evaluate(2), 1e-5f);
    EXPECT_NEAR(c.evaluate(-0.5f), c.evaluate(1.5f), 1e-5f);
    EXPECT_NEAR(c.evaluate(1000.5f), c.evaluate(2.5f), 1e-3f);
    // The cursor form gives the same values sampling forward and back.
    int cursor = 0;
    for (float t : {0.f, 1.2f, 1.9f, 2.4f, 2.9f, 1.1f, 3.5f})
        EXPECT_FLOAT_EQ(c.evaluate(t, &cursor), c.evaluate(t));
}

TEST(Curve, EdgesAndSmoothTangents) {
    EXPECT_EQ(Curve().evaluate(3), 0);
    Curve one;
    one.addKey(2, 7);
    EXPECT_EQ(one.evaluate(-1), 7);
    // addKey keeps order and replaces a key at the same time.
    Curve c;
    c.addKey(1, 1);
    c.addKey(0, 0);
    c.addKey(2, 0);
    c.addKey(1, 2);
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[1].value, 2);
    c.smoothTangents();
    EXPECT_FLOAT_EQ(c.keys()[1].outSlope, 0);  // symmetric neighbours
    EXPECT_FLOAT_EQ(c.keys()[0].outSlope, 0);  // clamped ends stay flat
    // A loop's seam gets one slope on both sides: no kink where it wraps.
    Curve s({{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {1, 0}}, Curve::Wrap::Loop);
    s.smoothTangents();
    EXPECT_FLOAT_EQ(s.keys().front().outSlope, s.keys().back().inSlope);
    EXPECT_GT(s.keys().front().outSlope, 0);
}

TEST(GradientNoise, InRangeSmoothAndRepeatable) {
    float lo = 1, hi = 0, sum = 0;
    int n = 0;
    for (float x = -20; x < 20; x += 0.173f)
        for (float y = -20; y < 20; y += 0.291f) {
            float v = gradientNoise(x, y);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++n;
            EXPECT_LT(std::abs(gradientNoise(x + 1e-3f, y) - v), 0.01f);
        }
    EXPECT_GE(lo, 0.f);
    EXPECT_LE(hi, 1.f);
    EXPECT_LT(lo, 0.3f);  // it does vary
    EXPECT_GT(hi, 0.7f);
    EXPECT_NEAR(sum / float(n), 0.5f, 0.05f);
    EXPECT_EQ(gradientNoise(3.7f, -1.2f), gradientNoise(3.7f, -1.2f));
    EXPECT_FLOAT_EQ(gradientNoise(4, 9), 0.5f);
}
