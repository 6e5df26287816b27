// The game's sound effects, made from noise, tones and resonances. Each
// recipe has its own fixed seed; tweak the numbers, not the structure, when a
// sound needs to change character.
#include <algorithm>
#include <cmath>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/Synth.h"
#include "game/core/GameSounds.h"
#include "game/core/GameSoundsImpl.h"

namespace gamesound {

using namespace engine;

using namespace engine::synth;

namespace sounds {

// Last step of the effect recipes: turns the float buffer into a mono 16-bit clip. The order
// matters. The offset goes first so that it takes no share of the peak, and the tail is trimmed
// after the level is set, so 2e-4 means the same loudness for each clip, about 6.5 steps of the
// 16-bit scale. The clip can therefore end sooner than the length its recipe asked for.
AudioClipPtr finish(const std::string& name, Buffer b, float peak) {
    removeDc(b);
    normalize(b, peak);
    trimTail(b, 2e-4f);
    // Kept in the sound device's 16 bits, rounded as the mixer would round
    // the floats: the same sound in half the memory.
    std::vector<int16_t> pcm(b.size());
    for (size_t i = 0; i < b.size(); ++i) pcm[i] = AudioClip::to16(b[i]);
    return makeClip16(name, kRate, 1, std::move(pcm));
}

namespace {

// Eases from 0 at e0 to 1 at e1 with a flat slope at both ends, so envelopes built from it start
// and stop without a click. A quarter of the way gives 0.156, halfway 0.5. The two edges must
// differ, since their distance is the divisor.
inline float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// A short Hann-windowed burst of band-passed noise: gravel, splinters, debris.
void grain(Buffer& b, float at, float dur, float hz, float q, float gain, uint64_t seed) {
    // The floor of four frames keeps a very short grain from having no window at all, and n from
    // being 0 in the division below.
    size_t start = framesFor(at), n = std::max<size_t>(4, framesFor(dur));
    WhiteNoise noise(seed);
    Svf f;
    addRender(b, start, n, [&](size_t i, float) {
        // The window is 0 at the first frame and 1 in the middle, so overlapping grains join
        // without steps in the signal.
        float w = 0.5f - 0.5f * std::cos(kTwoPi * float(i) / float(n));
        return f.bandpass(noise.next(), hz, q) * w * gain;
    });
}

// A scatter of grains between t0 and t1 whose loudness falls toward t1.
void grains(Buffer& b, int count, float t0, float t1, float hzLo, float hzHi, float gain, uint64_t seed) {
    Rng rng(seed);
    for (int k = 0; k < count; ++k) {
        float at = rng.range(t0, t1);
        // Falls from 1 at t0 to 0.3 at t1: with t0 = 0 and t1 = 0.09, a grain at 0.045 gets 0.65.
        // The 1e-3 floor covers a scatter whose two times are equal.
        float fall = 1.f - 0.7f * (at - t0) / std::max(t1 - t0, 1e-3f);
        grain(b, at, rng.range(0.002f, 0.008f), rng.range(hzLo, hzHi), rng.range(1.5f, 4.f),
              gain * fall * rng.range(0.4f, 1.f), rng.next());
    }
}

// Noise burst shaped by an attack/decay envelope through a state-variable filter.
enum class Band { Low, Band, High };
// The filter yields low, band and high outputs together, and band picks the one that is heard.
// Make len several times tau, or the burst is cut while still audible.
void noiseBurst(Buffer& b, float at, float len, Band band, float hz, float q, float attack, float tau,
                float gain, uint64_t seed) {
    WhiteNoise noise(seed);
    Svf f;
    addRender(b, framesFor(at), framesFor(len), [&](size_t, float t) {
        auto o = f.process(noise.next(), hz, q);
        float v = band == Band::Low ? o.low : band == Band::High ? o.high : o.band;
        return v * attackDecay(t, attack, tau) * gain;
    });
}

// A falling sine: kick-drum style thump of footfalls, blasts and bodies.
void thump(Buffer& b, float at, float hz0, float hz1, float sweepTau, float tau, float gain) {
    // Renders for seven decay times, by when the thump has died away. With tau = 0.075 that is
    // 0.525 s, which can outlast the caller's buffer, so recipes set the length again afterwards.
    Oscillator osc(Wave::Sine);
    addRender(b, framesFor(at), framesFor(tau * 7.f), [&](size_t, float t) {
        return osc.next(glide(t, hz0, hz1, sweepTau)) * attackDecay(t, 0.0015f, tau) * gain;
    });
}

// A tick of 10 ms that dies within a few of them. It gives the sharp edge to metal parts, bullet
// hits and the button.
void click(Buffer& b, float at, float gain, uint64_t seed, float hz = 4200.f) {
    noiseBurst(b, at, 0.01f, Band::High, hz, 0.7f, 0.0002f, 0.0012f, gain, seed);
}

// ---- guns ----

struct Gun {
    // gunshot() also uses seed + 1 and seed + 2, so leave at least three between the seeds of two
    // guns or they will share noise.
    uint64_t seed;
    float length;
    // Four layers make a shot: a high crack, a body whose filter closes from Hz0 to Hz1, a falling
    // sine thump and a long dull tail. Tau values are decay times in seconds.
    float crackHz, crackTau, crackGain;
    float bodyHz0, bodyHz1, bodyTau, bodyGain;
    float thumpHz0, thumpHz1, thumpTau, thumpGain;
    float tailHz, tailTau, tailGain;
    float drive;
    ReverbParams room;
    float echoDelay = 0, echoGain = 0;  // slapback off far walls
    float mechAt = 0, mechGain = 0;     // the action cycling right after the shot
    float distanceHz = 0;               // > 0: dull the whole shot, as heard from afar
    float peak = 0.95f;
};

// Builds a shot in a fixed order: layers, saturation, the action's click, wall echoes, the room,
// then distance. Each stage works on all that came before it, so moving one changes what it
// colours; the distance filter, for example, has to come after the reverb to dull the room as
// well.
AudioClipPtr gunshot(const std::string& name, const Gun& g) {
    Buffer b = silence(g.length);
    WhiteNoise n1(g.seed), n2(g.seed + 1);
    Svf crackF, bodyF, tailF;
    Oscillator thumpOsc(Wave::Sine);
    addRender(b, 0, b.size(), [&](size_t, float t) {
        // One noise sample feeds both crack and body, so the two fuse into a single bang. The tail
        // draws on its own noise and stays independent of them.
        float w = n1.next();
        float crack = crackF.highpass(w, g.crackHz) * std::exp(-t / g.crackTau) * g.crackGain;
        // The filter closes over one and a half times the body's decay, so the sound darkens a
        // little more slowly than it fades: 0.0675 s for the pistol.
        float bodyHz = glide(t, g.bodyHz0, g.bodyHz1, g.bodyTau * 1.5f);
        float body = bodyF.lowpass(w, bodyHz, 0.9f) * attackDecay(t, 0.0006f, g.bodyTau) * g.bodyGain;
        float th = thumpOsc.next(glide(t, g.thumpHz0, g.thumpHz1, 0.025f)) *
                   attackDecay(t, 0.001f, g.thumpTau) * g.thumpGain;
        float tail =
            tailF.lowpass(n2.next(), g.tailHz, 0.7f) * attackDecay(t, 0.008f, g.tailTau) * g.tailGain;
        return crack + body + th + tail;
    });
    // Saturation squeezes the summed layers together. The action's click is added after it, so the
    // blast does not flatten the click.
    softClip(b, g.drive);
    if (g.mechGain > 0) {
        click(b, g.mechAt, g.mechGain, g.seed + 2, 3600.f);
        addModes(b, framesFor(g.mechAt), {{2900, 0.5f, 0.006f}, {4700, 0.35f, 0.004f}}, g.mechGain * 0.6f);
    }
    if (g.echoGain > 0) {
        // The copy is taken before any mixing, so both echoes repeat the plain shot and the second
        // is no echo of the first. For the sniper they arrive at 0.22 s with gain 0.35 and at
        // 0.506 s with gain 0.14.
        Buffer echo = b;
        OnePole lp;
        for (float& s : echo) s = lp.lowpass(s, 1400.f);
        mixInto(b, echo, framesFor(g.echoDelay), g.echoGain);
        mixInto(b, echo, framesFor(g.echoDelay * 2.3f), g.echoGain * 0.4f);
        // Drops whatever the delayed copies left past the gun's length.
        b.resize(framesFor(g.length));
    }
    addReverb(b, g.room);
    if (g.distanceHz > 0) {
        Svf lp;
        for (float& s : b) s = lp.lowpass(s, g.distanceHz, 0.6f);
    }
    // The reverb may still be ringing at the end of the buffer; the fade brings it to silence
    // instead of a sudden stop.
    fadeOut(b, 0.05f);
    return finish(name, std::move(b), g.peak);
}

AudioClipPtr emptyClick() {
    Buffer b = silence(0.12f);
    // Hammer falling on nothing, then the trigger bar settling.
    click(b, 0.0f, 0.5f, 501, 5000.f);
    // The ringing frequencies are not whole multiples of one another, which makes the ear hear
    // struck metal and not a note.
    addModes(b, 0, {{3150, 0.6f, 0.007f}, {5230, 0.45f, 0.005f}, {7400, 0.25f, 0.003f}}, 0.8f);
    click(b, 0.024f, 0.25f, 502, 4200.f);
    addModes(b, framesFor(0.024f), {{2600, 0.5f, 0.006f}, {4400, 0.3f, 0.004f}}, 0.35f);
    // Ringing added near the end can reach past 0.12 s, so the length is set again before the
    // reverb runs.
    b.resize(framesFor(0.12f));
    addReverb(b, {0.15f, 0.2f, 0.5f, 0.12f, 0.003f});
    return finish("empty_click", std::move(b), 0.6f);
}

// Lays out a reload on a timeline of 1.3 s: magazine out from 0.04 s, the new one in at 0.50 s,
// the slide back from 0.92 s and home at 1.03 s. Moving one event means moving its click, ringing
// and noise together.
AudioClipPtr reload() {
    Buffer b = silence(1.3f);
    // Magazine release and the magazine sliding out.
    click(b, 0.04f, 0.4f, 601, 3800.f);
    addModes(b, framesFor(0.04f), {{2800, 0.5f, 0.008f}, {4600, 0.3f, 0.005f}}, 0.5f);
    {
        WhiteNoise n(602);
        Svf f;
        addRender(b, framesFor(0.07f), framesFor(0.11f), [&](size_t, float t) {
            // Swells over the first 70 ms, then dies between 80 and 110 ms, where the render ends.
            // Meanwhile the band climbs from 2200 to 2860 Hz, which gives the scrape a direction.
            float env = smoothstep(0.f, 0.07f, t) * (1.f - smoothstep(0.08f, 0.11f, t));
            return f.bandpass(n.next(), 2200.f + 6000.f * t, 2.5f) * env * 0.35f;
        });
    }
    // New magazine seated: a dull thunk then the catch.
    noiseBurst(b, 0.50f, 0.08f, Band::Low, 900.f, 0.8f, 0.001f, 0.015f, 0.6f, 603);
    addModes(b, framesFor(0.50f), {{340, 0.6f, 0.03f}, {910, 0.4f, 0.02f}, {1650, 0.2f, 0.012f}}, 0.7f);
    click(b, 0.535f, 0.45f, 604, 3500.f);
    addModes(b, framesFor(0.535f), {{3050, 0.5f, 0.008f}, {5200, 0.3f, 0.005f}}, 0.55f);
    // Slide pulled back and released.
    {
        WhiteNoise n(605);
        Svf f;
        addRender(b, framesFor(0.92f), framesFor(0.1f), [&](size_t, float t) {
            // Sharper than the magazine's scrape: full after 20 ms, with the band rising from 1500
            // to 3500 Hz over the 0.1 s.
            float env = smoothstep(0.f, 0.02f, t) * (1.f - smoothstep(0.06f, 0.1f, t));
            return f.bandpass(n.next(), 1500.f + 20000.f * t, 3.f) * env * 0.4f;
        });
    }
    click(b, 1.03f, 0.7f, 606, 3000.f);
    addModes(b, framesFor(1.03f), {{2400, 0.6f, 0.018f}, {3900, 0.45f, 0.012f}, {6100, 0.3f, 0.008f}}, 0.8f);
    // A short low knock under the clicks gives the closing slide some weight.
    thump(b, 1.03f, 220.f, 120.f, 0.01f, 0.02f, 0.35f);
    b.resize(framesFor(1.3f));
    addReverb(b, {0.2f, 0.3f, 0.5f, 0.12f, 0.004f});
    return finish("reload", std::move(b), 0.7f);
}

// ---- footsteps ----

// Heel then toe: the second, softer contact is what makes a step read as a step.
template <class Impact>
Buffer footfall(float length, float toeDelay, float toeGain, Impact impact) {
    Buffer b = silence(length);
    // The impact gets the buffer, a time, a gain and the contact's number. Recipes add that number
    // to their seeds, so the toe is not a copy of the heel.
    impact(b, 0.f, 1.f, 0);
    impact(b, toeDelay, toeGain, 1);
    b.resize(framesFor(length));
    return b;
}

// Loose ground: low-passed noise carries the step, and eighteen small grains over 90 ms make the
// crunch.
AudioClipPtr stepDirt() {
    Buffer b = footfall(0.3f, 0.055f, 0.6f, [](Buffer& b, float at, float g, int k) {
        thump(b, at, 95.f, 55.f, 0.02f, 0.028f, 0.25f * g);
        noiseBurst(b, at, 0.12f, Band::Low, 1500.f, 0.8f, 0.003f, 0.035f, 0.8f * g, 710 + k);
        grains(b, 18, at, at + 0.09f, 700.f, 2600.f, 0.8f * g, 720 + k);
    });
    return finish("step_dirt", std::move(b), 0.55f);
}

// The noise takes 18 ms to rise here, against 3 ms on dirt, so the step brushes rather than
// strikes. The thump is kept faint for the same reason.
AudioClipPtr stepGrass() {
    Buffer b = footfall(0.32f, 0.06f, 0.7f, [](Buffer& b, float at, float g, int k) {
        thump(b, at, 80.f, 50.f, 0.02f, 0.03f, 0.15f * g);
        noiseBurst(b, at, 0.2f, Band::Band, 3200.f, 0.6f, 0.018f, 0.06f, 0.8f * g, 730 + k);
        grains(b, 22, at, at + 0.13f, 2500.f, 6500.f, 0.35f * g, 740 + k);
    });
    return finish("step_grass", std::move(b), 0.45f);
}

// The ringing modes from 142 to 1160 Hz carry the hollow board sound; noise and thump only mark
// the moment of contact.
AudioClipPtr stepWood() {
    Buffer b = footfall(0.3f, 0.05f, 0.55f, [](Buffer& b, float at, float g, int k) {
        addModes(b, framesFor(at),
                 {{142, 0.4f, 0.05f}, {318, 0.7f, 0.035f}, {633, 0.55f, 0.022f}, {1160, 0.3f, 0.012f}},
                 0.5f * g);
        noiseBurst(b, at, 0.03f, Band::Band, 2000.f, 1.2f, 0.0004f, 0.004f, 0.7f * g, 750 + k);
        thump(b, at, 110.f, 70.f, 0.02f, 0.03f, 0.12f * g);
    });
    return finish("step_wood", std::move(b), 0.55f);
}

// The plate rings for longer than the other floors, with decay values up to 0.12, so the buffer is
// 0.42 s instead of about 0.3.
AudioClipPtr stepMetal() {
    Buffer b = footfall(0.42f, 0.05f, 0.6f, [](Buffer& b, float at, float g, int k) {
        addModes(b, framesFor(at),
                 {{423, 0.5f, 0.12f},
                  {1131, 0.4f, 0.09f},
                  {1876, 0.3f, 0.07f},
                  {2963, 0.2f, 0.05f},
                  {4105, 0.12f, 0.03f}},
                 0.35f * g);
        noiseBurst(b, at, 0.03f, Band::Band, 2600.f, 1.f, 0.0003f, 0.004f, 0.5f * g, 760 + k);
        thump(b, at, 120.f, 75.f, 0.02f, 0.025f, 0.15f * g);
        grains(b, 5, at + 0.01f, at + 0.06f, 3000.f, 5000.f, 0.15f * g, 770 + k);
    });
    return finish("step_metal", std::move(b), 0.5f);
}

// A hard floor: the strike decays in 12 ms and nothing rings. This is the one footstep with
// reverb, which stands in for bare walls nearby.
AudioClipPtr stepConcrete() {
    Buffer b = footfall(0.26f, 0.05f, 0.6f, [](Buffer& b, float at, float g, int k) {
        noiseBurst(b, at, 0.06f, Band::Band, 1800.f, 1.f, 0.0005f, 0.012f, 0.9f * g, 780 + k);
        thump(b, at, 105.f, 70.f, 0.015f, 0.02f, 0.12f * g);
        // Sole scuffing on grit just after the strike.
        noiseBurst(b, at + 0.02f, 0.07f, Band::Band, 3600.f, 1.4f, 0.012f, 0.02f, 0.25f * g, 790 + k);
    });
    addReverb(b, {0.2f, 0.25f, 0.4f, 0.1f, 0.004f});
    return finish("step_concrete", std::move(b), 0.55f);
}

AudioClipPtr land() {
    Buffer b = silence(0.45f);
    for (int k = 0; k < 2; ++k) {
        // Two feet touch down 22 ms apart, the second at 0.8 of the strength. The offset keeps the
        // landing from sounding like one dropped object.
        float at = 0.022f * float(k), g = k ? 0.8f : 1.f;
        thump(b, at, 115.f, 42.f, 0.03f, 0.075f, 0.6f * g);
        noiseBurst(b, at, 0.2f, Band::Low, 900.f, 0.8f, 0.002f, 0.06f, 1.1f * g, 800 + k);
        grains(b, 24, at, at + 0.14f, 600.f, 2600.f, 0.7f * g, 810 + k);
    }
    // A thump lasts 0.525 s here, so the buffer is cut back to 0.45 s before the clip is shaped
    // further.
    b.resize(framesFor(0.45f));
    softClip(b, 1.5f);
    return finish("land", std::move(b), 0.75f);
}

// ---- voices ----

struct Formants {
    // Centre frequencies in Hz of the three throat resonances that together make a vowel.
    float f1, f2, f3;
};
// Blends two vowels in a straight line. Halfway between kUh and kAw gives 570, 980 and 2425 Hz. t
// is not clamped, so keep it within 0 to 1 or the result runs past either vowel.
Formants mixF(const Formants& a, const Formants& b, float t) {
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}

// A throat: a buzzing glottal source (with period doubling for growls and
// breath noise) through three formant resonances, pitch and vowel moving over
// the sound's normalised time u in [0, 1].
struct Voice {
    // voice() uses this seed for the breath and the next three for pitch jitter, flutter and
    // swell.
    uint64_t seed;
    float length;
    // pitch returns Hz, and these functions run for each sample, so keep them cheap.
    std::function<float(float)> pitch;
    std::function<Formants(float)> vowel;
    std::function<float(float)> rough;       // 0..1 period doubling: the growl
    float breath = 0.3f;                     // 0..1 noise in the source
    float jitter = 0.04f;                    // relative pitch wander
    float flutterHz = 20.f, flutter = 0.3f;  // throat flutter
    // Seconds, not shares of the length, and both must be above 0 because they are the widths of
    // smoothstep ramps.
    float attack = 0.08f, release = 0.3f;
    float drive = 2.f;
    ReverbParams room{0.3f, 0.5f, 0.5f, 0.12f, 0.01f};
};

// Renders a voice sample by sample: pitch makes a buzz, the growl and the breath roughen it, three
// resonances turn it into a vowel, and the envelope shapes its loudness. Saturation and room come
// last, over the whole sound.
AudioClipPtr voice(const std::string& name, const Voice& v, float peak) {
    size_t n = framesFor(v.length);
    Buffer b(n, 0.f);
    Oscillator saw(Wave::Saw), pulse(Wave::Pulse), sub(Wave::Sine);
    pulse.setPulseWidth(0.18f);
    WhiteNoise noise(v.seed);
    SmoothNoise jitter(v.seed + 1, 7.f), flutter(v.seed + 2, v.flutterHz), swell(v.seed + 3, 2.5f);
    Svf f1, f2, f3, breathHp;
    for (size_t i = 0; i < n; ++i) {
        float t = float(i) / float(kRate), u = t / v.length;
        // Jitter scales the pitch instead of adding Hz, so a low growl and a high cry waver by the
        // same proportion.
        float f0 = v.pitch(u) * (1.f + v.jitter * jitter.next());
        float src = 0.7f * saw.next(f0) + 0.3f * pulse.next(f0);
        // A sine at half the pitch dips every second cycle, which is heard as a growl an octave
        // lower. With a roughness of 0.7 the factor swings between 1 and 0.3; at 1 it reaches 0.
        src *= 1.f - v.rough(u) * 0.5f * (1.f + sub.next(f0 * 0.5f));
        float air = breathHp.highpass(noise.next(), 600.f);
        // Breath replaces part of the buzz rather than piling on top: 0.35 leaves 0.65 of the buzz
        // and adds 0.56 of the air.
        src = src * (1.f - v.breath) + air * v.breath * 1.6f;
        Formants F = v.vowel(u);
        // Centre divided by bandwidth, so the resonances stay 90, 120 and 180 Hz wide as the vowel
        // moves; 620 Hz gives a q near 6.9. The sum below divides by q again to scale the sharper
        // peaks back down.
        float q1 = F.f1 / 90.f, q2 = F.f2 / 120.f, q3 = F.f3 / 180.f;
        float y = f1.bandpass(src, F.f1, q1) / q1 + 0.6f * f2.bandpass(src, F.f2, q2) / q2 +
                  0.3f * f3.bandpass(src, F.f3, q3) / q3;
        // The two ramps are multiplied, so a sound whose attack and release overlap still starts
        // and ends at 0.
        float env = smoothstep(0.f, v.attack, t) * (1.f - smoothstep(v.length - v.release, v.length, t));
        // Flutter is the quick tremble of the throat; the slow swell moves the level only
        // slightly, so that held sounds do not stay flat.
        env *= (1.f - v.flutter * 0.5f * (1.f + flutter.next())) * (0.85f + 0.15f * swell.next());
        b[i] = y * env;
    }
    // Saturation depends on level, so the peak is brought to 1 first and drive then means the same
    // for each voice.
    normalize(b, 1.f);
    softClip(b, v.drive);
    // Adds 0.3 s of silence for the reverb to ring into. finish() trims what stays quiet.
    b.resize(n + framesFor(0.3f), 0.f);
    addReverb(b, v.room);
    return finish(name, std::move(b), peak);
}

// Bell curve over u: 0 at both ends, 1 in the middle.
float arch(float u) {
    // The clamp matters to callers that pass more than 1: with u * 1.4 the curve is over at u =
    // 0.71 and stays at 0 from there.
    return std::sin(kPi * std::clamp(u, 0.f, 1.f));
}

const Formants kUh{620, 1100, 2450}, kAw{520, 860, 2400}, kAa{780, 1220, 2600}, kOo{400, 800, 2300},
    kEh{560, 1720, 2500};

// A low, steady growl: the pitch sags from 76 to about 68 Hz with a slight waver while the vowel
// drifts from kUh to kAw.
AudioClipPtr zombieGrowl1() {
    Voice v{901, 1.3f, [](float u) { return 76.f - 10.f * u + 4.f * std::sin(u * 9.f); },
            [](float u) { return mixF(kUh, kAw, u); }, [](float) { return 0.7f; }};
    v.breath = 0.35f;
    v.jitter = 0.06f;
    v.flutterHz = 22.f;
    v.flutter = 0.35f;
    v.attack = 0.15f;
    v.release = 0.4f;
    v.drive = 3.f;
    return voice("zombie_growl_1", v, 0.85f);
}

// A moan that rises and sinks: 85 Hz up to 125 and back. The vowel opens from kOo to kAa in the
// first half and closes in the second; both halves give kAa at u = 0.5, so there is no jump.
AudioClipPtr zombieGrowl2() {
    Voice v{902, 1.1f, [](float u) { return 85.f + 40.f * arch(u); },
            [](float u) { return u < 0.5f ? mixF(kOo, kAa, u * 2.f) : mixF(kAa, kOo, u * 2.f - 1.f); },
            [](float) { return 0.45f; }};
    v.breath = 0.3f;
    v.flutterHz = 6.f;
    v.flutter = 0.2f;
    v.attack = 0.2f;
    v.release = 0.35f;
    v.drive = 2.f;
    return voice("zombie_growl_2", v, 0.85f);
}

// The pitch peaks near 90 Hz about a third of the way in, then sinks to 60. Strong breath and
// flutter keep it wet and ragged.
AudioClipPtr zombieGrowl3() {
    Voice v{903, 1.5f, [](float u) { return 72.f + 22.f * arch(u * 1.4f) - 12.f * u; },
            [](float u) { return mixF(kEh, kUh, u); },
            // Two catches of breath cut the snarl into a gurgle.
            [](float u) { return (u > 0.35f && u < 0.42f) || (u > 0.68f && u < 0.73f) ? 1.f : 0.8f; }};
    v.breath = 0.5f;
    v.jitter = 0.08f;
    v.flutterHz = 14.f;
    v.flutter = 0.7f;
    v.attack = 0.1f;
    v.release = 0.35f;
    v.drive = 4.f;
    return voice("zombie_growl_3", v, 0.85f);
}

// glide() is fed u here, not seconds, so 0.4 is a share of the length: 0.32 s of this 0.8 s snarl.
// Changing the length stretches the fall with it.
AudioClipPtr zombieAttack() {
    Voice v{904, 0.8f, [](float u) { return glide(u, 155.f, 98.f, 0.4f); }, [](float) { return kAa; },
            [](float) { return 0.6f; }};
    v.breath = 0.5f;
    v.jitter = 0.08f;
    v.flutterHz = 28.f;
    v.flutter = 0.3f;
    v.attack = 0.04f;
    v.release = 0.28f;
    v.drive = 6.f;
    return voice("zombie_attack", v, 0.9f);
}

// Roughness grows from 0.3 to 0.9 while the pitch falls, so the cry breaks down into a rattle; a
// release of 0.6 s lets it run out slowly.
AudioClipPtr zombieDeath() {
    Voice v{905, 1.7f, [](float u) { return glide(u, 125.f, 42.f, 0.45f); },
            [](float u) { return mixF(kAa, kUh, smoothstep(0.f, 1.f, u)); },
            [](float u) { return 0.3f + 0.6f * u; }};
    v.breath = 0.4f;
    v.jitter = 0.07f;
    v.flutterHz = 12.f;
    v.flutter = 0.45f;
    v.attack = 0.05f;
    v.release = 0.6f;
    v.drive = 3.f;
    return voice("zombie_death", v, 0.85f);
}

// Kept human by a higher pitch and almost no growl. The 15 ms attack makes it answer the hit at
// once.
AudioClipPtr playerHurt() {
    Voice v{906, 0.4f, [](float u) { return glide(u, 195.f, 150.f, 0.5f); }, [](float) { return kUh; },
            [](float) { return 0.1f; }};
    v.breath = 0.25f;
    v.jitter = 0.03f;
    v.flutter = 0.08f;
    v.attack = 0.015f;
    v.release = 0.25f;
    v.drive = 1.5f;
    v.room = {0.2f, 0.3f, 0.5f, 0.08f, 0.005f};
    return voice("player_hurt", v, 0.8f);
}

AudioClipPtr playerDeath() {
    Voice v{907, 1.5f, [](float u) { return glide(u, 210.f, 92.f, 0.55f); },
            [](float u) { return mixF(kAa, kUh, u); }, [](float u) { return 0.15f + 0.35f * u; }};
    v.breath = 0.35f;
    v.jitter = 0.04f;
    v.flutter = 0.15f;
    v.attack = 0.03f;
    v.release = 0.65f;
    v.drive = 1.8f;
    return voice("player_death", v, 0.8f);
}

// ---- impacts ----

AudioClipPtr hitFlesh() {
    Buffer b = silence(0.3f);
    // A thump and dull noise give the blow its weight; the wet slide added next starts 4 ms later,
    // so it follows the impact.
    thump(b, 0.f, 95.f, 50.f, 0.015f, 0.04f, 0.5f);
    noiseBurst(b, 0.f, 0.2f, Band::Low, 750.f, 0.9f, 0.001f, 0.045f, 1.4f, 1001);
    {
        // The squelch: a resonance sliding down as the wound closes.
        WhiteNoise n(1002);
        Svf f;
        addRender(b, framesFor(0.004f), framesFor(0.15f), [&](size_t, float t) {
            return f.bandpass(n.next(), glide(t, 1300.f, 380.f, 0.03f), 3.f) * attackDecay(t, 0.003f, 0.05f) *
                   1.6f;
        });
    }
    b.resize(framesFor(0.3f));
    // The length is settled first, then saturation binds thump, noise and squelch into one blow.
    softClip(b, 2.f);
    return finish("hit_flesh", std::move(b), 0.85f);
}

AudioClipPtr hitMetal() {
    Buffer b = silence(0.6f);
    // The click marks the strike and the modes ring on from the same instant.
    click(b, 0.f, 0.9f, 1101, 3000.f);
    addModes(b, 0, {{2310, 0.6f, 0.18f}, {3712, 0.45f, 0.14f}, {5093, 0.3f, 0.1f}, {6620, 0.2f, 0.07f}},
             0.45f);
    {
        // Ricochet whine: the bullet leaving with a falling Doppler pitch.
        Oscillator osc(Wave::Sine);
        SmoothNoise wobble(1102, 30.f);
        addRender(b, framesFor(0.01f), framesFor(0.45f), [&](size_t, float t) {
            // The wobble shifts the whine by around one percent, enough to stop it sounding like a
            // pure test tone.
            float hz = glide(t, 3700.f, 1800.f, 0.2f) * (1.f + 0.01f * wobble.next());
            return osc.next(hz) * attackDecay(t, 0.025f, 0.12f) * 0.25f;
        });
    }
    b.resize(framesFor(0.6f));
    addReverb(b, {0.3f, 0.5f, 0.4f, 0.15f, 0.006f});
    return finish("hit_metal", std::move(b), 0.8f);
}

AudioClipPtr hitWood() {
    Buffer b = silence(0.3f);
    // Short, low modes sound like a board; compare hitMetal(), whose modes are higher and last
    // several times longer.
    addModes(b, 0, {{283, 0.6f, 0.03f}, {641, 0.5f, 0.025f}, {1127, 0.35f, 0.018f}, {1905, 0.2f, 0.012f}},
             0.8f);
    noiseBurst(b, 0.f, 0.05f, Band::Band, 2500.f, 1.2f, 0.0004f, 0.01f, 1.2f, 1201);
    // Eight grains just after the strike are the splinters.
    grains(b, 8, 0.005f, 0.07f, 2000.f, 5000.f, 0.45f, 1202);
    b.resize(framesFor(0.3f));
    return finish("hit_wood", std::move(b), 0.8f);
}

AudioClipPtr explosion() {
    const float len = 2.6f;
    Buffer b = silence(len);
    WhiteNoise n1(1301);
    BrownNoise n2(1302);
    Svf blastF, rumbleF;
    Oscillator sub(Wave::Sine);
    // Three layers share the time axis: a blast whose filter closes from 4500 towards 140 Hz, a
    // falling sub tone, and a rumble that swells over 50 ms and outlasts both.
    addRender(b, 0, b.size(), [&](size_t, float t) {
        float w = n1.next();
        float blast = blastF.lowpass(w, glide(t, 4500.f, 140.f, 0.35f), 0.8f) * attackDecay(t, 0.003f, 0.45f);
        float boom = sub.next(glide(t, 72.f, 27.f, 0.25f)) * attackDecay(t, 0.004f, 0.4f) * 0.9f;
        float rumble = rumbleF.lowpass(n2.next(), 260.f, 0.7f) * attackDecay(t, 0.05f, 0.9f) * 0.8f;
        return 1.6f * blast + boom + rumble;
    });
    noiseBurst(b, 0.f, 0.05f, Band::High, 1200.f, 0.7f, 0.0003f, 0.008f, 0.9f, 1303);
    // Saturation comes before the debris, so the small grains keep their own level and are not
    // squashed by the blast.
    softClip(b, 2.5f);
    // Debris falling back and crackling for a while after the blast.
    grains(b, 45, 0.12f, 1.6f, 900.f, 4200.f, 0.28f, 1304);
    b.resize(framesFor(len));
    addReverb(b, {0.9f, 2.f, 0.5f, 0.35f, 0.02f});
    // The long reverb would otherwise be cut off at the end of the buffer.
    fadeOut(b, 0.3f);
    return finish("explosion", std::move(b), 0.97f);
}

AudioClipPtr gateOpen() {
    const float len = 1.6f;
    // Friction pulses go into a buffer of their own, as they are only the driving force; the
    // resonances below turn them into sound.
    Buffer impulses = silence(len);
    {
        // Stick-slip friction in the hinge: a pulse train whose rate wanders,
        // each pulse ringing the iron.
        SmoothNoise rate(1401, 3.f);
        Rng rng(1402);
        // Double precision, because many tiny steps are summed here and rounding would shift the
        // pulse times.
        double phase = 0;
        for (size_t i = 0; i < framesFor(1.15f); ++i) {
            float t = float(i) / float(kRate);
            // The pulse rate climbs from 24 to 40 per second in mid swing and back, with a random
            // wander on top, so the hinge seems to speed up and slow down.
            float hz = 24.f + 16.f * std::sin(kPi * t / 1.15f) + 8.f * rate.next();
            phase += hz / kRate;
            if (phase >= 1.0) {
                // Subtracting 1 keeps the remainder for the next pulse; setting the phase to 0
                // would lose it and slow the creak.
                phase -= 1.0;
                impulses[i] +=
                    rng.range(0.5f, 1.f) * smoothstep(0.f, 0.1f, t) * (1.f - smoothstep(1.f, 1.15f, t));
            }
        }
    }
    Buffer b = silence(len);
    Svf r1, r2, r3;
    for (size_t i = 0; i < b.size(); ++i) {
        float x = impulses[i];
        // Three narrow filters ring at each pulse like the iron itself. High q values make them
        // ring on between pulses.
        b[i] = 3.f * (r1.bandpass(x, 640.f, 14.f) + 0.7f * r2.bandpass(x, 1470.f, 18.f) +
                      0.4f * r3.bandpass(x, 2360.f, 20.f));
    }
    grains(b, 10, 0.1f, 1.1f, 2800.f, 4500.f, 0.05f, 1403);
    // The gate swinging home against its stop.
    addModes(
        b, framesFor(1.2f),
        {{182, 0.7f, 0.25f}, {413, 0.5f, 0.2f}, {887, 0.4f, 0.15f}, {1523, 0.3f, 0.1f}, {2655, 0.2f, 0.07f}},
        0.6f);
    // The gate strikes at 1.2 s, just after the creak has faded out at 1.15 s; keep that order if
    // either time changes.
    noiseBurst(b, 1.2f, 0.1f, Band::Low, 800.f, 0.8f, 0.001f, 0.02f, 0.8f, 1404);
    b.resize(framesFor(len));
    addReverb(b, {0.6f, 1.f, 0.5f, 0.25f, 0.01f});
    fadeOut(b, 0.1f);
    return finish("gate_open", std::move(b), 0.85f);
}

// ---- interface ----

AudioClipPtr pickup() {
    Buffer b = silence(0.5f);
    const float notes[3] = {81, 85, 88};  // A major arpeggio upward: good news
    for (int k = 0; k < 3; ++k) {
        // The last note rings about twice as long as the first two, so the figure comes to rest on
        // it.
        float hz = noteHz(notes[k]), tau = k == 2 ? 0.22f : 0.1f;
        Oscillator a(Wave::Sine), o(Wave::Sine), bell(Wave::Sine);
        addRender(b, framesFor(0.065f * float(k)), framesFor(tau * 6.f), [&](size_t, float t) {
            float env = attackDecay(t, 0.003f, tau);
            // The bell partial sits at 2.76 times the pitch, off the harmonic series, and has its
            // own decay of 40 ms, so it colours only the start of a note.
            return (a.next(hz) + 0.3f * o.next(hz * 2.f) +
                    0.12f * bell.next(hz * 2.76f) * std::exp(-t / 0.04f)) *
                   env * 0.4f;
        });
    }
    // Notes are rendered for six decay times, and the last would run on to 1.45 s; this holds the
    // clip to 0.5 s.
    b.resize(framesFor(0.5f));
    addReverb(b, {0.4f, 0.6f, 0.3f, 0.2f, 0.01f});
    return finish("pickup", std::move(b), 0.6f);
}

AudioClipPtr buttonTap() {
    Buffer b = silence(0.08f);
    Oscillator osc(Wave::Sine);
    addRender(b, 0, b.size(), [&](size_t, float t) {
        // The quick drop from 1300 towards 950 Hz is heard as a tap, not as a beep.
        return osc.next(glide(t, 1300.f, 950.f, 0.012f)) * attackDecay(t, 0.001f, 0.014f);
    });
    addModes(b, 0, {{620, 0.4f, 0.01f}}, 0.5f);
    click(b, 0.f, 0.25f, 1501, 5000.f);
    b.resize(framesFor(0.08f));
    fadeOut(b, 0.01f);
    return finish("button_tap", std::move(b), 0.5f);
}

}  // namespace

// Stores a recipe under each clip name; no sound is rendered in this function. A new effect needs
// its entry here and its name in gameSoundNames().
void addEffects(ClipLibrary& lib) {
    // These recipes take no arguments and pass their own clip name to finish(), so a renamed clip
    // must be changed in both places.
    auto gen = [&lib](const std::string& name, AudioClipPtr (*fn)()) { lib.addGenerator(name, fn); };
    auto gun = [&lib](const std::string& name, Gun g) {
        // name and g are captured by value because the stored recipe outlives this call.
        lib.addGenerator(name, [name, g] { return gunshot(name, g); });
    };
    // clang-format off
    gun("pistol_shot", {.seed = 101, .length = 0.55f,
                        .crackHz = 2500, .crackTau = 0.003f, .crackGain = 0.7f,
                        .bodyHz0 = 4500, .bodyHz1 = 900, .bodyTau = 0.045f, .bodyGain = 2.2f,
                        .thumpHz0 = 160, .thumpHz1 = 70, .thumpTau = 0.05f, .thumpGain = 0.45f,
                        .tailHz = 1800, .tailTau = 0.12f, .tailGain = 0.5f,
                        .drive = 2.5f, .room = {0.35f, 0.6f, 0.5f, 0.22f, 0.008f},
                        .mechAt = 0.075f, .mechGain = 0.25f});
    // Brighter and longer than the pistol, with no separate action click: mechGain stays 0 and
    // gunshot() skips that stage. Designated fields must follow the order in which Gun declares
    // them.
    gun("rifle_shot", {.seed = 201, .length = 0.75f,
                       .crackHz = 3000, .crackTau = 0.004f, .crackGain = 0.8f,
                       .bodyHz0 = 6500, .bodyHz1 = 1200, .bodyTau = 0.06f, .bodyGain = 2.4f,
                       .thumpHz0 = 130, .thumpHz1 = 55, .thumpTau = 0.07f, .thumpGain = 0.55f,
                       .tailHz = 2200, .tailTau = 0.18f, .tailGain = 0.55f,
                       .drive = 3.f, .room = {0.5f, 0.9f, 0.5f, 0.25f, 0.01f}});
    // The lowest crack of the six guns and a body that decays slowly, for a boom instead of a
    // snap.
    gun("shotgun_shot", {.seed = 301, .length = 1.f,
                         .crackHz = 1800, .crackTau = 0.006f, .crackGain = 0.7f,
                         .bodyHz0 = 3500, .bodyHz1 = 500, .bodyTau = 0.11f, .bodyGain = 2.6f,
                         .thumpHz0 = 100, .thumpHz1 = 40, .thumpTau = 0.12f, .thumpGain = 0.7f,
                         .tailHz = 1200, .tailTau = 0.3f, .tailGain = 0.6f,
                         .drive = 3.5f, .room = {0.6f, 1.2f, 0.55f, 0.28f, 0.012f}});
    // The one gun with wall echoes, and the longest buffer, so that both repeats and the large
    // room have time to sound.
    gun("sniper_shot", {.seed = 401, .length = 1.6f,
                        .crackHz = 3500, .crackTau = 0.005f, .crackGain = 0.9f,
                        .bodyHz0 = 7000, .bodyHz1 = 1000, .bodyTau = 0.08f, .bodyGain = 2.4f,
                        .thumpHz0 = 90, .thumpHz1 = 38, .thumpTau = 0.14f, .thumpGain = 0.7f,
                        .tailHz = 1500, .tailTau = 0.35f, .tailGain = 0.5f,
                        .drive = 4.f, .room = {0.8f, 1.6f, 0.5f, 0.3f, 0.015f},
                        .echoDelay = 0.22f, .echoGain = 0.35f});
    // The shortest shot, with a tail decay of only 0.07 s, so shots in quick succession stay
    // distinct.
    gun("machinegun_shot", {.seed = 451, .length = 0.3f,
                            .crackHz = 2800, .crackTau = 0.003f, .crackGain = 0.8f,
                            .bodyHz0 = 5500, .bodyHz1 = 1400, .bodyTau = 0.028f, .bodyGain = 2.3f,
                            .thumpHz0 = 150, .thumpHz1 = 70, .thumpTau = 0.035f, .thumpGain = 0.5f,
                            .tailHz = 2000, .tailTau = 0.07f, .tailGain = 0.35f,
                            .drive = 2.5f, .room = {0.3f, 0.35f, 0.5f, 0.18f, 0.006f}});
    // Heard from across the level: distanceHz takes the top off the finished shot, and the room is
    // wetter than the pistol's.
    gun("soldier_shot", {.seed = 471, .length = 0.65f,
                         .crackHz = 2000, .crackTau = 0.003f, .crackGain = 0.6f,
                         .bodyHz0 = 3800, .bodyHz1 = 900, .bodyTau = 0.055f, .bodyGain = 2.2f,
                         .thumpHz0 = 120, .thumpHz1 = 60, .thumpTau = 0.06f, .thumpGain = 0.45f,
                         .tailHz = 1500, .tailTau = 0.2f, .tailGain = 0.6f,
                         .drive = 2.2f, .room = {0.6f, 1.f, 0.55f, 0.32f, 0.012f},
                         .distanceHz = 5000.f});
    // clang-format on
    gen("empty_click", emptyClick);
    gen("reload", reload);
    gen("step_dirt", stepDirt);
    gen("step_wood", stepWood);
    gen("step_metal", stepMetal);
    gen("step_concrete", stepConcrete);
    gen("step_grass", stepGrass);
    gen("land", land);
    gen("zombie_growl_1", zombieGrowl1);
    gen("zombie_growl_2", zombieGrowl2);
    gen("zombie_growl_3", zombieGrowl3);
    gen("zombie_attack", zombieAttack);
    gen("zombie_death", zombieDeath);
    gen("hit_flesh", hitFlesh);
    gen("hit_metal", hitMetal);
    gen("hit_wood", hitWood);
    gen("explosion", explosion);
    gen("button_tap", buttonTap);
    gen("player_hurt", playerHurt);
    gen("player_death", playerDeath);
    gen("pickup", pickup);
    gen("gate_open", gateOpen);
}

}  // namespace sounds
}  // namespace gamesound

void addGameSounds(engine::ClipLibrary& library) {
    gamesound::sounds::addEffects(library);
    // Music goes through the same library, but its recipe returns a deferred clip, so asking for
    // it does not yet compute the loop.
    library.addGenerator("music_loop", gamesound::sounds::musicLoop);
}

// A hand-kept list that has to match the names registered above, music included. It is built on
// the first call and the reference stays valid afterwards.
const std::vector<std::string>& gameSoundNames() {
    static const std::vector<std::string> names = {
        "pistol_shot",  "rifle_shot",  "shotgun_shot",   "sniper_shot",    "machinegun_shot", "soldier_shot",
        "empty_click",  "reload",      "step_dirt",      "step_wood",      "step_metal",      "step_concrete",
        "step_grass",   "land",        "zombie_growl_1", "zombie_growl_2", "zombie_growl_3",  "zombie_attack",
        "zombie_death", "player_hurt", "player_death",   "hit_flesh",      "hit_metal",       "hit_wood",
        "explosion",    "gate_open",   "pickup",         "button_tap",     "music_loop"};
    return names;
}

void registerGameSounds() {
    // Hands over the function itself, so the recipes can be added to a library without this code
    // holding one.
    engine::addClipRecipes("game", addGameSounds);
}
