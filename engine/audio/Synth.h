#pragma once
// Building blocks for sounds made in code: seeded noise, oscillators, envelopes,
// filters, a small reverb and buffer tools. Everything is deterministic: the
// same seed gives the same samples on every run and machine.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine::synth {

inline constexpr int kRate = 44100;
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.f * kPi;

using Buffer = std::vector<float>;

inline size_t framesFor(float seconds, int rate = kRate) {
    return seconds > 0 ? size_t(std::lround(double(seconds) * rate)) : 0;
}
inline Buffer silence(float seconds, int rate = kRate) {
    return Buffer(framesFor(seconds, rate), 0.f);
}

// Musical pitch: MIDI note number to Hz (69 = A4 = 440 Hz).
inline float noteHz(float midi) {
    return 440.f * std::exp2((midi - 69.f) / 12.f);
}
inline float dbToGain(float db) {
    return std::pow(10.f, db / 20.f);
}

// Small fast generator (splitmix64 seeding a xorshift64*), independent of the
// world's random so sounds never disturb gameplay sequences.
class Rng {
  public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    float uniform();  // [0, 1)
    float bipolar();  // [-1, 1)
    float range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

  private:
    uint64_t s_;
};

// Noise colours, one sample per call.
class WhiteNoise {
  public:
    explicit WhiteNoise(uint64_t seed) : rng_(seed) {}
    float next() { return rng_.bipolar(); }

  private:
    Rng rng_;
};

// -3 dB per octave (Paul Kellet's economy filter), about unit peak.
class PinkNoise {
  public:
    explicit PinkNoise(uint64_t seed) : rng_(seed) {}
    float next();

  private:
    Rng rng_;
    float b0_ = 0, b1_ = 0, b2_ = 0;
};

// -6 dB per octave (leaky integrated white noise), about unit peak.
class BrownNoise {
  public:
    explicit BrownNoise(uint64_t seed) : rng_(seed) {}
    float next();

  private:
    Rng rng_;
    float y_ = 0;
};

// Smooth random curve in [-1, 1] changing about `rate` times a second (cubic
// interpolation of random points): jitter, wobble, wind gusts.
class SmoothNoise {
  public:
    SmoothNoise(uint64_t seed, float rate, int sampleRate = kRate);
    float next();

  private:
    Rng rng_;
    float step_;
    float pos_ = 0;
    float p0_, p1_, p2_, p3_;
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse };

// Phase-accumulating oscillator; saw, square and pulse are band-limited
// (polyBLEP) so swept tones do not alias into whistles.
class Oscillator {
  public:
    explicit Oscillator(Wave wave = Wave::Sine, float phase = 0.f, int sampleRate = kRate)
        : wave_(wave), phase_(phase), rate_(float(sampleRate)) {}
    inline float next(float hz);
    void setPulseWidth(float w) { width_ = w; }
    float phase() const { return phase_; }

  private:
    Wave wave_;
    float phase_;
    float rate_;
    float width_ = 0.5f;
    float triState_ = 0.f;
};

namespace detail {
// Polynomial band-limited step: smooths the jump of a saw or square at phase t.
inline float polyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}
inline float wrap1(float t) {
    return t >= 1.f ? t - 1.f : t;
}
}  // namespace detail

inline float Oscillator::next(float hz) {
    using detail::polyBlep;
    using detail::wrap1;
    float dt = hz / rate_;
    dt = dt < 1e-7f ? 1e-7f : (dt > 0.49f ? 0.49f : dt);
    float t = phase_;
    float v = 0.f;
    switch (wave_) {
        case Wave::Sine:
            v = std::sin(kTwoPi * t);
            break;
        case Wave::Triangle: {
            // Integrated band-limited square: softer top end than a naive triangle.
            float sq = (t < 0.5f ? 1.f : -1.f) + polyBlep(t, dt) - polyBlep(wrap1(t + 0.5f), dt);
            triState_ = dt * 4.f * sq + (1.f - dt * 0.5f) * triState_;
            v = triState_;
            break;
        }
        case Wave::Saw:
            v = 2.f * t - 1.f - polyBlep(t, dt);
            break;
        case Wave::Square:
            v = (t < 0.5f ? 1.f : -1.f) + polyBlep(t, dt) - polyBlep(wrap1(t + 0.5f), dt);
            break;
        case Wave::Pulse: {
            float w = width_ < 0.05f ? 0.05f : (width_ > 0.95f ? 0.95f : width_);
            v = (t < w ? 1.f : -1.f) + polyBlep(t, dt) - polyBlep(wrap1(t + 1.f - w), dt);
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1.f) phase_ -= 1.f;
    return v;
}

// Envelopes as functions of time in seconds.
// Linear attack then exponential decay with time constant tau.
inline float attackDecay(float t, float attack, float tau) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / tau);
}
// attackDecay() stepped one sample at a time with a multiply instead of exp():
// for layers with many notes.
class AttackDecay {
  public:
    AttackDecay(float attack, float tau, int sampleRate = kRate)
        : rise_(attack > 0 ? 1.f / (attack * float(sampleRate)) : 1.f),
          fall_(std::exp(-1.f / (tau * float(sampleRate)))),
          level_(attack > 0 ? 0.f : 1.f),
          rising_(attack > 0) {}
    float next() {
        float v = level_;
        if (rising_) {
            level_ += rise_;
            if (level_ >= 1.f) {
                level_ = 1.f;
                rising_ = false;
            }
        } else {
            level_ *= fall_;
        }
        return v;
    }

