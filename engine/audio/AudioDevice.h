#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// The output side of the audio service: a fixed set of mixing channels that
// play clips. The service decides what plays where and how loud; a device
// only makes it audible. Backends implement this; NullAudioDevice stands in
// where there is no sound card.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // True when sound actually reaches an output.
    virtual bool hasOutput() const = 0;
    virtual int channelCount() const = 0;

    // Starts clip on channel (replacing whatever played there) at startSeconds
    // into the clip, resampled by pitch. gain 0..1; pan -1 (left) .. 1 (right).
    virtual void play(int channel, const AudioClipPtr& clip, float pitch, bool loop, double startSeconds,
                      float gain, float pan) = 0;
    virtual void setMix(int channel, float gain, float pan) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    virtual void stop(int channel) = 0;
    // False once a non-looping sound has run to its end or the channel was stopped.
    virtual bool busy(int channel) const = 0;
    // Once a frame with the real seconds that passed.
    virtual void update(float seconds) = 0;
};

// No output: keeps each channel's state and runs its clock on the frame time,
// so sounds end when they would have ended and tests can read what is set.
class NullAudioDevice final : public AudioDevice {
  public:
    struct Channel {
        AudioClipPtr clip;
        bool active = false;
        bool paused = false;
        bool loop = false;
        float pitch = 1.f;
        double position = 0;  // seconds into the clip
        float gain = 0.f;
        float pan = 0.f;
    };

    explicit NullAudioDevice(int channels = 32) : channels_(size_t(channels > 0 ? channels : 1)) {}
    const char* name() const override { return "null"; }
    bool hasOutput() const override { return false; }
    int channelCount() const override { return int(channels_.size()); }
    void play(int channel, const AudioClipPtr& clip, float pitch, bool loop, double startSeconds, float gain,
              float pan) override;
    void setMix(int channel, float gain, float pan) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void stop(int channel) override;
    bool busy(int channel) const override;
    void update(float seconds) override;

    const Channel& channel(int index) const { return channels_.at(size_t(index)); }

  private:
    Channel* at(int channel);
    std::vector<Channel> channels_;
};

}  // namespace engine
