#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class JsonValue;
class FieldContext;

// A named sound held in memory: interleaved float PCM in [-1, 1]. Clips are
// immutable once made and shared between every source that plays them.
class AudioClip {
  public:
    using SampleMaker = std::function<std::vector<float>()>;

    // samples.size() must be a multiple of channels; rate and channels are clamped to sane values.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A clip of known length whose samples are made the first time they are read
    // (long synthesised music): a world that never plays it (no sound device,
    // headless runs) never pays for it. What `make` returns is cut or padded
    // with silence to `frames`. Reading from several threads is safe.
    AudioClip(std::string name, int sampleRate, int channels, size_t frames, SampleMaker make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<float>& samples() const {
        if (deferred_) std::call_once(made_, [this] { makeSamples(); });
        return samples_;
    }
    size_t frames() const { return frames_; }
    // False until a deferred clip's samples have been read once.
    bool samplesReady() const { return ready_; }
    // Length in seconds.
    double length() const { return sampleRate_ > 0 ? double(frames()) / sampleRate_ : 0.0; }

    // Level statistics over every channel, for checks and tools.
    float peak() const;
    float rms() const;

  private:
    void makeSamples() const;

    std::string name_;
    int sampleRate_;
    int channels_;
    size_t frames_ = 0;
    bool deferred_ = false;
    mutable bool ready_ = true;
    mutable std::once_flag made_;
    mutable SampleMaker make_;
    mutable std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

AudioClipPtr makeClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
AudioClipPtr makeDeferredClip(std::string name, int sampleRate, int channels, size_t frames,
                              AudioClip::SampleMaker make);

// Scene files name clips with strings ("pistol_shot"); the name is looked up in
// the world's clip library. null or "" is no clip; an unknown name is an error.
bool readJson(const JsonValue& value, AudioClipPtr& out, FieldContext& ctx);

// 16-bit PCM WAV files: for shipped sounds and for listening to synthesised ones.
// Loading accepts 8/16/24/32-bit integer and 32-bit float PCM; anything else
// (or a damaged file) gives nullptr and a reason in *error.
AudioClipPtr loadWav(const std::string& path, const std::string& clipName, std::string* error = nullptr);
AudioClipPtr parseWav(const std::vector<unsigned char>& bytes, const std::string& clipName,
                      std::string* error = nullptr);
bool saveWav(const AudioClip& clip, const std::string& path, std::string* error = nullptr);

}  // namespace engine
