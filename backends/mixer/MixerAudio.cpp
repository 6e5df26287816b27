#include "backends/mixer/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"

namespace backends {

using engine::AudioClip;
using engine::AudioClipPtr;

namespace {

// SDL_mixer channels playing our clips. Every clip is converted once per
// pitch to the device's 16-bit stereo format and kept in a cache; a channel
// plays a chunk that points into that buffer (Mix_QuickLoad_RAW does not copy),
// so starting a sound costs no allocation beyond the chunk header. A clip that
// is already in the device's format (16-bit stereo music at the device rate,
// played at its own pitch) is played from its own samples: no copy at all.
// SDL_mixer never writes into a chunk's samples (effects such as panning work
// on a copy), so sharing them is safe.
class MixerDevice final : public engine::AudioDevice {
  public:
    ~MixerDevice() override { close(); }

    bool open(const MixerOptions& o, std::string& error, std::string& info) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("audio: cannot start SDL audio: ") + SDL_GetError();
            return false;
        }
        sdlAudio_ = true;
        // allowed_changes = 0: SDL converts to whatever the hardware wants, so
        // the mixer always works in exactly the format our buffers are in.
        if (Mix_OpenAudioDevice(std::clamp(o.frequency, 8000, 96000), AUDIO_S16SYS, 2,
                                std::clamp(o.bufferFrames, 256, 8192), nullptr, 0) != 0) {
            error = std::string("audio: cannot open the audio device: ") + Mix_GetError();
            close();
            return false;
        }
        mixOpen_ = true;
        int freq = 0, chans = 0;
        Uint16 format = 0;
        if (!Mix_QuerySpec(&freq, &format, &chans) || format != AUDIO_S16SYS || chans != 2 || freq <= 0) {
            error = "audio: the mixer opened in an unexpected format";
            close();
            return false;
        }
        rate_ = freq;
        int n = std::clamp(o.channels, 1, 256);
        Mix_AllocateChannels(n);
        slots_.assign(size_t(n), Slot{});
        const char* driver = SDL_GetCurrentAudioDriver();
        info = "audio: SDL_mixer " + std::to_string(freq) + " Hz stereo, " + std::to_string(n) +
               " channels, driver " + (driver ? driver : "?");
        return true;
    }

    const char* name() const override { return "sdl_mixer"; }
    bool hasOutput() const override { return mixOpen_; }
    int channelCount() const override { return int(slots_.size()); }

    void play(int channel, const AudioClipPtr& clip, float pitch, bool loop, double startSeconds, float gain,
              float pan) override {
        Slot* s = slot(channel);
        if (!s || !clip) return;
        release(channel, *s);
        Entry& e = converted(clip, pitch);
        size_t frames = e.count / 2;
        size_t first = size_t(std::max(0.0, std::floor(startSeconds / double(e.pitch) * rate_)));
        if (first >= frames) {
            if (!loop) return;  // nothing left to play: the channel reads as finished
            first = 0;
        }
        Uint8* data;
        size_t bytes;
        if (loop && first > 0) {
            // A loop entered part-way: play a rotated copy so every later pass is whole and seamless.
            s->rotated.resize(e.count);
            std::copy(e.data + first * 2, e.data + e.count, s->rotated.begin());
            std::copy(e.data, e.data + first * 2, s->rotated.begin() + std::ptrdiff_t((frames - first) * 2));
            data = reinterpret_cast<Uint8*>(s->rotated.data());
            bytes = s->rotated.size() * sizeof(int16_t);
        } else {
            data = reinterpret_cast<Uint8*>(const_cast<int16_t*>(e.data + first * 2));
            bytes = (frames - first) * 2 * sizeof(int16_t);
        }
        s->chunk = Mix_QuickLoad_RAW(data, Uint32(std::min<size_t>(bytes, 0xFFFFFFF0u)));
        if (!s->chunk) return;
        s->entry = &e;
        ++e.users;
        e.lastUse = ++useClock_;
        applyMix(channel, *s, gain, pan, true);
        if (Mix_PlayChannel(channel, s->chunk, loop ? -1 : 0) < 0) release(channel, *s);
    }

