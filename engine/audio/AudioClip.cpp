/*
 * Builds in-memory sound clips, resolves clip names found in scene data, and converts clips to and
 * from WAV bytes. A clip keeps its samples either as floats or as 16-bit integers, given up front
 * or produced by a stored function on first read. Loading runs from loadWav through parseWav to
 * makeClip, so a loaded file becomes a float clip whatever its encoding. Saving goes the other way
 * and writes 16-bit PCM, reading through the same views the level statistics use. Parse and load
 * failures come back as a null clip plus an optional reason.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/World.h"
#include "engine/audio/AudioService.h"
#include "engine/scene/Fields.h"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, 1000, 384000)),
      channels_(std::clamp(channels, 1, 8)),
      samples_(std::move(samples)) {
    // Drops a trailing partial frame, so frames_ times channels_ equals the sample count: 7
    // samples in stereo become 6, or 3 frames. It divides by the clamped channels_, which is at
    // least 1, not by the raw argument.
    samples_.resize(samples_.size() - samples_.size() % size_t(channels_));
    frames_ = samples_.size() / size_t(channels_);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> pcm)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, 1000, 384000)),
      channels_(std::clamp(channels, 1, 8)),
      store16_(true),
      pcm_(std::move(pcm)) {
    pcm_.resize(pcm_.size() - pcm_.size() % size_t(channels_));
    frames_ = pcm_.size() / size_t(channels_);
}

// The frame count is taken on trust here so that frames() and length() answer without running
// make. ready_ starts false, and ensureMade() runs makeSamples() at the first read.
AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames, SampleMaker make)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, 1000, 384000)),
      channels_(std::clamp(channels, 1, 8)),
      frames_(frames),
      deferred_(true),
      ready_(false),
      make_(std::move(make)) {}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, size_t frames, Pcm16Maker make)
    : name_(std::move(name)),
      sampleRate_(std::clamp(sampleRate, 1000, 384000)),
      channels_(std::clamp(channels, 1, 8)),
      frames_(frames),
      deferred_(true),
      store16_(true),
      ready_(false),
      make16_(std::move(make)) {}

// Scales by 32767 on both sides, so 1 gives 32767 and -1 gives -32767; halves round away from
// zero, so 0.5 (16383.5) gives 16384. Clamping first keeps louder input from wrapping round in the
// cast.
int16_t AudioClip::to16(float v) {
    return int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32767.f));
}

// Runs under the call_once in ensureMade(), which makes other readers wait until the samples are
// in place. If the maker throws, the once flag stays unset and the maker is kept, so the next read
// tries again.
void AudioClip::makeSamples() const {
    const size_t n = frames_ * size_t(channels_);
    if (store16_) {
        if (make16_) pcm_ = make16_();
        // Forces the promised length: a short result is padded with silence, a long one cut. An
        // empty maker therefore yields a silent clip.
        pcm_.resize(n, 0);
        pcm_.shrink_to_fit();
    } else {
        if (make_) samples_ = make_();
        samples_.resize(n, 0.f);
        samples_.shrink_to_fit();
    }
    // The makers are not called again, so dropping them frees whatever they captured.
    make_ = nullptr;
    make16_ = nullptr;
    ready_ = true;
}

float AudioClip::peak() const {
    float p = 0.f;
    // Reading samples() makes a deferred clip's samples, so asking for a level costs the full
    // synthesis the first time.
    for (float s : samples()) p = std::max(p, std::fabs(s));
    return p;
}

float AudioClip::rms() const {
    const SampleView all = samples();
    if (all.empty()) return 0.f;
    // Summed in double, because a float total would lose small squares over a long clip.
    double sum = 0;
    for (float s : all) sum += double(s) * s;
    return float(std::sqrt(sum / double(all.size())));
}

AudioClipPtr makeClip(std::string name, int sampleRate, int channels, std::vector<float> samples) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(samples));
}

AudioClipPtr makeClip16(std::string name, int sampleRate, int channels, std::vector<int16_t> pcm) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, std::move(pcm));
}

AudioClipPtr makeDeferredClip(std::string name, int sampleRate, int channels, size_t frames,
                              AudioClip::SampleMaker make) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, frames, std::move(make));
}

AudioClipPtr makeDeferredClip16(std::string name, int sampleRate, int channels, size_t frames,
                                AudioClip::Pcm16Maker make) {
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, channels, frames, std::move(make));
}

bool readJson(const JsonValue& value, AudioClipPtr& out, FieldContext& ctx) {
    if (value.isNull()) {
        out = nullptr;
        return true;
    }
    if (!value.isString()) {
        // On this path out keeps its earlier value, whereas an unknown name further down leaves it
        // null.
        ctx.error(std::string("expected an audio clip name, got ") + value.typeName());
        return false;
    }
    const std::string name = value.asString();
    if (name.empty()) {
        out = nullptr;
        return true;
    }
    if (AudioService* service = audio(ctx.world())) {
        out = service->clips().clip(name);
    } else {
        // A world without sound (some tools and tests): still reject names that
        // do not exist, but keep no clip.
        out = nullptr;
        // A recipe name succeeds with a null clip; other names fall through to the error below
        // because out is still null.
        if (isRecipeClip(name)) return true;
    }
    if (!out) {
        ctx.error("unknown audio clip \"" + name + "\"");
        return false;
    }
    return true;
}

// ---- WAV ----

namespace {

// Assembles the value byte by byte, so neither the machine's byte order nor the pointer's
// alignment matters. The casts come before the shifts to keep the top byte out of an int's sign
// bit.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const unsigned char* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// Returns null so that callers can report and leave in one statement; error may be null.
AudioClipPtr fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

}  // namespace

AudioClipPtr parseWav(const std::vector<unsigned char>& bytes, const std::string& clipName,
                      std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail(error, "not a RIFF/WAVE file");
    const unsigned char* fmt = nullptr;
    const unsigned char* data = nullptr;
    size_t fmtSize = 0, dataSize = 0;
    size_t pos = 12;
    // Walks the chunks in whatever order they come, skipping unknown ones. The loop needs a full
    // 8-byte header, and if a kind of chunk repeats, the last one counts.
    while (pos + 8 <= bytes.size()) {
        const unsigned char* h = bytes.data() + pos;
        size_t size = le32(h + 4);
        size_t avail = bytes.size() - pos - 8;
        if (size > avail) {
            // Writers that stream often leave a bad size on the data chunk: take what is there.
            if (std::memcmp(h, "data", 4) != 0) return fail(error, "chunk runs past the end of the file");
            size = avail;
        }
        if (std::memcmp(h, "fmt ", 4) == 0) {
            fmt = h + 8;
            fmtSize = size;
        } else if (std::memcmp(h, "data", 4) == 0) {
            data = h + 8;
            dataSize = size;
        }
        // Chunks are padded to an even length that the size field leaves out: a size of 5 advances
        // 8 + 5 + 1 = 14 bytes.
        pos += 8 + size + (size & 1);
    }
    if (!fmt || fmtSize < 16) return fail(error, "no format chunk");
    if (!data) return fail(error, "no data chunk");
    unsigned format = le16(fmt);
    unsigned channels = le16(fmt + 2);
    uint32_t rate = le32(fmt + 4);
    unsigned bits = le16(fmt + 14);
    if (format == 0xFFFE) {
        // The sub-format is read from bytes 24 and 25, so 26 bytes must be present.
        if (fmtSize < 26) return fail(error, "truncated extensible format");
        format = le16(fmt + 24);  // first two bytes of the sub-format GUID
    }
    // These limits match the clamps in the AudioClip constructor, so an accepted file keeps its
    // rate and channel count unchanged.
    if (channels < 1 || channels > 8)
        return fail(error, "unsupported channel count " + std::to_string(channels));
    if (rate < 1000 || rate > 384000) return fail(error, "unsupported sample rate " + std::to_string(rate));
    bool isFloat = format == 3;
    if (!(format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) && !(isFloat && bits == 32))
        return fail(error, "unsupported encoding (format " + std::to_string(format) + ", " +
                               std::to_string(bits) + " bits)");
    size_t bytesPer = bits / 8;
    size_t count = dataSize / bytesPer;
    // Keeps whole frames: 11 data bytes of 16-bit stereo hold 5 full samples, of which 4 are used.
    count -= count % channels;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = data + i * bytesPer;
        float v;
        if (isFloat) {
            uint32_t u = le32(p);
            std::memcpy(&v, &u, 4);
            // Tested before the clamp, since a NaN would pass through clamp unchanged.
            if (!std::isfinite(v)) v = 0.f;
            v = std::clamp(v, -1.f, 1.f);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so 0 maps to -1 and 255 to about
            // 0.992.
            v = (float(p[0]) - 128.f) / 128.f;
        } else if (bits == 16) {
            v = float(int16_t(le16(p))) / 32768.f;
        } else if (bits == 24) {
            // Places the three bytes at the top of the word, then shifts back down so the sign bit
            // spreads: FF FF FF becomes 0xFFFFFF00 and then -1.
            int32_t x = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            v = float(x) / 8388608.f;
        } else {
            v = float(double(int32_t(le32(p))) / 2147483648.0);
        }
        samples[i] = v;
    }
    return makeClip(clipName, int(rate), int(channels), std::move(samples));
}

AudioClipPtr loadWav(const std::string& path, const std::string& clipName, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot open " + path);
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    constexpr std::streamoff kMax = std::streamoff(256) << 20;  // no sound of ours comes near this
    // A failed tellg gives -1, which the size < 0 test catches before the value is used to size
    // the buffer.
    if (size < 0 || size > kMax) return fail(error, path + ": file too large");
    in.seekg(0);
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // An empty file skips the read and is turned down by parseWav for lacking a header.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size))
        return fail(error, "cannot read " + path);
    std::string why;
    AudioClipPtr clip = parseWav(bytes, clipName, &why);
    if (!clip) return fail(error, path + ": " + why);
    return clip;
}

bool saveWav(const AudioClip& clip, const std::string& path, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    auto put32 = [&](uint32_t v) {
        unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        out.write(reinterpret_cast<char*>(b), 4);
    };
    auto put16 = [&](uint16_t v) {
        unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
        out.write(reinterpret_cast<char*>(b), 2);
    };
    // A deferred clip makes its samples here, after the target file has already been opened and
    // emptied.
    const SampleView samples = clip.samples();
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of format chunk and 8
    // of data header make 36, plus the samples.
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(uint16_t(clip.channels()));
    put32(uint32_t(clip.sampleRate()));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
    put32(uint32_t(clip.sampleRate() * clip.channels() * 2));
    put16(uint16_t(clip.channels() * 2));
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    std::vector<unsigned char> pcm(dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) {
        // A 16-bit clip's integers are written as stored, without a round trip through float that
        // would turn -32768 into -32767.
        int16_t v = clip.is16Bit() ? clip.pcm16()[i] : AudioClip::to16(samples[i]);
        pcm[2 * i] = uint8_t(uint16_t(v));
        pcm[2 * i + 1] = uint8_t(uint16_t(v) >> 8);
    }
    out.write(reinterpret_cast<char*>(pcm.data()), std::streamsize(pcm.size()));
    if (!out) {
        if (error) *error = "write failed: " + path;
        return false;
    }
    return true;
}

}  // namespace engine
