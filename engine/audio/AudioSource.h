#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioService.h"
#include "engine/scene/Component.h"

namespace engine {

// Plays clips from its object's position: its own clip (play, pause, stop,
// loop) and any number of overlapping one-shots. Volume, pitch, mute and the
// spatial settings may change while it plays; the service applies them every
// frame. Disabling or destroying the source stops everything it plays.
class AudioSource : public Component {
  public:
    AudioClipPtr clip;
    float volume = 1.f;  // 0..1
    float pitch = 1.f;   // playback rate; read when a sound starts or the time is set
    bool loop = false;
    bool playOnAwake = true;  // play the clip whenever the source becomes enabled
    bool mute = false;
    float spatialBlend = 0.f;  // 0 = 2D, 1 = 3D with distance attenuation and panning
    float minDistance = 1.f;
    float maxDistance = 50.f;
    AudioRolloff rolloffMode = AudioRolloff::Logarithmic;
    float panStereo = 0.f;  // -1..1, for the 2D part

    template <class F>
    static void fields(F& f) {
        f("clip", &AudioSource::clip);
        f("volume", &AudioSource::volume);
        f("pitch", &AudioSource::pitch);
        f("loop", &AudioSource::loop);
        f("playOnAwake", &AudioSource::playOnAwake);
        f("mute", &AudioSource::mute);
        f("spatialBlend", &AudioSource::spatialBlend);
        f("minDistance", &AudioSource::minDistance);
        f("maxDistance", &AudioSource::maxDistance);
        f("rolloffMode", &AudioSource::rolloffMode);
        f("panStereo", &AudioSource::panStereo);
    }

    ~AudioSource() override;

    // Starts the clip from the beginning (or from a time set while stopped);
    // a paused clip resumes where it was instead.
    void play();
    void stop();   // the clip and every one-shot
    void pause();  // the clip and every one-shot hold their place
    void unPause();
    // The clip is sounding (false while paused or stopped).
    bool isPlaying() const;
    bool isPaused() const;
    // Plays clip once over whatever is playing, at volume x volumeScale.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.f);

    // Position in the clip, seconds. Setting it while playing seeks.
    double time() const;
    void setTime(double seconds);

    // Sounds this source has started (play() from stopped, and one-shots),
    // for tests and debugging; resumes are not counted.
    int playCount() const { return playCount_; }
    const std::string& lastPlayedClip() const { return lastPlayed_; }

    SpatialParams spatialParams() const;
    float effectiveVolume() const;  // volume with mute and clamping applied

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // For the service.
    void serviceGone() {
        service_ = nullptr;
        mainVoice_ = 0;
    }

  private:
    AudioService* ensureService();
    bool mainActive() const;
    void count(const AudioClipPtr& c);

    AudioService* service_ = nullptr;  // the service holding this source's voices
    VoiceId mainVoice_ = 0;
    AudioClipPtr mainClip_;  // the clip the main voice plays (clip may be reassigned)
    double pendingTime_ = 0;
    int playCount_ = 0;
    std::string lastPlayed_;
};

// Where the mix is heard from: put one on the player's camera. Its position
// and right-hand direction drive distance attenuation and panning.
class AudioListener : public Component {
  public:
    template <class F>
    static void fields(F&) {}

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
};

}  // namespace engine