  private:
    float rise_, fall_, level_;
    bool rising_;
};

// Attack, decay to sustain, hold until noteLength, then exponential release.
float adsr(float t, float attack, float decay, float sustain, float noteLength, float release);
// Exponential glide from a to b with time constant tau.
inline float glide(float t, float a, float b, float tau) {
    return b + (a - b) * std::exp(-t / tau);
}

// One-pole smoothing filters (6 dB per octave).
class OnePole {
  public:
    float lowpass(float x, float hz, int sampleRate = kRate) {
        if (hz != lastHz_) {
            lastHz_ = hz;
            a_ = 1.f - std::exp(-kTwoPi * (hz > 1.f ? hz : 1.f) / float(sampleRate));
        }
        y_ += a_ * (x - y_);
        return y_;
    }
    float highpass(float x, float hz, int sampleRate = kRate) { return x - lowpass(x, hz, sampleRate); }

  private:
    float y_ = 0;
    float lastHz_ = -1, a_ = 0;
};

// State-variable filter (Cytomic/Simper form): stays stable while its cutoff
// is swept every sample, which most of these sounds do. Coefficients are
// recomputed only when the cutoff or Q changes.
class Svf {
  public:
    struct Out {
        float low, band, high;
    };
    Out process(float x, float hz, float q, int sampleRate = kRate) {
        if (hz != lastHz_ || q != lastQ_) retune(hz, q, sampleRate);
        float v3 = x - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.f * v1 - ic1_;
        ic2_ = 2.f * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    float lowpass(float x, float hz, float q = 0.707f) { return process(x, hz, q).low; }
    float bandpass(float x, float hz, float q) { return process(x, hz, q).band; }
    float highpass(float x, float hz, float q = 0.707f) { return process(x, hz, q).high; }

  private:
    void retune(float hz, float q, int sampleRate);
    float ic1_ = 0, ic2_ = 0;
    float lastHz_ = -1, lastQ_ = -1;
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
};

// A decaying sinusoidal mode (struck wood, metal, glass): a bank of these
// makes resonant bodies.
struct Mode {
    float hz;
    float gain;
    float decay;  // seconds to fall by 1/e
};
// Adds struck modes to out from frame `at`, exciting each with the given gain.
void addModes(Buffer& out, size_t at, const std::vector<Mode>& modes, float gain, int sampleRate = kRate);

// Small feedback-delay-network reverb (four lines, Householder feedback,
// damped). Mixes `wet` of the reverberated signal into the buffer.
struct ReverbParams {
    float size = 0.5f;     // 0..1, scales the delay lengths (room to hall)
    float decay = 1.2f;    // seconds to fall 60 dB
    float damping = 0.4f;  // 0..1, high frequencies die faster
    float wet = 0.25f;
    float preDelay = 0.01f;
};
class Reverb {
  public:
    explicit Reverb(const ReverbParams& p, int sampleRate = kRate, int variant = 0);
    // Returns the wet signal for one input sample (left and right taps).
    void process(float in, float& left, float& right);

  private:
    struct Line {
        std::vector<float> buf;
        size_t pos = 0;
        float gain = 0;
        float lp = 0;
    };
    Line lines_[4];
    std::vector<float> pre_;
    size_t prePos_ = 0;
    float damp_;
};
void addReverb(Buffer& mono, const ReverbParams& p, int sampleRate = kRate);

// Buffer tools.
// Calls fn(i, t) for each frame and adds its result.
void addRender(Buffer& out, size_t start, size_t count, const std::function<float(size_t, float)>& fn,
               int sampleRate = kRate);
void mixInto(Buffer& out, const Buffer& in, size_t at = 0, float gain = 1.f);
void softClip(Buffer& b, float drive);  // tanh saturation, unity gain for small signals
void removeDc(Buffer& b);
void fadeIn(Buffer& b, float seconds, int sampleRate = kRate);
void fadeOut(Buffer& b, float seconds, int sampleRate = kRate);
void normalize(Buffer& b, float peak);  // scales so the largest |sample| is peak (silence stays)
float peakOf(const Buffer& b);
// Drops the trailing part that stays under the threshold, keeping a short fade.
void trimTail(Buffer& b, float threshold, int sampleRate = kRate);

}  // namespace engine::synth
