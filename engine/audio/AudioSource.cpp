/*
 * Turns the component's calls into voices of the AudioService and remembers the id of one of them,
 * the main voice, for its own clip. One-shots are started without keeping their ids and are
 * reached through the source pointer stored in each voice. The service drops finished voices
 * without telling the source, so the main id can be stale and is checked through mainActive()
 * before use. The service in turn reads volume, pitch and spatial settings back from the component
 * while its voices live.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

AudioSource::~AudioSource() {
    if (service_) service_->releaseSource(*this);
}

AudioService* AudioSource::ensureService() {
    // Looked up on first use and then cached. While no service is installed this stays null and
    // the next call tries again.
    if (!service_) service_ = audio(world());
    return service_;
}

bool AudioSource::mainActive() const {
    return service_ && service_->voiceActive(mainVoice_);
}

// Counts the request, so the number rises even when there is no service or no free channel.
void AudioSource::count(const AudioClipPtr& c) {
    ++playCount_;
    lastPlayed_ = c->name();
}

SpatialParams AudioSource::spatialParams() const {
    return {spatialBlend, minDistance, maxDistance, rolloffMode, panStereo};
}

float AudioSource::effectiveVolume() const {
    return mute ? 0.f : std::clamp(volume, 0.f, 1.f);
}

void AudioSource::play() {
    // A source on an object destroyed this frame may still play: the sound is
    // cut with the object at the end of the frame, as it would be anywhere.
    if (!enabled() || !gameObject().activeInHierarchy()) {
        world().log().warning("audio: play() on the disabled audio source of \"" + gameObject().name() +
                              "\"");
        return;
    }
    AudioService* s = ensureService();
    if (mainActive()) {
        if (s->voicePaused(mainVoice_)) {
            // Resumes the paused one-shots of this source too, and counts no new play.
            unPause();
            return;
        }
        s->stopVoice(mainVoice_);
        mainVoice_ = 0;
    }
    if (!clip) return;
    count(clip);
    mainClip_ = clip;
    double start = pendingTime_;
    // A time set while stopped is used for one start only; the next play() begins at 0.
    pendingTime_ = 0;
    if (s) mainVoice_ = s->startVoice(*this, clip, false, 1.f, start);
}

void AudioSource::stop() {
    pendingTime_ = 0;
    mainVoice_ = 0;
    if (service_) service_->releaseSource(*this);
}

void AudioSource::pause() {
    if (!service_) return;
    // Reaches only the voices that exist now; a one-shot started later is not paused.
    for (const VoiceInfo& v : service_->voices())
        if (v.source == this) service_->pauseVoice(v.id, true);
}

void AudioSource::unPause() {
    if (!service_) return;
    for (const VoiceInfo& v : service_->voices())
        if (v.source == this) service_->pauseVoice(v.id, false);
}

bool AudioSource::isPlaying() const {
    return mainActive() && !service_->voicePaused(mainVoice_);
}

bool AudioSource::isPaused() const {
    return mainActive() && service_->voicePaused(mainVoice_);
}

void AudioSource::playOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) {
        world().log().warning("audio: playOneShot() without a clip on \"" + gameObject().name() + "\"");
        return;
    }
    if (!enabled() || !gameObject().activeInHierarchy()) {
        world().log().warning("audio: playOneShot() on the disabled audio source of \"" +
                              gameObject().name() + "\"");
        return;
    }
    count(oneShot);
    if (AudioService* s = ensureService()) s->startVoice(*this, oneShot, true, volumeScale, 0.0);
}

double AudioSource::time() const {
    return mainActive() ? service_->voiceTime(mainVoice_) : pendingTime_;
}

void AudioSource::setTime(double seconds) {
    // The clip being played comes first, since the clip field may have been reassigned in the
    // meantime.
    double len = mainClip_ ? mainClip_->length() : (clip ? clip->length() : 0.0);
    seconds = std::clamp(seconds, 0.0, std::max(len, 0.0));
    if (!mainActive()) {
        pendingTime_ = seconds;
        return;
    }
    // Seeking restarts the same clip at the new place, keeping a pause.
    bool wasPaused = service_->voicePaused(mainVoice_);
    // Stopping first frees the channel, so the restart finds one free and does not have to push
    // out another sound. The restart gets a new id and is not recorded as a play.
    service_->stopVoice(mainVoice_);
    mainVoice_ = service_->startVoice(*this, mainClip_, false, 1.f, seconds, false);
    if (wasPaused) service_->pauseVoice(mainVoice_, true);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    // Unlike stop(), this leaves a pending start time in place for the next play().
    mainVoice_ = 0;
    if (service_) service_->releaseSource(*this);
}

void AudioSource::onDestroy() {
    mainVoice_ = 0;
    if (service_) service_->releaseSource(*this);
    // With the pointer cleared, the destructor has nothing left to release.
    service_ = nullptr;
}

void AudioListener::onEnable() {
    if (AudioService* s = audio(world())) s->listenerEnabled(*this);
}

void AudioListener::onDisable() {
    if (AudioService* s = audio(world())) s->listenerDisabled(*this);
}

void AudioListener::onDestroy() {
    // Harmless after onDisable(), as removing a listener that is not in the list changes nothing.
    if (AudioService* s = audio(world())) s->listenerDisabled(*this);
}

}  // namespace engine
