/*
 * Checks the synthesis building blocks by measuring their output rather than comparing stored
 * samples. Oscillators and modes are judged by counting zero crossings, filters and reverb by the
 * root mean square of a stretch of signal, and the buffer tools by peak and length. Tones come
 * from one sine helper, whose full-scale output has an rms near 0.707, and the filter limits are
 * set against that figure.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Synth.h"

namespace engine::synth {
namespace {

// Sums in double so that long buffers lose little precision. The divisor is at least 1, so an
// empty buffer gives 0 instead of dividing by zero; from must not exceed the size.
float rmsOf(const Buffer& b, size_t from = 0) {
    double s = 0;
    for (size_t i = from; i < b.size(); ++i) s += double(b[i]) * b[i];
    return float(std::sqrt(s / double(std::max<size_t>(1, b.size() - from))));
}

Buffer sine(float hz, float seconds) {
    Oscillator o(Wave::Sine);
    Buffer b(framesFor(seconds));
    for (float& s : b) s = o.next(hz);
    return b;
}

TEST(Synth, SeededNoiseRepeatsAndStaysInRange) {
    Rng a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        float x = a.uniform();
        ASSERT_GE(x, 0.f);
        ASSERT_LT(x, 1.f);
        ASSERT_EQ(x, b.uniform());
        differs |= x != c.uniform();
    }
    EXPECT_TRUE(differs);
}

TEST(Synth, OscillatorsRunAtTheAskedFrequency) {
    for (Wave w : {Wave::Sine, Wave::Saw, Wave::Square}) {
        Oscillator o(w);
        int rising = 0;
        // The first sample only primes prev, so the loop covers one second and the count equals
        // the frequency. The tolerance of 2 absorbs partial cycles at either end.
        float prev = o.next(440.f);
        for (int i = 1; i < kRate; ++i) {
            float v = o.next(440.f);
            // A saw falls through zero once per cycle (at its reset); sine and square rise through it.
            if (w == Wave::Saw ? (prev > 0.f && v <= 0.f) : (prev < 0.f && v >= 0.f)) ++rising;
            prev = v;
        }
        EXPECT_NEAR(rising, 440, 2) << int(w);
    }
}

TEST(Synth, FiltersPassTheirBandAndCutTheRest) {
    auto through = [](float hz, auto filter) {
        Buffer b = sine(hz, 0.5f);
        for (float& s : b) s = filter(s);
        return rmsOf(b, b.size() / 2);  // after the filter settles
    };
    // Filters carry state from sample to sample, so each measurement gets a fresh one.
    Svf lp, lp2, bp, bp2, bp3;
    OnePole hp, hp2;
    float pass = through(200.f, [&](float x) { return lp.lowpass(x, 1000.f); });
    float stop = through(8000.f, [&](float x) { return lp2.lowpass(x, 1000.f); });
    EXPECT_GT(pass, 0.65f);
    EXPECT_LT(stop, 0.03f);

    // Dividing by the same 5 that is passed as the third argument brings the gain at the centre
    // back to about one, hence the expected 0.707.
    float centre = through(1000.f, [&](float x) { return bp.bandpass(x, 1000.f, 5.f) / 5.f; });
    float below = through(250.f, [&](float x) { return bp2.bandpass(x, 1000.f, 5.f) / 5.f; });
    float above = through(4000.f, [&](float x) { return bp3.bandpass(x, 1000.f, 5.f) / 5.f; });
    EXPECT_NEAR(centre, 0.707f, 0.05f);
    EXPECT_LT(below, centre * 0.1f);
    EXPECT_LT(above, centre * 0.1f);

    EXPECT_LT(through(30.f, [&](float x) { return hp.highpass(x, 1000.f); }), 0.05f);
    EXPECT_GT(through(8000.f, [&](float x) { return hp2.highpass(x, 1000.f); }), 0.65f);
}

TEST(Synth, ReverbTailDecaysByItsTime) {
    ReverbParams p;
    p.decay = 0.8f;
    p.wet = 1.f;
    Buffer b = silence(2.f);
    // A single unit sample with only the wet signal leaves nothing but the reverb's own tail to
    // measure.
    b[0] = 1.f;
    addReverb(b, p);
    auto windowRms = [&](float at) {
        Buffer w(b.begin() + std::ptrdiff_t(framesFor(at)),
                 b.begin() + std::ptrdiff_t(framesFor(at + 0.05f)));
        return rmsOf(w);
    };
    float early = windowRms(0.05f), atDecay = windowRms(0.8f), late = windowRms(1.6f);
    ASSERT_GT(early, 0.f);
    // 60 dB over the decay time, give or take the density build-up.
    EXPECT_LT(atDecay, early * 0.01f);
    // 60 dB is a factor of 0.001. The limits of 0.01 and 0.00005 stand for drops of 40 and about
    // 86 dB.
    EXPECT_GT(atDecay, early * 0.00005f);
    EXPECT_LT(late, atDecay * 0.1f);
}

TEST(Synth, ModesRingAtTheirFrequencyAndDie) {
    Buffer b;
    addModes(b, 0, {{1000.f, 1.f, 0.05f}}, 1.f);
    ASSERT_GT(b.size(), framesFor(0.4f));
    int crossings = 0;
    // 1000 Hz over 0.1 s makes 100 upward crossings.
    for (size_t i = 1; i < framesFor(0.1f); ++i) crossings += b[i - 1] < 0 && b[i] >= 0;
    EXPECT_NEAR(crossings, 100, 2);
    EXPECT_LT(std::fabs(b.back()), 1e-3f);
}

TEST(Synth, BufferToolsNormaliseAndTrim) {
    Buffer b = sine(100.f, 0.2f);
    // Adds 0.8 s of silence behind the tone, which gives trimTail something to cut.
    b.resize(framesFor(1.f), 0.f);
    normalize(b, 0.5f);
    EXPECT_NEAR(peakOf(b), 0.5f, 1e-6f);
    trimTail(b, 1e-4f);
    EXPECT_GT(b.size(), framesFor(0.2f));
    EXPECT_LT(b.size(), framesFor(0.25f));
    EXPECT_EQ(b.back(), 0.f);

    Buffer quiet(100, 0.f);
    normalize(quiet, 1.f);  // silence stays silence, no division by zero
    EXPECT_EQ(peakOf(quiet), 0.f);
}

}  // namespace
}  // namespace engine::synth