    void setMix(int channel, float gain, float pan) override {
        if (Slot* s = slot(channel)) applyMix(channel, *s, gain, pan, false);
    }
    void pause(int channel) override {
        if (slot(channel)) Mix_Pause(channel);
    }
    void resume(int channel) override {
        if (slot(channel)) Mix_Resume(channel);
    }
    void stop(int channel) override {
        if (Slot* s = slot(channel)) release(channel, *s);
    }
    bool busy(int channel) const override {
        return channel >= 0 && size_t(channel) < slots_.size() && slots_[size_t(channel)].chunk &&
               Mix_Playing(channel) != 0;
    }
    void update(float) override { trimCache(); }

  private:
    struct Entry {
        AudioClipPtr clip;  // keeps the source alive while its conversion is cached
        float pitch = 1.f;
        std::vector<int16_t> pcm;  // the conversion: interleaved stereo at the device rate
        // What plays: pcm, or the clip's own samples when they fit the device as they are.
        const int16_t* data = nullptr;
        size_t count = 0;  // samples at data
        int users = 0;
        uint64_t lastUse = 0;
    };
    struct Slot {
        Mix_Chunk* chunk = nullptr;
        Entry* entry = nullptr;
        std::vector<int16_t> rotated;
        int volume = -1;
        int left = -1, right = -1;
    };

    Slot* slot(int channel) {
        return mixOpen_ && channel >= 0 && size_t(channel) < slots_.size() ? &slots_[size_t(channel)]
                                                                           : nullptr;
    }

    void release(int channel, Slot& s) {
        if (s.chunk) {
            Mix_HaltChannel(channel);
            Mix_FreeChunk(s.chunk);  // frees the header only: the samples belong to the cache
            s.chunk = nullptr;
        }
        if (s.entry) {
            --s.entry->users;
            s.entry = nullptr;
        }
        s.rotated.clear();
    }

    void applyMix(int channel, Slot& s, float gain, float pan, bool force) {
        int volume = int(std::lround(std::clamp(gain, 0.f, 1.f) * MIX_MAX_VOLUME));
        if (force || volume != s.volume) {
            Mix_Volume(channel, volume);
            s.volume = volume;
        }
        // Balance law: the centre keeps both sides at full level (2D sounds are
        // untouched); moving to one side fades the other.
        pan = std::clamp(pan, -1.f, 1.f);
        int left = int(std::lround(255.f * std::min(1.f, 1.f - pan)));
        int right = int(std::lround(255.f * std::min(1.f, 1.f + pan)));
        if (force || left != s.left || right != s.right) {
            Mix_SetPanning(channel, Uint8(left), Uint8(right));
            s.left = left;
            s.right = right;
        }
    }

    // Pitches are quantised to a hundredth so a wobbling pitch does not fill the cache.
    static int pitchKey(float pitch) { return int(std::lround(std::clamp(pitch, 0.05f, 4.f) * 100.f)); }

    Entry& converted(const AudioClipPtr& clip, float pitch) {
        auto key = std::make_pair(clip.get(), pitchKey(pitch));
        auto it = cache_.find(key);
        if (it != cache_.end() && it->second.clip == clip) return it->second;
        Entry& e = cache_[key];
        cacheBytes_ -= e.pcm.size() * sizeof(int16_t);
        e.clip = clip;
        e.pitch = float(key.second) / 100.f;
        e.users = 0;
        if (playsAsItIs(*clip, key.second)) {
            e.pcm = {};
            e.data = clip->pcm16().data();
            e.count = clip->pcm16().size();
        } else {
            convert(*clip, e.pitch, e.pcm);
            e.data = e.pcm.data();
            e.count = e.pcm.size();
        }
        cacheBytes_ += e.pcm.size() * sizeof(int16_t);
        return e;
    }

