/*
 * Makes and shapes sound samples: generators and filters hand out one sample per call and keep
 * their state between calls, while the other functions work on whole buffers. Those that place a
 * layer at an offset grow the buffer with silence when needed and add to what is there, so layers
 * can be stacked. The shaping steps rewrite the buffer in place, and their order matters: a peak
 * set by normalize() can change if a later step alters the samples.
 */
#include "engine/audio/Synth.h"

#include <algorithm>

namespace engine::synth {

// ---- noise ----

Rng::Rng(uint64_t seed) {
    // splitmix64 spreads small seeds over the whole state; zero is not a valid xorshift state.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    s_ = z ^ (z >> 31);
    if (s_ == 0) s_ = 0x2545F4914F6CDD1Dull;
}

// The multiplication shapes only the returned value; the stored state advances by the shifts and
// xors alone.
uint64_t Rng::next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1Dull;
}

float Rng::uniform() {
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    return float(next() >> 40) * (1.f / 16777216.f);
}
float Rng::bipolar() {
    return uniform() * 2.f - 1.f;
}

float PinkNoise::next() {
    float w = rng_.bipolar();
    // One white value feeds three leaky sums with different corner frequencies; their staggered
    // slopes together approximate the gentle pink fall.
    b0_ = 0.99765f * b0_ + w * 0.0990460f;
    b1_ = 0.96300f * b1_ + w * 0.2965164f;
    b2_ = 0.57000f * b2_ + w * 1.0526913f;
    return (b0_ + b1_ + b2_ + w * 0.1848f) * 0.3f;
}

float BrownNoise::next() {
    // Dividing by 1.02 is the leak that bounds the sum: with a steady input of 1 it settles at 1.
    y_ = (y_ + 0.02f * rng_.bipolar()) / 1.02f;
    return y_ * 3.5f;
}

SmoothNoise::SmoothNoise(uint64_t seed, float rate, int sampleRate)
    : rng_(seed), step_(std::max(rate, 0.001f) / float(sampleRate)) {
    p0_ = rng_.bipolar();
    p1_ = rng_.bipolar();
    p2_ = rng_.bipolar();
    p3_ = rng_.bipolar();
}

float SmoothNoise::next() {
    float t = pos_;
    // Catmull-Rom through p1..p2, clamped because the spline overshoots a little.
    float v = 0.5f * ((2.f * p1_) + (-p0_ + p2_) * t + (2.f * p0_ - 5.f * p1_ + 4.f * p2_ - p3_) * t * t +
                      (-p0_ + 3.f * p1_ - 3.f * p2_ + p3_) * t * t * t);
    pos_ += step_;
    while (pos_ >= 1.f) {
        pos_ -= 1.f;
        p0_ = p1_;
        p1_ = p2_;
        p2_ = p3_;
        p3_ = rng_.bipolar();
    }
    return std::clamp(v, -1.f, 1.f);
}

// ---- envelopes ----

float adsr(float t, float attack, float decay, float sustain, float noteLength, float release) {
    auto held = [&](float u) {
        if (u < 0) return 0.f;
        if (u < attack) return u / attack;
        if (u < attack + decay) return 1.f - (1.f - sustain) * (u - attack) / decay;
        return sustain;
    };
    // The release starts from the level at noteLength, even mid-attack: attack 0.1 and noteLength
    // 0.05 fade from 0.5.
    if (t < noteLength) return held(t);
    // Release falls 40 dB over `release` seconds from wherever the note was.
    return held(noteLength) * std::exp(-(t - noteLength) * 4.6f / std::max(release, 1e-3f));
}

// ---- filters ----

