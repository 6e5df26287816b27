/*
 * Checks how clips are read from WAV bytes, written to WAV files and held in memory, including
 * clips whose samples are made only on the first read. WavBytes puts a 44-byte header in front of
 * the given data, and the parsing cases hand the result to parseWav, either intact or with chosen
 * bytes spoiled. The round-trip cases go through saveWav and loadWav with a file in the temporary
 * directory, which they delete themselves. The cases share no state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

// A WAV file built byte by byte, so each test states exactly what is in it.
struct WavBytes {
    std::vector<unsigned char> b;
    void tag(const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    }
    // WAV numbers are little-endian, so the lowest byte goes first whatever the host's byte order:
    // 16 becomes 10 00 00 00 in hex.
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    }
    void u16(uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    static WavBytes make(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<unsigned char>& data) {
        WavBytes w;
        w.tag("RIFF");
        // The RIFF size leaves out its own tag and size field: 4 bytes of WAVE, 24 of format chunk
        // and 8 of data chunk header make the 36.
        w.u32(uint32_t(36 + data.size()));
        w.tag("WAVE");
        w.tag("fmt ");
        w.u32(16);
        w.u16(format);
        w.u16(channels);
        w.u32(rate);
        // Bytes per second, followed by bytes per frame: 44100 Hz mono at 16 bits gives 88200 and
        // 2.
        w.u32(rate * channels * bits / 8);
        w.u16(uint16_t(channels * bits / 8));
        w.u16(bits);
        w.tag("data");
        w.u32(uint32_t(data.size()));
        for (unsigned char c : data) w.b.push_back(c);
        return w;
    }
};

TEST(Wav, SavedClipsLoadBackWithinOneStep) {
    std::vector<float> s;
    // The channels differ in scale and sign (-0.45 on the left, 0.9 on the right), so a clip that
    // came back with its channels swapped would not pass.
    for (int i = 0; i < 2000; ++i) s.push_back(0.9f * std::sin(float(i) * 0.05f) * (i % 2 ? 1.f : -0.5f));
    AudioClipPtr clip = makeClip("wave", 22050, 2, s);
    auto path = (std::filesystem::temp_directory_path() / "brim_audio_roundtrip.wav").string();
    std::string error;
    ASSERT_TRUE(saveWav(*clip, path, &error)) << error;
    AudioClipPtr back = loadWav(path, "back", &error);
    // Deleted before the checks on the loaded clip, so a failure there leaves no file behind.
    std::remove(path.c_str());
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name(), "back");
    EXPECT_EQ(back->sampleRate(), 22050);
    EXPECT_EQ(back->channels(), 2);
    ASSERT_EQ(back->samples().size(), s.size());
    for (size_t i = 0; i < s.size(); ++i) ASSERT_NEAR(back->samples()[i], s[i], 1.5f / 32767.f) << i;
}

TEST(Wav, ReadsEveryCommonEncoding) {
    // One frame of full-scale-negative then half-scale-positive in each encoding.
    float half = 0.5f;
    uint32_t halfBits;
    std::memcpy(&halfBits, &half, 4);
    struct Case {
        const char* what;
        uint16_t format, bits;
        // 8-bit WAV samples are unsigned around 128, so 0xC0 gives (192 - 128) / 128 = 0.5. The
        // wider integer encodings are signed with the low byte first: 00 80 is -32768 and has to
        // give -1.
        std::vector<unsigned char> data;
    } cases[] = {
        {"8-bit", 1, 8, {0x00, 0xC0}},
        {"16-bit", 1, 16, {0x00, 0x80, 0x00, 0x40}},
        {"24-bit", 1, 24, {0x00, 0x00, 0x80, 0x00, 0x00, 0x40}},
        {"32-bit", 1, 32, {0, 0, 0, 0x80, 0, 0, 0, 0x40}},
        {"float",
         3,
         32,
         {0, 0, 0x80, 0xBF, uint8_t(halfBits), uint8_t(halfBits >> 8), uint8_t(halfBits >> 16),
          uint8_t(halfBits >> 24)}},
    };
    for (const Case& c : cases) {
        std::string error;
        AudioClipPtr clip = parseWav(WavBytes::make(c.format, 1, 8000, c.bits, c.data).b, "x", &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        ASSERT_EQ(clip->frames(), 2u) << c.what;
        EXPECT_NEAR(clip->samples()[0], -1.f, 1e-6f) << c.what;
        // The tolerance is tight enough to tell the divisors apart: 16384 / 32768 is exactly 0.5,
        // while 16384 / 32767 misses it by about 0.000015.
        EXPECT_NEAR(clip->samples()[1], 0.5f, 1e-6f) << c.what;
    }
}

TEST(Wav, DamagedOrUnsupportedFilesAreRefusedWithAReason) {
    std::vector<unsigned char> pcm(8, 0);
    const std::vector<unsigned char> good = WavBytes::make(1, 1, 44100, 16, pcm).b;
    // Offsets in the header from make(): 0 is the RIFF tag, 12 the format tag, 16 the format
    // chunk's size, 36 the data tag and 40 the data size.
    std::vector<unsigned char> notRiff = good, longFmt = good, noData = good, noFmt = good;
    notRiff[0] = 'X';
    longFmt[16] = longFmt[17] = 0xFF;
    // Cutting at 36 takes away the data chunk's header along with its samples, leaving a complete
    // format chunk.
    noData.resize(36);
    noFmt[12] = 'j';
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"not riff", notRiff, "not a RIFF/WAVE file"},
        {"fmt chunk longer than the file", longFmt, "past the end"},
        {"no data chunk", noData, "no data chunk"},
        {"no fmt chunk", noFmt, "no format chunk"},
        {"12-bit", WavBytes::make(1, 1, 44100, 12, pcm).b, "unsupported encoding"},
        {"compressed", WavBytes::make(2, 1, 44100, 16, pcm).b, "unsupported encoding"},
        {"no channels", WavBytes::make(1, 0, 44100, 16, pcm).b, "channel count"},
        {"absurd rate", WavBytes::make(1, 1, 5, 16, pcm).b, "sample rate"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parseWav(c.bytes, "x", &error), nullptr) << c.what;
        // Only a fragment of the message is matched, so the wording around it can change without
        // breaking the case.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // A streamed file whose data size was never filled in still plays what it holds.
    std::vector<unsigned char> streamed = good;
    // The size now claims 4294967295 bytes where 8 are present. Unlike an oversized format chunk,
    // this is cut to what is there: 8 bytes of 16-bit mono are 4 frames.
    streamed[40] = streamed[41] = streamed[42] = streamed[43] = 0xFF;
    AudioClipPtr clip = parseWav(streamed, "x");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frames(), 4u);

    std::string error;
    EXPECT_EQ(loadWav("/nonexistent/dir/none.wav", "x", &error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST(AudioClipTest, ShapeAndLevels) {
    AudioClipPtr c =
        makeClip("odd", 8000, 2, {0.5f, -0.5f, 0.5f, -0.5f, 0.9f});  // a stray half frame is dropped
    EXPECT_EQ(c->frames(), 2u);
    EXPECT_DOUBLE_EQ(c->length(), 2.0 / 8000);
    // The stray 0.9 would raise the peak if it had been kept.
    EXPECT_FLOAT_EQ(c->peak(), 0.5f);
    EXPECT_FLOAT_EQ(c->rms(), 0.5f);
    EXPECT_EQ(makeClip("none", 8000, 1, {})->length(), 0.0);
}

}  // namespace
}  // namespace engine

TEST(AudioClipTest, DeferredClipKnowsItsLengthAndMakesItsSamplesOnceWhenRead) {
    int made = 0;
    // 1500 frames at 1000 Hz are 1.5 s, and two channels make 3000 samples. The length and frame
    // count come from these arguments, not from what the function returns.
    auto clip = engine::makeDeferredClip("pad", 1000, 2, 1500, [&] {
        ++made;
        return std::vector<float>(1000, 0.5f);  // short of the promised length
    });
    EXPECT_DOUBLE_EQ(clip->length(), 1.5);
    EXPECT_EQ(clip->frames(), 1500u);
    EXPECT_FALSE(clip->samplesReady());
    EXPECT_EQ(made, 0) << "asking for the length must not make the samples";
    ASSERT_EQ(clip->samples().size(), 3000u) << "padded with silence to the promised length";
    EXPECT_FLOAT_EQ(clip->samples()[999], 0.5f);
    EXPECT_FLOAT_EQ(clip->samples()[1000], 0.f);
    // The peak needs the samples too, yet the function still runs once in all, because the first
    // read keeps its result.
    EXPECT_FLOAT_EQ(clip->peak(), 0.5f);
    EXPECT_TRUE(clip->samplesReady());
    EXPECT_EQ(made, 1);

    // Samples beyond the promised length are cut off, so the length reported beforehand stays
    // true.
    auto longer = engine::makeDeferredClip("cut", 1000, 1, 10, [] { return std::vector<float>(50, 1.f); });
    EXPECT_EQ(longer->samples().size(), 10u);
}

TEST(AudioClipTest, SixteenBitClipsReadAsFloatsAndSaveTheirOwnSamples) {
    int made = 0;
    auto clip = engine::makeDeferredClip16("music", 1000, 2, 4, [&] {
        ++made;
        // Six values are three stereo frames of the four promised; the last frame has to be filled
        // with zeros.
        return std::vector<int16_t>{32767, -32767, 16384, 0, -1, 1};  // a frame short
    });
    EXPECT_TRUE(clip->is16Bit());
    EXPECT_EQ(made, 0);
    const engine::SampleView s = clip->samples();
    ASSERT_EQ(s.size(), 8u) << "padded with silence to the promised length";
    EXPECT_EQ(made, 1);
    // In a 16-bit clip 32767 reads as exactly 1, so the divisor is 32767 here, not the 32768 used
    // when a WAV file is loaded.
    EXPECT_FLOAT_EQ(s[0], 1.f);
    EXPECT_FLOAT_EQ(s[1], -1.f);
    EXPECT_NEAR(s[2], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(s.back(), 0.f);
    EXPECT_FLOAT_EQ(clip->peak(), 1.f);
    // The mixer's rounding brings every stored sample back unchanged.
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(engine::AudioClip::to16(s[i]), clip->pcm16()[i]) << i;

    // Saved as WAV, the same 16-bit values come out, not a second rounding of them.
    auto path = (std::filesystem::temp_directory_path() / "brim_clip16.wav").string();
    ASSERT_TRUE(engine::saveWav(*clip, path));
    auto back = engine::loadWav(path, "back");
    std::remove(path.c_str());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->frames(), 4u);
    const int16_t expected[8] = {32767, -32767, 16384, 0, -1, 1, 0, 0};
    // Loading divided by 32768, so multiplying by the same number recovers the stored integers.
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(std::lround(back->samples()[i] * 32768.f), expected[i]) << i;
}
