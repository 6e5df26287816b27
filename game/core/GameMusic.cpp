// The background music: eight bars at 80 bpm in A minor (Am, F, Dm, E, two
// bars each) — a slow detuned pad, a soft bass pulse, a sparse bell figure
// with echo and a bed of wind. Everything that rings past the last bar is
// folded back onto the first, and the echo and reverb run twice round the
// loop, so the seam is inaudible.
#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"
#include "game/core/GameSoundsImpl.h"

namespace gamesound::sounds {

using namespace engine;

using namespace engine::synth;

namespace {

constexpr float kBpm = 80.f;
constexpr float kBeat = 60.f / kBpm;
constexpr int kBars = 8;
constexpr float kLoop = kBars * 4 * kBeat;  // 24 s

struct Stereo {
    Buffer l, r;
    explicit Stereo(size_t n) : l(n, 0.f), r(n, 0.f) {}
};

// The pad, the bass and the wind hold nothing above a couple of kHz, so they
// are made at a quarter of the output rate and interpolated up together:
// four times less work for the most expensive layers of the loop.
constexpr int kSlow = 4;
constexpr int kSlowRate = kRate / kSlow;

void upsampleAdd(const Buffer& slow, Buffer& out) {
    auto at = [&](ptrdiff_t i) { return i < 0 || size_t(i) >= slow.size() ? 0.f : slow[size_t(i)]; };
    for (size_t i = 0; i < out.size(); ++i) {
        ptrdiff_t k = ptrdiff_t(i / kSlow);
        float t = float(i % kSlow) / float(kSlow);
        float p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
        out[i] += 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t * t +
                          (-p0 + 3.f * p1 - 3.f * p2 + p3) * t * t * t);
    }
}

void pad(Stereo& slow) {
    const int chords[4][4] = {{57, 60, 64, 69}, {57, 60, 65, 69}, {57, 62, 65, 69}, {56, 59, 64, 68}};
    const float detune[3] = {-9.f, 0.f, 8.f};  // cents
    const float hold = 2 * 4 * kBeat, release = 2.4f;
    Rng rng(2001);
    for (int c = 0; c < 4; ++c) {
        size_t start = framesFor(float(c) * hold, kSlowRate);
        for (int k = 0; k < 4; ++k) {
            float hz = noteHz(float(chords[c][k]));
            float gain = k == 3 ? 0.05f : 0.08f;  // the top voice sits back
            Oscillator o[3] = {Oscillator(Wave::Saw, rng.uniform(), kSlowRate),
                               Oscillator(Wave::Saw, rng.uniform(), kSlowRate),
                               Oscillator(Wave::Saw, rng.uniform(), kSlowRate)};
            float f[3];
            for (int d = 0; d < 3; ++d) f[d] = hz * std::exp2(detune[d] / 1200.f);
            Svf fl, fr;
            size_t n = framesFor(hold + release * 1.6f, kSlowRate);
            float env = 0.f, cutoff = 600.f;
            for (size_t i = 0; i < n; ++i) {
                if (i % 8 == 0) {
                    // Envelope and filter move slowly: refresh them per block, not per sample.
                    float t = float(i) / float(kSlowRate);
                    float global = float(start + i) / float(kSlowRate);
                    env = adsr(t, 1.6f, 0.8f, 0.8f, hold, release) * gain;
                    // The filter breathes twice per loop so the sweep itself loops.
                    cutoff = 600.f + 500.f * (0.5f - 0.5f * std::cos(kTwoPi * global / (kLoop * 0.5f)));
                }
                float a = o[0].next(f[0]), b = o[1].next(f[1]), cc = o[2].next(f[2]);
                slow.l[start + i] +=
                    fl.process(0.8f * a + 0.5f * b + 0.2f * cc, cutoff, 0.8f, kSlowRate).low * env;
                slow.r[start + i] +=
                    fr.process(0.2f * a + 0.5f * b + 0.8f * cc, cutoff, 0.8f, kSlowRate).low * env;
            }
        }
    }
}

void bassPulse(Stereo& slow) {
    const int roots[4] = {45, 41, 38, 40};  // A2, F2, D2, E2
    for (int e = 0; e < kBars * 8; ++e) {
        float hz = noteHz(float(roots[e / 16]));
        float accent = e % 2 ? 0.45f : (e % 8 == 0 ? 1.f : 0.75f);
        size_t start = framesFor(float(e) * kBeat * 0.5f, kSlowRate);
        Oscillator s(Wave::Sine, 0.f, kSlowRate), w(Wave::Saw, 0.f, kSlowRate);
        Svf lp;
        AttackDecay env(0.004f, 0.11f, kSlowRate), blip(0.f, 0.01f, kSlowRate);
        size_t n = framesFor(0.55f, kSlowRate);
        for (size_t i = 0; i < n; ++i) {
            float f = hz * (1.f + 0.03f * blip.next());
            float v = lp.process(s.next(f) + 0.25f * w.next(f), 480.f, 0.9f, kSlowRate).low * env.next();
            v *= 0.16f * accent;
            slow.l[start + i] += v;
            slow.r[start + i] += v;
        }
    }
    // A low drum at each bar line: the slow heartbeat under the pad.
    for (int bar = 0; bar < kBars; ++bar) {
        size_t start = framesFor(float(bar) * 4 * kBeat, kSlowRate);
        Oscillator s(Wave::Sine, 0.f, kSlowRate);
        AttackDecay env(0.003f, 0.16f, kSlowRate), sweep(0.f, 0.06f, kSlowRate);
        size_t n = framesFor(1.f, kSlowRate);
        for (size_t i = 0; i < n; ++i) {
            float v = s.next(38.f + 24.f * sweep.next()) * env.next() * 0.3f;
            slow.l[start + i] += v;
            slow.r[start + i] += v;
        }
    }
}

// Bell figure: two-operator FM, a glassy tone that decays like a struck bar.
void bells(Stereo& out) {
    struct Note {
        float beat;
        int midi;
    };
    const Note notes[] = {{2, 76},     {3.5f, 74}, {4, 72},  {10, 72},    {11.5f, 69}, {18, 74},
                          {19.5f, 72}, {20, 69},   {26, 71}, {27.5f, 68}, {28, 64}};
    Stereo dry(out.l.size() + framesFor(4.f));
    for (const Note& note : notes) {
        float hz = noteHz(float(note.midi));
        size_t start = framesFor(note.beat * kBeat);
        float pan = 0.6f + 0.1f * float(note.midi % 3);  // a little right of centre
        Oscillator car(Wave::Sine), mod(Wave::Sine);
        AttackDecay env(0.004f, 0.8f), brightness(0.f, 0.15f);
        size_t n = framesFor(3.f);
        for (size_t i = 0; i < n; ++i) {
            float index = 0.3f + 1.7f * brightness.next();
            float m = mod.next(hz * 3.5f) * index * hz;
            float v = car.next(hz + m) * env.next() * 0.12f;
            dry.l[start + i] += v * (1.f - pan);
            dry.r[start + i] += v * pan;
        }
    }
    // Ping-pong echo of a dotted eighth, run over the loop twice so the repeats wrap round.
    size_t loopN = framesFor(kLoop);
    for (size_t i = loopN; i < dry.l.size(); ++i) {
        dry.l[i - loopN] += dry.l[i];
        dry.r[i - loopN] += dry.r[i];
    }
    size_t d = framesFor(kBeat * 0.75f);
    Buffer dl(d, 0.f), dr(d, 0.f);
    OnePole lpL, lpR;
    for (int pass = 0; pass < 2; ++pass) {
        size_t pos = 0;
        for (size_t i = 0; i < loopN; ++i) {
            float el = dl[pos], er = dr[pos];
            dl[pos] = lpL.lowpass(dry.r[i] * 0.5f + er * 0.45f, 3500.f);
            dr[pos] = lpR.lowpass(dry.l[i] * 0.5f + el * 0.45f, 3500.f);
            pos = (pos + 1) % d;
            if (pass == 1) {
                out.l[i] += dry.l[i] + el * 0.6f;
                out.r[i] += dry.r[i] + er * 0.6f;
            }
        }
    }
}

// Wind: band-passed pink noise drifting in pitch and strength. It fades in at
// the start and out after the loop end, so folding the overhang cross-fades it.
void wind(Stereo& slowOut, float overhang) {
    size_t loopN = framesFor(kLoop, kSlowRate), n = framesFor(kLoop + overhang, kSlowRate);
    size_t rise = framesFor(overhang, kSlowRate);
    for (int ch = 0; ch < 2; ++ch) {
        PinkNoise noise(2101 + ch);
        SmoothNoise pitch(2111 + ch, 0.15f, kSlowRate), gust(2121 + ch, 0.25f, kSlowRate);
        Svf bp;
        Buffer& slow = ch ? slowOut.r : slowOut.l;
        float hz = 420.f, amp = 0.f;
        for (size_t i = 0; i < n; ++i) {
            float p = pitch.next(), g = gust.next();
            if (i % 8 == 0) {
                float t = float(i) / float(kSlowRate);
                float window = i < rise     ? std::sin(0.5f * kPi * t / overhang)
                               : i >= loopN ? std::cos(0.5f * kPi * (t - kLoop) / overhang)
                                            : 1.f;
                hz = 420.f + 260.f * p;
                amp = (0.55f + 0.45f * g) * window * 0.05f;
            }
            slow[i] += bp.process(noise.next(), hz, 1.3f, kSlowRate).band * amp;
        }
    }
}

std::vector<int16_t> musicSamples() {
    const float overhang = 5.f;
    size_t loopN = framesFor(kLoop);
    Stereo mix(framesFor(kLoop + overhang));
    {
        Stereo slow(mix.l.size() / kSlow + 1);
        pad(slow);
        bassPulse(slow);
        wind(slow, overhang);
        upsampleAdd(slow.l, mix.l);
        upsampleAdd(slow.r, mix.r);
    }
    for (size_t i = loopN; i < mix.l.size(); ++i) {
        mix.l[i - loopN] += mix.l[i];
        mix.r[i - loopN] += mix.r[i];
    }
    mix.l.resize(loopN);
    mix.r.resize(loopN);
    bells(mix);  // folds and echoes on its own

    // Reverb: run over the last seconds of the loop first so the tank holds
    // the tail that rings over the seam, then over the loop itself. The wet
    // signal is added in place: the tank reads each sample before it is
    // written, and the priming pass is done before the loop's end is reached.
    ReverbParams hall{0.85f, 2.6f, 0.55f, 0.3f, 0.02f};
    Reverb rl(hall, kRate, 0), rr(hall, kRate, 1);
    size_t prime = std::min(loopN, framesFor(hall.decay * 1.5f));
    float peak = 0.f;
    for (size_t k = 0; k < prime + loopN; ++k) {
        size_t i = k < prime ? loopN - prime + k : k - prime;
        float a, b, c, d;
        rl.process(mix.l[i], a, b);
        rr.process(mix.r[i], c, d);
        if (k >= prime) {
            mix.l[i] += hall.wet * a;
            mix.r[i] += hall.wet * d;
            peak = std::max({peak, std::fabs(mix.l[i]), std::fabs(mix.r[i])});
        }
    }
    const float gain = peak > 0 ? 0.8f / peak : 1.f;
    // Straight to the sound device's 16 bits, rounded as the mixer rounds.
    std::vector<int16_t> samples(loopN * 2);
    for (size_t i = 0; i < loopN; ++i) {
        samples[2 * i] = AudioClip::to16(mix.l[i] * gain);
        samples[2 * i + 1] = AudioClip::to16(mix.r[i] * gain);
    }
    return samples;
}

}  // namespace

// Its 24 s take a quarter of a second to make: made when first played, so
// headless runs and worlds without sound never pay for them.
AudioClipPtr musicLoop() {
    // Kept as 16-bit samples, the sound device's format: 4 MB instead of 8, played without a copy.
    return makeDeferredClip16("music_loop", kRate, 2, framesFor(kLoop), musicSamples);
}

}  // namespace gamesound::sounds
