#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "backends/mixer/MixerAudio.h"
#include "engine/World.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "game/core/GameSounds.h"

// The clips these cases play by name are the game's.
static const bool kGameSounds = (registerGameSounds(), true);

namespace engine {
namespace {

constexpr float kFrame = 1.f / 60.f;

// The mixer runs on the sound card's clock, so these tests step the world in
// real time: each frame sleeps its length.
void runRealTime(World& w, float seconds) {
    for (int i = 0, n = int(seconds / kFrame); i < n; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(int(kFrame * 1e6f)));
        w.step(kFrame);
    }
}

bool noErrors(const World& w) {
    for (const auto& l : const_cast<World&>(w).log().lines())
        if (l.level == LogLevel::Error) return false;
    return true;
}

AudioSource& speaker(World& w, const std::string& name, const std::string& clip) {
    GameObject& g = w.createObject(name);
    auto& s = g.addComponent<AudioSource>();
    s.clip = audio(w)->clips().clip(clip);
    return s;
}

TEST(MixerAudio, OpensOnTheDummyDriverAndPlaysEveryKindOfSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World w;
    w.setService(ServiceId::Audio, backends::makeMixerAudio());
    AudioService* a = audio(w);
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->hasOutput()) << (w.log().lines().empty() ? "" : w.log().lines().back().text);
    EXPECT_TRUE(w.log().contains("audio: SDL_mixer 44100 Hz stereo, 32 channels, driver dummy"));

    GameObject& cam = w.createObject("FPCamera");
    cam.addComponent<AudioListener>();

    AudioSource& tap = speaker(w, "Tap", "button_tap");
    tap.play();
    EXPECT_TRUE(tap.isPlaying());
    // The device, not the frame clock, says when a sound has ended.
    for (int i = 0; i < 120 && tap.isPlaying(); ++i) runRealTime(w, kFrame);
    EXPECT_FALSE(tap.isPlaying());

    AudioSource& music = speaker(w, "Music", "music_loop");
    music.loop = true;
    music.volume = 0.6f;
    music.play();
    AudioSource& zombie = speaker(w, "Zombie", "zombie_growl_2");
    zombie.spatialBlend = 1.f;
    zombie.transform().setPosition({4, 0, 3});
    zombie.loop = true;
    zombie.play();
    zombie.playOneShot(a->clips().clip("zombie_attack"), 0.8f);
    AudioSource& gun = speaker(w, "Gun", "rifle_shot");
    gun.pitch = 1.25f;  // resampled on the way to the device
    gun.play();
    a->playClipAtPoint(a->clips().clip("explosion"), {-6, 0, 2});
    runRealTime(w, 0.1f);

    music.pause();
    zombie.setTime(0.4);  // a loop entered part-way
    runRealTime(w, 0.05f);
    EXPECT_TRUE(zombie.isPlaying());
    music.unPause();
    music.volume = 0.3f;
    zombie.transform().setPosition({-20, 0, 0});
    a->setPaused(true);
    runRealTime(w, 0.05f);
    a->setPaused(false);
    runRealTime(w, 0.05f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(zombie.isPlaying());
    EXPECT_GE(a->activeVoiceCount(), 2);
    EXPECT_EQ(a->playCount("explosion"), 1);

    music.stop();
    zombie.stop();
    EXPECT_FALSE(music.isPlaying());
    EXPECT_TRUE(noErrors(w));
}

TEST(MixerAudio, WithoutADeviceItLogsAnErrorAndPlaysSilently) {
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    World w;
    w.setService(ServiceId::Audio, backends::makeMixerAudio());
    AudioService* a = audio(w);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->hasOutput());
    ASSERT_FALSE(w.log().lines().empty());
    EXPECT_EQ(w.log().lines().back().level, LogLevel::Error);
    EXPECT_NE(w.log().lines().back().text.find("continuing without sound"), std::string::npos);

    // Same play state as the headless audio: frame-timed, counted.
    AudioSource& s = speaker(w, "Gun", "pistol_shot");
    s.play();
    EXPECT_TRUE(s.isPlaying());
    for (int i = 0; i < 60; ++i) w.step(kFrame);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(a->playCount("pistol_shot"), 1);
}