    bool playsAsItIs(const AudioClip& clip, int pitch) const {
        return clip.is16Bit() && clip.channels() == 2 && clip.sampleRate() == rate_ && pitch == 100;
    }

    // Resamples (Catmull-Rom) to the device rate and the pitch, and maps any
    // channel layout to stereo.
    void convert(const AudioClip& clip, float pitch, std::vector<int16_t>& out) const {
        const engine::SampleView in = clip.samples();
        size_t srcFrames = clip.frames();
        int ch = clip.channels();
        double step = double(clip.sampleRate()) * pitch / rate_;
        size_t outFrames = srcFrames == 0 ? 0 : size_t(double(srcFrames - 1) / step) + 1;
        out.assign(outFrames * 2, 0);
        auto sample = [&](ptrdiff_t frame, int c) -> float {
            if (frame < 0 || size_t(frame) >= srcFrames) return 0.f;
            return in[size_t(frame) * size_t(ch) + size_t(std::min(c, ch - 1))];
        };
        auto to16 = [](float v) { return AudioClip::to16(v); };
        bool exact = std::fabs(step - 1.0) < 1e-9;
        for (size_t i = 0; i < outFrames; ++i) {
            double pos = double(i) * step;
            ptrdiff_t k = ptrdiff_t(pos);
            float t = float(pos - double(k));
            for (int c = 0; c < 2; ++c) {
                float v;
                if (exact) {
                    v = sample(k, c);
                } else {
                    float p0 = sample(k - 1, c), p1 = sample(k, c), p2 = sample(k + 1, c),
                          p3 = sample(k + 2, c);
                    v = 0.5f * ((2.f * p1) + (-p0 + p2) * t + (2.f * p0 - 5.f * p1 + 4.f * p2 - p3) * t * t +
                                (-p0 + 3.f * p1 - 3.f * p2 + p3) * t * t * t);
                }
                out[i * 2 + size_t(c)] = to16(v);
            }
        }
    }

    // Keeps the converted sounds under a budget, dropping the least recently
    // started ones that no channel is playing.
    void trimCache() {
        constexpr size_t kBudget = size_t(24) << 20;  // every effect of the game at pitch 1 takes about 6 MB
        while (cacheBytes_ > kBudget) {
            auto victim = cache_.end();
            for (auto it = cache_.begin(); it != cache_.end(); ++it)
                if (it->second.users == 0 &&
                    (victim == cache_.end() || it->second.lastUse < victim->second.lastUse))
                    victim = it;
            if (victim == cache_.end()) return;
            cacheBytes_ -= victim->second.pcm.size() * sizeof(int16_t);
            cache_.erase(victim);
        }
    }

    void close() {
        if (mixOpen_) {
            Mix_HaltChannel(-1);
            for (size_t i = 0; i < slots_.size(); ++i) release(int(i), slots_[i]);
            Mix_CloseAudio();
            mixOpen_ = false;
        }
        slots_.clear();
        cache_.clear();
        cacheBytes_ = 0;
        if (sdlAudio_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlAudio_ = false;
        }
    }

    bool sdlAudio_ = false;
    bool mixOpen_ = false;
    int rate_ = 44100;
    std::vector<Slot> slots_;
    std::map<std::pair<const AudioClip*, int>, Entry> cache_;
    size_t cacheBytes_ = 0;
    uint64_t useClock_ = 0;
};

}  // namespace

std::unique_ptr<engine::Service> makeMixerAudio(const MixerOptions& options) {
    auto device = std::make_unique<MixerDevice>();
    std::string error, info;
    std::vector<engine::LogLine> log;
    if (device->open(options, error, info)) {
        log.push_back({engine::LogLevel::Info, info});
        return std::make_unique<engine::AudioService>(std::move(device), std::move(log));
    }
    log.push_back({engine::LogLevel::Error, error + " (continuing without sound)"});
    return std::make_unique<engine::AudioService>(
        std::make_unique<engine::NullAudioDevice>(std::clamp(options.channels, 1, 256)), std::move(log));
}

}  // namespace backends
