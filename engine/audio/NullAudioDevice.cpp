/*
 * Plays without output by moving a position through each active channel, so that sounds end after
 * the time they would take. Channel numbers out of range are ignored, and busy() reports false for
 * them.
 */
#include <cmath>

#include "engine/audio/AudioDevice.h"

namespace engine {

NullAudioDevice::Channel* NullAudioDevice::at(int channel) {
    return channel >= 0 && size_t(channel) < channels_.size() ? &channels_[size_t(channel)] : nullptr;
}

void NullAudioDevice::play(int channel, const AudioClipPtr& clip, float pitch, bool loop, double startSeconds,
                           float gain, float pan) {
    Channel* c = at(channel);
    if (!c) return;
    *c = Channel{clip, clip != nullptr && clip->frames() > 0, false, loop, pitch, startSeconds, gain, pan};
}

void NullAudioDevice::setMix(int channel, float gain, float pan) {
    if (Channel* c = at(channel)) {
        c->gain = gain;
        c->pan = pan;
    }
}

void NullAudioDevice::pause(int channel) {
    if (Channel* c = at(channel)) c->paused = true;
}

void NullAudioDevice::resume(int channel) {
    if (Channel* c = at(channel)) c->paused = false;
}

void NullAudioDevice::stop(int channel) {
    // Resetting the channel also lets go of its clip.
    if (Channel* c = at(channel)) *c = Channel{};
}

bool NullAudioDevice::busy(int channel) const {
    return channel >= 0 && size_t(channel) < channels_.size() && channels_[size_t(channel)].active;
}

void NullAudioDevice::update(float seconds) {
    if (seconds <= 0) return;
    for (Channel& c : channels_) {
        // Idle channels hold no clip, so they must be skipped before the length is read. A paused
        // channel stays busy and keeps its place.
        if (!c.active || c.paused) continue;
        c.position += double(seconds) * c.pitch;
        double len = c.clip->length();
        if (c.position < len) continue;
        // At 1.9 of a 2 second clip, 0.15 seconds at pitch 2 reach 2.2: a loop goes on from 0.2,
        // while any other sound frees its channel.
        if (c.loop)
            c.position = std::fmod(c.position, len);
        else
            c = Channel{};
    }
}

}  // namespace engine