TEST(MixerAudio, TheDiskDriverCapturesAPannedShot) {
    auto file = (std::filesystem::temp_directory_path() / "brim_mixer_capture.raw").string();
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);  // ~10x real time: the capture needs no long wait
    {
        World w;
        w.setService(ServiceId::Audio, backends::makeMixerAudio());
        ASSERT_TRUE(audio(w)->hasOutput());
        GameObject& cam = w.createObject("FPCamera");
        cam.addComponent<AudioListener>();
        AudioSource& gun = speaker(w, "Gun", "pistol_shot");
        gun.spatialBlend = 1.f;
        gun.transform().setPosition({0.5f, 0, 0});  // close, to the right
        gun.play();
        w.step(kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        w.step(kFrame);
    }  // closing the device flushes the file
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::remove(file.c_str());
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    ASSERT_GT(pcm.size(), size_t(44100)) << "less than half a second captured";

    // Interleaved left/right at 44.1 kHz.
    double sumL = 0, sumR = 0;
    int peakL = 0, peakR = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        sumL += double(pcm[i]) * pcm[i];
        sumR += double(pcm[i + 1]) * pcm[i + 1];
        peakL = std::max(peakL, std::abs(int(pcm[i])));
        peakR = std::max(peakR, std::abs(int(pcm[i + 1])));
    }
    // The shot at full volume reaches near full scale on the near ear...
    EXPECT_GT(peakR, 20000);
    EXPECT_LT(peakR, 32767) << "clipped";
    // ...and the far ear hears it about five times quieter (80% pan).
    EXPECT_GT(sumR, sumL * 10.0);
    EXPECT_GT(sumL, 0.0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// What the disk driver wrote for one clip played in 2D at full volume: the
// device's 16-bit stereo, from the clip's first sound on.
std::vector<int16_t> captureOf(const AudioClipPtr& clip) {
    auto file = (std::filesystem::temp_directory_path() / "brim_mixer_exact.raw").string();
    std::remove(file.c_str());
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    {
        World w;
        w.setService(ServiceId::Audio, backends::makeMixerAudio());
        if (!audio(w)->hasOutput()) return {};
        GameObject& g = w.createObject("Speaker");
        auto& s = g.addComponent<AudioSource>();
        s.clip = clip;
        s.play();
        w.step(kFrame);
        for (int i = 0; i < 100 && s.isPlaying(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            w.step(kFrame);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        w.step(kFrame);
    }
    unsetenv("SDL_DISKAUDIODELAY");
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    std::remove(file.c_str());
    std::vector<int16_t> pcm(bytes.size() / 2);
    std::memcpy(pcm.data(), bytes.data(), pcm.size() * 2);
    size_t first = 0;
    while (first < pcm.size() && pcm[first] == 0) ++first;
    first -= first % 2;
    return std::vector<int16_t>(pcm.begin() + std::ptrdiff_t(first), pcm.end());
}

// Music is kept in the device's own format and played from the clip's samples
// without a converted copy: the device must hear exactly what a float clip of
// the same sound gave, sample for sample.
TEST(MixerAudio, SixteenBitClipsPlayExactlyTheSamplesAFloatClipGives) {
    const size_t frames = 4410;
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        pcm[2 * i] = AudioClip::to16(0.7f * std::sin(float(i) * 0.031f) + 0.05f);
        pcm[2 * i + 1] = AudioClip::to16(-0.4f * std::sin(float(i) * 0.057f) - 0.1f);
    }
    std::vector<float> asFloat(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) asFloat[i] = float(pcm[i]) / 32767.f;
    struct Case {
        const char* what;
        AudioClipPtr clip;
    } cases[] = {
        {"16-bit, played in place", makeDeferredClip16("music16", 44100, 2, frames, [&] { return pcm; })},
        {"float, converted", makeClip("musicf", 44100, 2, asFloat)},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> heard = captureOf(c.clip);
        ASSERT_GE(heard.size(), pcm.size()) << c.what;
        for (size_t i = 0; i < pcm.size(); ++i) ASSERT_EQ(heard[i], pcm[i]) << c.what << ", sample " << i;
        for (size_t i = pcm.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << c.what << ": it ends";
    }
}

}  // namespace
}  // namespace engine