void Svf::retune(float hz, float q, int sampleRate) {
    // Remembers the values as asked, before clamping, so process() sees a repeated out-of-range
    // cutoff as unchanged and does not retune for each sample.
    lastHz_ = hz;
    lastQ_ = q;
    // The upper limit keeps tan() away from its pole at half the sample rate.
    float f = std::clamp(hz, 10.f, 0.45f * float(sampleRate));
    float g = std::tan(kPi * f / float(sampleRate));
    k_ = 1.f / std::max(q, 0.05f);
    a1_ = 1.f / (1.f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

void addModes(Buffer& out, size_t at, const std::vector<Mode>& modes, float gain, int sampleRate) {
    for (const Mode& m : modes) {
        if (m.hz <= 0 || m.hz >= 0.45f * float(sampleRate) || m.decay <= 0) continue;
        // Rotating phasor with a per-sample decay: one multiply-add per sample instead of sin/exp.
        double w = 2.0 * 3.14159265358979 * m.hz / sampleRate;
        double cw = std::cos(w), sw = std::sin(w);
        double r = std::exp(-1.0 / (double(m.decay) * sampleRate));
        double re = 1.0, im = 0.0, amp = double(gain) * m.gain;
        // 9.2 time constants leave e^-9.2, about 0.0001; a decay of 0.5 s at 44100 Hz takes about
        // 202860 frames.
        size_t n = size_t(double(m.decay) * sampleRate * 9.2);  // down to -80 dB
        if (out.size() < at + n) out.resize(at + n, 0.f);
        for (size_t i = 0; i < n; ++i) {
            out[at + i] += float(amp * im);
            double nre = re * cw - im * sw;
            im = re * sw + im * cw;
            re = nre;
            amp *= r;
        }
    }
}

// ---- reverb ----

Reverb::Reverb(const ReverbParams& p, int sampleRate, int variant) {
    // Mutually prime-ish lengths avoid metallic ringing; the variant offsets
    // them so left and right music channels decorrelate.
    static const float baseMs[4] = {29.7f, 37.1f, 41.1f, 43.7f};
    float scale = 0.6f + 1.6f * std::clamp(p.size, 0.f, 1.f);
    for (int i = 0; i < 4; ++i) {
        float ms = baseMs[i] * scale + float(variant) * 1.7f * float(i + 1);
        // Size 0.5 gives a scale of 1.4, so with variant 0 the first line is 41.58 ms, or 1833
        // samples at 44100 Hz.
        size_t len = std::max<size_t>(8, size_t(ms * 0.001f * float(sampleRate)));
        lines_[i].buf.assign(len, 0.f);
        // Per-pass gain for a 60 dB fall over `decay` seconds.
        lines_[i].gain = std::pow(10.f, -3.f * float(len) / (std::max(p.decay, 0.05f) * float(sampleRate)));
    }
    // At least one slot, since process() reads a slot before overwriting it; a zero pre-delay thus
    // becomes one sample.
    pre_.assign(std::max<size_t>(1, size_t(std::max(p.preDelay, 0.f) * float(sampleRate))), 0.f);
    damp_ = std::clamp(p.damping, 0.f, 1.f) * 0.7f;
}

void Reverb::process(float in, float& left, float& right) {
    float x = pre_[prePos_];
    pre_[prePos_] = in;
    if (++prePos_ == pre_.size()) prePos_ = 0;

    float o[4];
    float sum = 0.f;
    // The mixing below needs the sum of all four outputs before any line is written, hence two
    // loops.
    for (int i = 0; i < 4; ++i) {
        Line& l = lines_[i];
        float v = l.buf[l.pos];
        l.lp = (1.f - damp_) * v + damp_ * l.lp;
        o[i] = l.lp;
        sum += o[i];
    }
    for (int i = 0; i < 4; ++i) {
        Line& l = lines_[i];
        // Householder reflection: energy-preserving mixing of the four lines.
        l.buf[l.pos] = (o[i] - 0.5f * sum) * l.gain + x * 0.5f;
        if (++l.pos == l.buf.size()) l.pos = 0;
    }
    left = 0.5f * (o[0] - o[2] + o[1]);
    right = 0.5f * (o[1] - o[3] + o[2]);
}

void addReverb(Buffer& mono, const ReverbParams& p, int sampleRate) {
    Reverb rv(p, sampleRate);
    // The length stays as it is, so the tail ends with the buffer; append silence first to let it
    // ring out.
    for (float& s : mono) {
        float l, r;
        rv.process(s, l, r);
        s += p.wet * 0.5f * (l + r);
    }
}

// ---- buffer tools ----

void addRender(Buffer& out, size_t start, size_t count, const std::function<float(size_t, float)>& fn,
               int sampleRate) {
    if (out.size() < start + count) out.resize(start + count, 0.f);
    float inv = 1.f / float(sampleRate);
    for (size_t i = 0; i < count; ++i) out[start + i] += fn(i, float(i) * inv);
}

void mixInto(Buffer& out, const Buffer& in, size_t at, float gain) {
    if (out.size() < at + in.size()) out.resize(at + in.size(), 0.f);
    for (size_t i = 0; i < in.size(); ++i) out[at + i] += gain * in[i];
}

void softClip(Buffer& b, float drive) {
    if (drive <= 0) return;
    // tanh stays within 1, so the output stays within 1/drive: drive 2 turns 1.0 into about 0.48.
    for (float& s : b) s = std::tanh(drive * s) / drive;
}

void removeDc(Buffer& b) {
    float x1 = 0, y1 = 0;
    for (float& s : b) {
        // Subtracting the previous input cancels a constant offset, while the 0.9979 feedback
        // leaves all but the lowest frequencies nearly untouched.
        float y = s - x1 + 0.9979f * y1;
        x1 = s;
        y1 = y;
        s = y;
    }
}

void fadeIn(Buffer& b, float seconds, int sampleRate) {
    size_t n = std::min(b.size(), framesFor(seconds, sampleRate));
    for (size_t i = 0; i < n; ++i) b[i] *= float(i) / float(n);
}

void fadeOut(Buffer& b, float seconds, int sampleRate) {
    size_t n = std::min(b.size(), framesFor(seconds, sampleRate));
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= float(i) / float(n);
}

float peakOf(const Buffer& b) {
    float p = 0.f;
    for (float s : b) p = std::max(p, std::fabs(s));
    return p;
}

void normalize(Buffer& b, float peak) {
    float p = peakOf(b);
    // Near-silence is left alone, which also avoids dividing by zero.
    if (p < 1e-9f) return;
    float g = peak / p;
    for (float& s : b) s *= g;
}

void trimTail(Buffer& b, float threshold, int sampleRate) {
    size_t last = 0;
    for (size_t i = b.size(); i-- > 0;)
        if (std::fabs(b[i]) > threshold) {
            last = i;
            break;
        }
    size_t fade = framesFor(0.01f, sampleRate);
    // Where the buffer is long enough, the fade begins at the last loud sample; if none is loud,
    // at most 10 ms remain.
    size_t keep = std::min(b.size(), last + fade);
    b.resize(keep);
    fadeOut(b, 0.01f, sampleRate);
}

}  // namespace engine::synth
