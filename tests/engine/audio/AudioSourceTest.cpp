/*
 * Checks playback state, voice gains, panning, channel sharing and scene loading without a sound
 * card. Most cases use the AudioWorld fixture, which gives a World an AudioService on a
 * NullAudioDevice, so clips advance only as the world is stepped. A case sets up sources, plays
 * them, calls run() to pass time, then reads the sources, the service's voices or its play record.
 * Changes to volume, position or listener are followed by a step before the voices are read, since
 * that is when they reach the gains. The spatialize() case needs no world, and the last case loads
 * scenes into a world that has no audio service.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/World.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"
#include "game/core/GameSounds.h"

// The clips these cases play by name are the game's.
static const bool kGameSounds = (registerGameSounds(), true);

namespace engine {
namespace {

// Steps are a fixed 1/60 s, so expected times can be counted in frames: half a second is 30 of
// them.
constexpr float kFrame = 1.f / 60.f;

// A constant level is enough, because the cases look at voice gain and play time and not at the
// sound itself. The clip's length is what matters: 0.5 s makes 22050 samples.
AudioClipPtr tone(const std::string& name, float seconds) {
    return makeClip(name, 44100, 1, std::vector<float>(size_t(seconds * 44100), 0.25f));
}

class AudioWorld : public ::testing::Test {
  protected:
    // The world owns the service and the service owns the device; the service member is a plain
    // pointer into the world and is valid only as long as it. The channel count is a parameter so
    // that a derived fixture can make channels scarce.
    explicit AudioWorld(int channels = 32) {
        world.setService(ServiceId::Audio,
                         std::make_unique<AudioService>(std::make_unique<NullAudioDevice>(channels)));
        service = audio(world);
    }

    // The clip is set after the component is added, so adding it starts nothing even though
    // playOnAwake is on by default. Play counts therefore begin at 0 in each case.
    AudioSource& source(const std::string& name, AudioClipPtr clip = nullptr, Vec3 at = Vec3(0)) {
        GameObject& g = world.createObject(name);
        g.transform().setPosition(at);
        auto& s = g.addComponent<AudioSource>();
        s.clip = std::move(clip);
        return s;
    }
    void run(float seconds) {
        // Rounds to whole frames, because the float quotient can land just under an integer and
        // truncation would then lose a step.
        for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) world.step(kFrame);
    }
    // Returns copies taken at the time of the call, so it has to be called again after a step to
    // see new gains or pans.
    std::vector<VoiceInfo> voicesOf(const AudioSource& s) const {
        std::vector<VoiceInfo> out;
        for (const auto& v : service->voices())
            if (v.source == &s) out.push_back(v);
        return out;
    }

    World world;
    AudioService* service = nullptr;
};

TEST_F(AudioWorld, APlayedClipRunsToItsEndAndIsRecorded) {
    AudioSource& s = source("Speaker", tone("tone", 0.5f));
    s.play();
    EXPECT_TRUE(s.isPlaying());
    run(10 * kFrame);
    EXPECT_NEAR(s.time(), 10 * kFrame, 1e-4);
    // 22 more frames after the first 10 make 32, two past the clip's 30, which leaves room for
    // rounding at the end.
    run(0.5f - 10 * kFrame + 2 * kFrame);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(service->activeVoiceCount(), 0);
    EXPECT_EQ(s.playCount(), 1);
    EXPECT_EQ(s.lastPlayedClip(), "tone");
    EXPECT_EQ(service->playCount("tone"), 1);
    // The play record outlives the voice: the sound has ended, but its entry is still there.
    ASSERT_EQ(service->recentPlays().size(), 1u);
    EXPECT_EQ(service->recentPlays().back().object, "Speaker");
    EXPECT_FALSE(service->recentPlays().back().oneShot);
}

TEST_F(AudioWorld, PauseHoldsThePlaceAndPlayOrUnPauseResumes) {
    AudioSource& s = source("Music", tone("song", 2.f));
    s.play();
    run(0.5f);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    double held = s.time();
    run(1.f);
    // Exact equality is meant here: a paused clip must not creep at all over 60 steps.
    EXPECT_DOUBLE_EQ(s.time(), held);

    s.play();  // resumes, as a fade-in after a fade-out expects
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.time(), held);
    run(0.25f);
    EXPECT_NEAR(s.time(), held + 0.25, 1e-3);

    // Pausing and resuming between two steps costs no time, so the clip has moved 0.25 s twice
    // since it was held.
    s.pause();
    s.unPause();
    run(0.25f);
    EXPECT_NEAR(s.time(), held + 0.5, 1e-3);
    EXPECT_EQ(s.playCount(), 1) << "resuming is not a new play";
}

TEST_F(AudioWorld, PlayWhilePlayingRestartsAndStopSilencesEverything) {
    AudioSource& s = source("Gun", tone("shot", 1.f));
    s.play();
    run(0.4f);
    s.play();
    // A second play() on a clip that is running starts it over and counts again, unlike play() on
    // a paused one, which resumes.
    EXPECT_NEAR(s.time(), 0.0, 1e-9);
    EXPECT_EQ(s.playCount(), 2);

    s.playOneShot(tone("click", 1.f));
    EXPECT_EQ(voicesOf(s).size(), 2u);
    // stop() ends the source's one-shots along with its clip and puts the time back to 0.
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(voicesOf(s).empty());
    EXPECT_EQ(s.time(), 0.0);
}

TEST_F(AudioWorld, OneShotsOverlapAtTheirOwnVolume) {
    AudioSource& s = source("Zombie");
    s.volume = 0.5f;
    s.playOneShot(tone("growl", 1.f));
    s.playOneShot(tone("growl", 1.f), 0.5f);
    s.playOneShot(tone("step", 0.1f), 2.f);  // scales above 1 are held at full volume
    auto v = voicesOf(s);
    ASSERT_EQ(v.size(), 3u);
    // The gain is the source's volume times the scale: 0.5 x 1, 0.5 x 0.5 and 0.5 x 2. The last
    // gives 1, so the scale is not cut to 1 before the multiplication. The voices are expected in
    // the order they were started.
    EXPECT_FLOAT_EQ(v[0].gain, 0.5f);
    EXPECT_FLOAT_EQ(v[1].gain, 0.25f);
    EXPECT_FLOAT_EQ(v[2].gain, 1.f);
    EXPECT_TRUE(v[0].oneShot);
    EXPECT_FALSE(s.isPlaying()) << "one-shots are not the source's clip";
    EXPECT_EQ(s.playCount(), 3);
    EXPECT_EQ(service->playCount("growl"), 2);

    run(0.2f);
    EXPECT_EQ(voicesOf(s).size(), 2u) << "the short one ended on its own";
}

TEST_F(AudioWorld, VolumeMuteAndMasterApplyWhilePlaying) {
    AudioSource& s = source("Radio", tone("song", 5.f));
    s.play();
    run(kFrame);
    EXPECT_FLOAT_EQ(voicesOf(s)[0].gain, 1.f);
    s.volume = 0.3f;
    run(kFrame);
    EXPECT_FLOAT_EQ(voicesOf(s)[0].gain, 0.3f);
    service->setMasterVolume(0.5f);
    run(kFrame);
    // Source and master volume multiply: 0.3 x 0.5 = 0.15.
    EXPECT_FLOAT_EQ(voicesOf(s)[0].gain, 0.15f);
    s.mute = true;
    run(kFrame);
    EXPECT_FLOAT_EQ(voicesOf(s)[0].gain, 0.f);
    EXPECT_TRUE(s.isPlaying()) << "muted sources keep playing";
    s.volume = 7.f;  // out of range values are held to 0..1
    s.mute = false;
    service->setMasterVolume(1.f);
    run(kFrame);
    EXPECT_FLOAT_EQ(voicesOf(s)[0].gain, 1.f);
}

TEST_F(AudioWorld, LoopsWrapUntilLoopIsTurnedOff) {
    AudioSource& s = source("Loop", tone("loop", 0.3f));
    s.loop = true;
    s.play();
    run(1.f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_LT(s.time(), 0.3);
    // 60 frames are 1 s, which is three full passes of 0.3 s and 0.1 s into the fourth.
    EXPECT_NEAR(std::fmod(1.0, 0.3), s.time(), 2e-3);
    s.loop = false;
    // With loop off, the current pass finishes and no other begins. About 0.2 s of it is left, so
    // 20 frames are more than enough.
    run(0.3f + 2 * kFrame);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 1);
}

TEST_F(AudioWorld, PitchChangesHowFastTheClipRuns) {
    AudioSource& s = source("Fast", tone("tone", 0.5f));
    s.pitch = 2.f;
    s.play();
    // At double pitch the 0.5 s clip lasts 0.25 s: after 0.2 s it stands at 0.4, and 0.1 s later
    // it is over.
    run(0.2f);
    EXPECT_NEAR(s.time(), 0.4, 1e-3);
    run(0.1f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioWorld, SettingTheTimeSeeksWithoutCountingAPlay) {
    AudioSource& s = source("Seek", tone("tone", 1.f));
    s.setTime(0.25);  // while stopped: the next play starts there
    s.play();
    EXPECT_NEAR(s.time(), 0.25, 1e-9);
    s.setTime(0.75);
    EXPECT_NEAR(s.time(), 0.75, 1e-9);
    EXPECT_TRUE(s.isPlaying());
    s.setTime(9.0);  // past the end is held at the end
    // Only the upper bound is checked, so the clamp may land on the end or just short of it.
    EXPECT_LE(s.time(), 1.0);
    EXPECT_EQ(service->playCount("tone"), 1);
    EXPECT_EQ(s.playCount(), 1);
}

TEST_F(AudioWorld, PlayOnAwakeAndDisablingAndDestroyingTheSource) {
    AudioSource& s = source("Ambience", tone("wind", 3.f));
    s.loop = true;  // playOnAwake is on by default: it plays whenever the source is enabled
    // Switching the source off and on makes playOnAwake act now that the clip is set.
    s.setEnabled(false);
    s.setEnabled(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.playCount(), 1);

    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(service->activeVoiceCount(), 0);
    s.play();  // refused on an inactive object, with a reason in the log
    EXPECT_EQ(service->activeVoiceCount(), 0);
    EXPECT_EQ(world.log().count("audio: play() on the disabled audio source of \"Ambience\""), 1);

    s.gameObject().setActive(true);
    // One play from each enabling. The refused play() in between was not counted.
    EXPECT_EQ(s.playCount(), 2);
    s.playOneShot(tone("bird", 2.f));
    world.destroy(s.gameObject());
    // Both the looping clip and the one-shot must go with the object, although each would still
    // have time to run.
    run(kFrame);
    EXPECT_EQ(service->activeVoiceCount(), 0);
}

TEST_F(AudioWorld, ClipAtPointOutlivesTheObjectThatAskedForIt) {
    AudioSource& s = source("Barrel");
    service->playClipAtPoint(tone("boom", 1.f), s.transform().position());
    world.destroy(s.gameObject());
    run(0.5f);
    ASSERT_EQ(service->activeVoiceCount(), 1);
    // The voice belongs to no source, which is why destroying the barrel does not stop it and why
    // the record has an empty object name.
    EXPECT_EQ(service->voices()[0].source, nullptr);
    EXPECT_EQ(service->recentPlays().back().object, "");
    run(0.6f);
    EXPECT_EQ(service->activeVoiceCount(), 0);
}

TEST_F(AudioWorld, PauseOfTheWholeServiceHoldsEverySoundAndKeepsOwnPauses) {
    AudioSource& a = source("A", tone("a", 2.f));
    AudioSource& b = source("B", tone("b", 2.f));
    a.play();
    b.play();
    run(0.5f);
    b.pause();
    service->setPaused(true);
    run(0.5f);
    EXPECT_NEAR(a.time(), 0.5, 1e-3);
    // A pause of the whole service leaves isPlaying() true, whereas the source's own pause() makes
    // it false.
    EXPECT_TRUE(a.isPlaying());
    AudioSource& c = source("C", tone("c", 2.f));
    c.play();  // started during the pause: waits too
    run(0.25f);
    EXPECT_NEAR(c.time(), 0.0, 1e-9);
    service->setPaused(false);
    run(0.5f);
    EXPECT_NEAR(a.time(), 1.0, 1e-3);
    EXPECT_NEAR(b.time(), 0.5, 1e-3) << "its own pause outlasts the service's";
    EXPECT_NEAR(c.time(), 0.5, 1e-3);
}

TEST_F(AudioWorld, PlayRecordKeepsTheNewestAndCountsAll) {
    service->setPlayLogCapacity(3);
    AudioSource& s = source("UI");
    for (const char* n : {"a", "b", "c", "d", "e"}) s.playOneShot(tone(n, 0.1f));
    ASSERT_EQ(service->recentPlays().size(), 3u);
    // Five plays with room for three drop the oldest two, a and b. The totals are kept apart from
    // the list, so the dropped a still counts as played once.
    EXPECT_EQ(service->recentPlays().front().clip, "c");
    EXPECT_EQ(service->recentPlays().back().clip, "e");
    EXPECT_EQ(service->totalPlays(), 5);
    EXPECT_EQ(service->playCount("a"), 1);
    // Clearing resets the counts as well as the list.
    service->clearPlayLog();
    EXPECT_EQ(service->totalPlays(), 0);
    EXPECT_EQ(service->playCount("a"), 0);
    EXPECT_TRUE(service->recentPlays().empty());
}

TEST_F(AudioWorld, MissingClipsPlayNothing) {
    AudioSource& s = source("Empty");
    s.play();
    s.playOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying());
    // A request without a clip is not counted, either on the source or in the service.
    EXPECT_EQ(s.playCount(), 0);
    EXPECT_EQ(service->totalPlays(), 0);
    EXPECT_TRUE(world.log().contains("audio: playOneShot() without a clip on \"Empty\""));
}

// ---- space ----

TEST(Spatialize, DistanceAndSide) {
    struct Case {
        const char* what;
        SpatialParams p;
        Vec3 at;
        bool listener;
        float gain, pan;
    };
    // The values are, in order, the 3D blend, the minimum and maximum distance, the rolloff and
    // the stereo pan.
    SpatialParams flat{0.f, 1.f, 50.f, AudioRolloff::Logarithmic, -0.5f};
    SpatialParams log3d{1.f, 2.f, 50.f, AudioRolloff::Logarithmic, 0.f};
    SpatialParams lin3d{1.f, 10.f, 30.f, AudioRolloff::Linear, 0.f};
    SpatialParams half{0.5f, 1.f, 20.f, AudioRolloff::Logarithmic, 0.f};
    // Logarithmic rolloff gives minimum / distance: 2 / 4 = 0.5 and 2 / 8 = 0.25, with 1 inside
    // the minimum and 0 past the maximum. Linear gives (30 - 20) / (30 - 10) = 0.5. A blend of 0.5
    // mixes the two worlds: half of full 2D gain plus half of a 3D gain of 0. A sound fully to one
    // side pans to 0.8 and not to 1, so the far ear still hears it.
    const Case cases[] = {
        {"2D ignores distance, keeps its pan", flat, {100, 0, 0}, true, 1.f, -0.5f},
        {"inside min distance", log3d, {0, 0, 1.5f}, true, 1.f, 0.f},
        {"twice min distance", log3d, {0, 0, 4}, true, 0.5f, 0.f},
        {"four times min distance", log3d, {0, 0, 8}, true, 0.25f, 0.f},
        {"beyond max distance", log3d, {0, 0, 51}, true, 0.f, 0.f},
        {"linear halfway", lin3d, {0, 0, 20}, true, 0.5f, 0.f},
        {"to the right", log3d, {2, 0, 0}, true, 1.f, 0.8f},
        {"to the left", log3d, {-2, 0, 0}, true, 1.f, -0.8f},
        {"half 3D far away keeps the 2D half", half, {0, 0, 500}, true, 0.5f, 0.f},
        {"no listener: heard as 2D", log3d, {0, 0, 40}, false, 1.f, 0.f},
    };
    for (const Case& c : cases) {
        // Starting values outside the valid ranges make a result that was never written fail the
        // checks.
        float g = -1, p = -9;
        spatialize(c.p, c.at, c.listener, Vec3(0), kRight, g, p);
        EXPECT_NEAR(g, c.gain, 1e-4f) << c.what;
        EXPECT_NEAR(p, c.pan, 1e-4f) << c.what;
    }
    // Falls steadily with distance.
    float prev = 2.f;
    for (float d = 1.f; d < 60.f; d += 0.5f) {
        float g, p;
        spatialize(log3d, {0, 0, d}, true, Vec3(0), kRight, g, p);
        EXPECT_LE(g, prev);
        prev = g;
    }
}

TEST_F(AudioWorld, TheListenerDrivesAttenuationAndPanning) {
    GameObject& cam = world.createObject("FPCamera");
    cam.addComponent<AudioListener>();
    AudioSource& s = source("Zombie", tone("growl", 5.f), Vec3(5, 0, 0));
    s.spatialBlend = 1.f;
    s.minDistance = 1.f;
    s.maxDistance = 40.f;
    s.loop = true;
    s.play();
    run(kFrame);
    EXPECT_EQ(service->listener(), cam.getComponent<AudioListener>());
    // 5 m with a minimum distance of 1 gives 1 / 5 = 0.2 on the logarithmic curve.
    EXPECT_NEAR(voicesOf(s)[0].gain, 0.2f, 1e-4f);
    EXPECT_GT(voicesOf(s)[0].pan, 0.5f);

    cam.transform().setEulerAngles({0, 180, 0});  // turn round: the zombie is now on the left
    run(kFrame);
    EXPECT_LT(voicesOf(s)[0].pan, -0.5f);

    // 45 m is past the 40 m maximum, so the gain is exactly 0. That makes the jump to 1 below the
    // listener's doing, since the source does not move again.
    s.transform().setPosition({0, 0, 45});
    run(kFrame);
    EXPECT_EQ(voicesOf(s)[0].gain, 0.f);

    cam.setActive(false);  // no listener: heard as 2D
    run(kFrame);
    EXPECT_EQ(service->listener(), nullptr);
    EXPECT_EQ(voicesOf(s)[0].gain, 1.f);
}

// ---- channels ----

class TwoChannelWorld : public AudioWorld {
  protected:
    // With two channels, a third sound has to replace another or be turned away.
    TwoChannelWorld() : AudioWorld(2) {}
};

TEST_F(TwoChannelWorld, WhenChannelsRunOutTheQuietestOneShotGivesWayButLoopsNever) {
    AudioSource& music = source("Music", tone("music", 10.f));
    music.loop = true;
    music.play();
    AudioSource& a = source("A");
    a.volume = 0.1f;
    a.playOneShot(tone("quiet", 5.f));
    AudioSource& b = source("B");
    // Both channels are taken, by the loop and by a one-shot at gain 0.1. The new sound at gain 1
    // takes the quieter one-shot's channel.
    b.playOneShot(tone("loud", 5.f));
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(voicesOf(a).empty()) << "the quiet one-shot was replaced";
    EXPECT_EQ(voicesOf(b).size(), 1u);

    a.playOneShot(tone("quieter", 5.f));  // quieter than anything playing: not played
    EXPECT_TRUE(voicesOf(a).empty());
    EXPECT_EQ(world.log().count("audio: every channel is busy; a sound was not played"), 1);

    AudioSource& c = source("C", tone("loop2", 10.f));
    c.loop = true;
    // The loop and the one-shot it displaces both have gain 1, so a loop does not need to be
    // louder to win the channel.
    c.play();  // takes the one-shot's channel; from now on only loops hold channels
    EXPECT_TRUE(c.isPlaying());
    b.playOneShot(tone("loud", 5.f));
    EXPECT_EQ(voicesOf(b).size(), 0u);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_TRUE(c.isPlaying());
    EXPECT_EQ(world.log().count("audio: every channel is busy; a sound was not played"), 1) << "warned once";
}

// ---- scene files ----

TEST_F(AudioWorld, SceneFilesNameClipsAndSetEveryField) {
    // The component types must be registered before the scene is loaded, so that their names in
    // the text can be resolved.
    registerAudioComponents(world.registry());
    ASSERT_TRUE(world.scenes().loadSceneFromText("Test", R"({"objects": [
        {"name": "FPCamera", "components": [{"component": "AudioListener"}]},
        {"name": "Zombie", "position": [3, 0, 4], "components": [{"component": "AudioSource",
            "clip": "zombie_growl_1", "volume": 0.5, "pitch": 1.0, "loop": true, "playOnAwake": true,
            "mute": false, "spatialBlend": 1.0, "minDistance": 1.0, "maxDistance": 30,
            "rolloffMode": "Linear", "panStereo": 0.0}]},
        {"name": "Silent", "components": [{"component": "AudioSource", "clip": null}]}
    ]})"))
        << (world.log().lines().empty() ? "" : world.log().lines().back().text);
    auto* z = world.find("Zombie")->getComponent<AudioSource>();
    ASSERT_TRUE(z && z->clip);
    EXPECT_EQ(z->clip->name(), "zombie_growl_1");
    EXPECT_EQ(z->rolloffMode, AudioRolloff::Linear);
    // No step has run yet: loading the scene is enough to start a source with playOnAwake.
    EXPECT_TRUE(z->isPlaying());
    // The step brings the listener and distance into the gain: 25 / 29 is about 0.862, and half of
    // that about 0.431.
    run(kFrame);
    // 5 m away on a linear 1..30 m rolloff, at half volume.
    EXPECT_NEAR(voicesOf(*z)[0].gain, 0.5f * (1.f - 4.f / 29.f), 1e-4f);
    EXPECT_EQ(world.find("Silent")->getComponent<AudioSource>()->clip, nullptr);
}

// Game records list clips (footstep sounds per surface); lists resolve like single clips.
struct StepSounds : Component {
    std::vector<AudioClipPtr> clips;
    // Pairs the key used in scene text with the member it fills; the loader passes in the visitor
    // f.
    template <class F>
    static void fields(F& f) {
        f("clips", &StepSounds::clips);
    }
};

TEST_F(AudioWorld, ClipListsInSceneFilesResolveEveryName) {
    world.registry().add<StepSounds>("StepSounds");
    ASSERT_TRUE(world.scenes().loadSceneFromText("Steps", R"({"objects": [
        {"name": "Player", "components": [{"component": "StepSounds", "clips": ["step_dirt", "step_grass"]}]}]})"));
    auto* steps = world.find("Player")->getComponent<StepSounds>();
    ASSERT_EQ(steps->clips.size(), 2u);
    ASSERT_TRUE(steps->clips[0] && steps->clips[1]);
    EXPECT_EQ(steps->clips[1]->name(), "step_grass");
    // Compares pointers, not contents: the scene and the clip library must hand out the same clip
    // object.
    EXPECT_EQ(steps->clips[0], service->clips().clip("step_dirt")) << "shared, not synthesised again";
    // One unknown name is enough to refuse the scene, even though the other name in the list is
    // valid.
    EXPECT_FALSE(world.scenes().loadSceneFromText("Steps2", R"({"objects": [
        {"name": "Player", "components": [{"component": "StepSounds", "clips": ["step_dirt", "step_mud"]}]}]})"));
    EXPECT_TRUE(world.log().contains("unknown audio clip \"step_mud\""));
}

TEST_F(AudioWorld, AnUnknownClipNameRefusesTheScene) {
    registerAudioComponents(world.registry());
    EXPECT_FALSE(world.scenes().loadSceneFromText("Bad", R"({"objects": [
        {"name": "Gun", "components": [{"component": "AudioSource", "clip": "pistol_shoot"}]}]})"));
    EXPECT_TRUE(world.log().contains("unknown audio clip \"pistol_shoot\""));
    // A clip has to be a name or null; a number is refused as well.
    EXPECT_FALSE(world.scenes().loadSceneFromText("Bad2", R"({"objects": [
        {"name": "Gun", "components": [{"component": "AudioSource", "clip": 3}]}]})"));
}

TEST(AudioWithoutService, ScenesStillCheckClipNamesAndSourcesStayQuiet) {
    // No audio service is set in this world, so clip names must be resolved without one.
    World world;
    registerAudioComponents(world.registry());
    ASSERT_TRUE(world.scenes().loadSceneFromText("Ok", R"({"objects": [
        {"name": "Gun", "components": [{"component": "AudioSource", "clip": "rifle_shot"}]}]})"));
    auto* s = world.find("Gun")->getComponent<AudioSource>();
    s->playOneShot(makeClip("x", 44100, 1, std::vector<float>(100, 0.1f)));
    // The source still counts the request, though there is no service to give it a voice.
    EXPECT_EQ(s->playCount(), 1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FALSE(world.scenes().loadSceneFromText("Bad", R"({"objects": [
        {"name": "Gun", "components": [{"component": "AudioSource", "clip": "rifle_shoot"}]}]})"));
}

}  // namespace
}  // namespace engine
