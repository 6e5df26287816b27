/*
 * Checks the synthesised sounds as data, without playing them. One shared library supplies the
 * clips, and the parameterised tests go through every registered name to check length, loudness,
 * clipping, fade-out and repeatability. The remaining tests look at the set as a whole, at the
 * seam of the music loop, and at how the library creates, caches and replaces clips. A new sound
 * also needs an entry in kLengths, or its test and the name count fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "engine/audio/ClipLibrary.h"
#include "game/core/GameSounds.h"

namespace engine {
namespace {

// One library for the whole file: synthesising is the expensive part.
ClipLibrary& library() {
    // Built on the first call and kept, so a clip synthesised for one test is reused by the
    // others.
    static ClipLibrary lib = [] {
        ClipLibrary l;
        addGameSounds(l);
        return l;
    }();
    return lib;
}

// Folds the bit pattern of each sample in turn into one number, so order matters and even the
// smallest change in a value counts. memcpy reads the bits of the float without breaking the
// aliasing rules.
uint64_t hashOf(const AudioClip& c) {
    uint64_t h = 1469598103934665603ull;
    for (float s : c.samples()) {
        uint32_t bits;
        std::memcpy(&bits, &s, 4);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

// Loudest 50 ms window, in RMS: a clip whose body is quiet but has one click is still "silent".
float loudestWindowRms(const AudioClip& c) {
    // At 44100 Hz a window is 2205 samples for mono and 4410 for stereo. Windows advance by half
    // their size, so a burst lying across one boundary still falls mostly inside the next window.
    size_t w = size_t(c.sampleRate() / 20) * size_t(c.channels());
    const auto& s = c.samples();
    float best = 0;
    for (size_t start = 0; start < s.size(); start += w / 2) {
        double sum = 0;
        // The last window may be short; dividing by its own count keeps it from seeming quieter
        // than it is.
        size_t n = std::min(w, s.size() - start);
        for (size_t i = 0; i < n; ++i) sum += double(s[start + i]) * s[start + i];
        best = std::max(best, float(std::sqrt(sum / double(std::max<size_t>(n, 1)))));
    }
    return best;
}

// Bounds in seconds, both inclusive.
struct Expect {
    float minLength, maxLength;
};

// The lengths promised in ClipLibrary.h, with room for the trimmed tails.
const std::map<std::string, Expect> kLengths = {
    {"pistol_shot", {0.4f, 0.6f}},      {"rifle_shot", {0.5f, 0.8f}},
    {"shotgun_shot", {0.7f, 1.05f}},    {"sniper_shot", {1.2f, 1.65f}},
    {"machinegun_shot", {0.2f, 0.35f}}, {"soldier_shot", {0.45f, 0.7f}},
    {"empty_click", {0.05f, 0.15f}},    {"reload", {1.1f, 1.35f}},
    {"step_dirt", {0.15f, 0.4f}},       {"step_wood", {0.15f, 0.4f}},
    {"step_metal", {0.25f, 0.45f}},     {"step_concrete", {0.15f, 0.4f}},
    {"step_grass", {0.15f, 0.4f}},      {"land", {0.3f, 0.5f}},
    {"zombie_growl_1", {1.1f, 1.7f}},   {"zombie_growl_2", {0.9f, 1.5f}},
    {"zombie_growl_3", {1.3f, 1.9f}},   {"zombie_attack", {0.6f, 1.2f}},
    {"zombie_death", {1.4f, 2.1f}},     {"player_hurt", {0.3f, 0.7f}},
    {"player_death", {1.2f, 1.9f}},     {"hit_flesh", {0.15f, 0.35f}},
    {"hit_metal", {0.4f, 0.65f}},       {"hit_wood", {0.15f, 0.35f}},
    {"explosion", {2.f, 2.7f}},         {"gate_open", {1.3f, 1.7f}},
    {"pickup", {0.35f, 0.55f}},         {"button_tap", {0.05f, 0.1f}},
    {"music_loop", {20.f, 30.f}},
};

class GameSound : public ::testing::TestWithParam<std::string> {};

TEST_P(GameSound, HasItsLengthAndIsAudibleButNotClipped) {
    const std::string& name = GetParam();
    AudioClipPtr c = library().clip(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), name);
    EXPECT_EQ(c->sampleRate(), 44100);
    EXPECT_EQ(c->channels(), name == "music_loop" ? 2 : 1);

    // Checked before the lookup, because at() would throw for a missing name and hide which sound
    // lacks an entry.
    ASSERT_TRUE(kLengths.count(name)) << "no expected length for " << name;
    const Expect& e = kLengths.at(name);
    EXPECT_GE(c->length(), e.minLength);
    EXPECT_LE(c->length(), e.maxLength);

    int atFullScale = 0;
    for (float s : c->samples()) {
        ASSERT_TRUE(std::isfinite(s));
        if (std::fabs(s) >= 0.999f) ++atFullScale;
    }
    EXPECT_EQ(atFullScale, 0) << "clipped";
    EXPECT_LE(c->peak(), 0.98f);
    EXPECT_GE(c->peak(), 0.3f) << "normalised far too low";
    // The peak alone would accept a single click in silence, so sustained loudness is tested as
    // well.
    EXPECT_GT(loudestWindowRms(*c), 0.03f) << "effectively silent";
    // Effects fade out to nothing (the music instead joins its own start, tested below).
    if (name != "music_loop") {
        EXPECT_LT(std::fabs(c->samples().back()), 0.01f) << "ends on a click";
    }
}

TEST_P(GameSound, IsTheSameEveryRun) {
    // A second library has to synthesise the clip anew. Asking the shared one twice would return
    // its cached clip and prove nothing.
    ClipLibrary fresh;
    addGameSounds(fresh);
    AudioClipPtr a = library().clip(GetParam()), b = fresh.clip(GetParam());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples().size(), b->samples().size());
    EXPECT_EQ(hashOf(*a), hashOf(*b));
}

// The clip name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(All, GameSound, ::testing::ValuesIn(gameSoundNames()),
                         [](const auto& info) { return info.param; });

TEST(GameSounds, LibraryRegistersExactlyTheDocumentedNames) {
    ClipLibrary lib;
    addGameSounds(lib);
    std::vector<std::string> expected = gameSoundNames();
    // names() is expected in sorted order, whatever order gameSoundNames uses.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lib.names(), expected);
    // Equal sizes, together with the lookup in the length test, mean that kLengths holds no entry
    // for a sound that is gone.
    EXPECT_EQ(expected.size(), kLengths.size());
}

// A set refuses a value it already holds, so the first clip that repeats an earlier one fails
// under its own name.
TEST(GameSounds, EverySoundIsDifferent) {
    std::set<uint64_t> seen;
    for (const auto& name : gameSoundNames())
        EXPECT_TRUE(seen.insert(hashOf(*library().clip(name))).second) << name;
}

TEST(GameSounds, MusicLoopJoinsWithoutAClick) {
    AudioClipPtr m = library().clip("music_loop");
    ASSERT_TRUE(m);
    const auto& s = m->samples();
    size_t frames = m->frames();
    // The largest step between neighbouring samples inside the loop bounds what
    // the seam (last frame -> first frame) may jump by.
    float maxStep[2] = {0, 0};
    double diff = 0;
    // Samples are interleaved, left at i * 2 and right at i * 2 + 1. Starting at 1 gives each
    // frame a predecessor; the step from the last frame back to the first is left out and measured
    // separately as the seam.
    for (size_t i = 1; i < frames; ++i)
        for (int c = 0; c < 2; ++c) {
            float d = std::fabs(s[i * 2 + c] - s[(i - 1) * 2 + c]);
            maxStep[c] = std::max(maxStep[c], d);
            diff += std::fabs(s[i * 2] - s[i * 2 + 1]);
        }
    for (int c = 0; c < 2; ++c) {
        float seam = std::fabs(s[size_t(c)] - s[(frames - 1) * 2 + size_t(c)]);
        // The seam may be at most half the largest step already present in that channel, so it
        // cannot stand out as a click.
        EXPECT_LE(seam, maxStep[c] * 0.5f) << "channel " << c;
    }
    EXPECT_GT(diff / double(frames), 1e-3) << "left and right are the same: no stereo width";
    // Whole bars at 80 bpm: the loop must be exactly eight of them.
    EXPECT_EQ(frames, size_t(44100 * 24));
}

TEST(ClipLibrary, SynthesisesOnFirstAskOnlyAndReplacesByName) {
    ClipLibrary lib;
    int calls = 0;
    // The counter shows when synthesis happens: has() must not trigger it, the first clip() does,
    // and the second returns the very same clip.
    lib.addGenerator("blip", [&] {
        ++calls;
        return makeClip("blip", 22050, 1, std::vector<float>(100, 0.5f));
    });
    EXPECT_TRUE(lib.has("blip"));
    EXPECT_EQ(calls, 0);
    AudioClipPtr a = lib.clip("blip");
    AudioClipPtr b = lib.clip("blip");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(lib.clip("missing"), nullptr);

    // A finished clip takes the place of the generator and its cached result under the same name,
    // so 10 frames come back instead of 100.
    lib.add(makeClip("blip", 22050, 1, std::vector<float>(10, 0.1f)));
    ASSERT_TRUE(lib.clip("blip"));
    EXPECT_EQ(lib.clip("blip")->frames(), 10u);
    lib.add(nullptr);  // ignored
    // Still one name: the replacement did not add a second entry, and neither the lookup of an
    // unknown name nor the null clip left one behind.
    EXPECT_EQ(lib.names().size(), 1u);
}

}  // namespace
}  // namespace engine
