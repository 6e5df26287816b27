#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class JsonValue;
class FieldContext;

// The samples of a clip read as floats in [-1, 1], whichever way they are stored.
class SampleView {
  public:
    SampleView(const float* f, const int16_t* p, size_t n) : f_(f), p_(p), n_(n) {}
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    float operator[](size_t i) const { return f_ ? f_[i] : float(p_[i]) * (1.f / 32767.f); }
    float back() const { return (*this)[n_ - 1]; }

    class Iterator {
      public:
        Iterator(const SampleView* v, size_t i) : v_(v), i_(i) {}
        float operator*() const { return (*v_)[i_]; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return i_ != o.i_; }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

      private:
        const SampleView* v_;
        size_t i_;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, n_}; }

  private:
    const float* f_;
    const int16_t* p_;
    size_t n_;
};

// A named sound held in memory: interleaved PCM, as floats in [-1, 1] or, for
// long sounds such as music, as 16-bit integers (the sound device's own format:
// half the memory, and the mixer plays them without a copy). Clips are
// immutable once made and shared between every source that plays them.
class AudioClip {
  public:
    using SampleMaker = std::function<std::vector<float>()>;
    using Pcm16Maker = std::function<std::vector<int16_t>()>;

    // samples.size() must be a multiple of channels; rate and channels are clamped to sane values.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // 16-bit samples: full scale is 32767 (-32768 reads a hair below -1).
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> pcm);
    // A clip of known length whose samples are made the first time they are read
    // (long synthesised music): a world that never plays it (no sound device,
    // headless runs) never pays for it. What `make` returns is cut or padded
    // with silence to `frames`. Reading from several threads is safe.
    AudioClip(std::string name, int sampleRate, int channels, size_t frames, SampleMaker make);
    // The same, made and kept as 16-bit samples (round with to16 to sound as the
    // mixer would have made a float clip sound).
    AudioClip(std::string name, int sampleRate, int channels, size_t frames, Pcm16Maker make);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    SampleView samples() const {
        ensureMade();
        return is16Bit() ? SampleView(nullptr, pcm_.data(), pcm_.size())
                         : SampleView(samples_.data(), nullptr, samples_.size());
    }
    // Stored as 16-bit samples (then pcm16() holds them, else it is empty).
    bool is16Bit() const { return store16_; }
    const std::vector<int16_t>& pcm16() const {
        ensureMade();
        return pcm_;
    }
    size_t frames() const { return frames_; }
    // False until a deferred clip's samples have been read once.
    bool samplesReady() const { return ready_; }
    // Length in seconds.
    double length() const { return sampleRate_ > 0 ? double(frames()) / sampleRate_ : 0.0; }

    // Level statistics over every channel, for checks and tools.
    float peak() const;
    float rms() const;

    // The mixer's rounding of a float sample to 16 bits.
    static int16_t to16(float v);

  private:
    void ensureMade() const {
        if (deferred_) std::call_once(made_, [this] { makeSamples(); });
    }
    void makeSamples() const;

    std::string name_;
    int sampleRate_;
    int channels_;
    size_t frames_ = 0;
    bool deferred_ = false;
    bool store16_ = false;
    mutable bool ready_ = true;
    mutable std::once_flag made_;
    mutable SampleMaker make_;
    mutable Pcm16Maker make16_;
    mutable std::vector<float> samples_;
    mutable std::vector<int16_t> pcm_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

AudioClipPtr makeClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
AudioClipPtr makeClip16(std::string name, int sampleRate, int channels, std::vector<int16_t> pcm);
AudioClipPtr makeDeferredClip(std::string name, int sampleRate, int channels, size_t frames,
                              AudioClip::SampleMaker make);
AudioClipPtr makeDeferredClip16(std::string name, int sampleRate, int channels, size_t frames,
                                AudioClip::Pcm16Maker make);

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
