/*
 * Feeds WAV files built in memory to the decoder and checks what it accepts, what it refuses and
 * how it words a refusal. Most inputs start as a well-formed file from the synth tool's encoder,
 * in which a case then overwrites header fields, inserts chunks or cuts off the end. The tables
 * hold functions that build their bytes when called, so each case starts from a fresh file. Two
 * tests go through LoadWav and a path on disk, and the last one damages bytes at random.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "tools/synth/Dsp.h"
#include "tools/synth/WavWriter.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;
using synth::WavSampleFormat;

// Offsets in the canonical 44-byte header the writer makes.
constexpr std::size_t kRiffSize = 4, kFmtSize = 16, kTag = 20, kChannels = 22, kRate = 24,
                      kBlockAlign = 32, kBits = 34, kDataTag = 36, kDataSize = 40, kHeader = 44;

// Writes the low byte first, as RIFF files store numbers: 0xFFFE becomes FE FF. It overwrites
// bytes in place and never grows the vector, so at + 1 must already be inside it.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, static_cast<std::uint16_t>(v));
    Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Returns interleaved samples. The second channel is shifted in phase and negated, so swapped or
// mixed channels show up as large errors, and the peak of 0.8 keeps clear of clipping in the
// integer formats.
std::vector<float> Signal(std::size_t frames, int channels) {
    std::vector<float> s(frames * channels);
    for (std::size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            s[f * channels + c] = static_cast<float>(0.8 * std::sin(0.05 * f + c) * (c ? -1 : 1));
    return s;
}

// By default 64 mono frames of 16 bits: 128 bytes of samples after the 44-byte header, 172 in all.
// Sizes and messages expected further down rest on these numbers.
Bytes ValidWav(std::size_t frames = 64, int channels = 1, int rate = 48000) {
    return synth::EncodeWav(Signal(frames, channels), rate, channels, WavSampleFormat::Pcm16);
}

// The default rate equals that of ValidWav, so nothing is resampled and frame counts come back
// unchanged.
std::shared_ptr<SoundClip> Decode(const Bytes& b, std::string* error, int rate = 48000) {
    return SoundClip::DecodeWav(b, "test.wav", error, rate);
}

TEST(WavDecoder, RoundTripsEveryFormatThroughTheToolsWriter) {
    struct Case {
        WavSampleFormat format;
        int channels;
        float tolerance;  // half a step; a whole one for 24-bit, which a float cannot hold exactly
    };
    const Case cases[] = {
        {WavSampleFormat::Pcm8, 1, 0.5f / 128}, {WavSampleFormat::Pcm8, 2, 0.5f / 128},
        {WavSampleFormat::Pcm16, 1, 0.5f / 32768}, {WavSampleFormat::Pcm16, 2, 0.5f / 32768},
        {WavSampleFormat::Pcm24, 1, 1.0f / 8388608}, {WavSampleFormat::Pcm24, 2, 1.0f / 8388608},
        {WavSampleFormat::Float32, 1, 0.0f}, {WavSampleFormat::Float32, 2, 0.0f},
    };
    for (const Case& c : cases) {
        const std::vector<float> in = Signal(501, c.channels);  // odd size: 8-bit mono needs a pad byte
        std::string error;
        auto clip = Decode(synth::EncodeWav(in, 48000, c.channels, c.format), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Channels(), c.channels);
        EXPECT_EQ(clip->Frames(), 501);
        ASSERT_EQ(clip->Samples().size(), in.size());
        float worst = 0;
        for (std::size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::abs(clip->Samples()[i] - in[i]));
        EXPECT_LE(worst, c.tolerance) << "format " << static_cast<int>(c.format) << ", " << c.channels << " ch";
    }
}

TEST(WavDecoder, ALoadedFileIsResampledToTheMixerRate) {
    const int rate = 44100;
    std::vector<float> tone(rate / 2);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 441.0 * i / rate));
    const std::string path = (std::filesystem::temp_directory_path() / "sd_audio_tone.wav").string();
    std::string error;
    ASSERT_TRUE(synth::WriteFileAtomically(path, synth::EncodeWav(tone, rate, 1), &error)) << error;

    auto clip = SoundClip::LoadWav(path, &error);
    // Removed before the assertion, so that a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->SampleRate(), kMixerSampleRate);
    // 22050 frames at 44100 Hz are 0.5 s, which makes 24000 frames at 48000 Hz.
    EXPECT_EQ(clip->Frames(), 24000);
    EXPECT_DOUBLE_EQ(clip->Length(), 0.5);
    // Output frame 1200 falls at source position 1102.5, midway between two samples, so the value
    // compared here is an interpolated one.
    EXPECT_NEAR(clip->Samples()[1200], 0.5 * std::sin(2 * M_PI * 441.0 * 1200 / 48000), 2e-3);
}

TEST(WavDecoder, MissingFileNamesThePath) {
    std::string error;
    EXPECT_FALSE(SoundClip::LoadWav("/no/such/dir/bell.wav", &error));
    EXPECT_NE(error.find("/no/such/dir/bell.wav"), std::string::npos) << error;
}

TEST(WavDecoder, AcceptsWhatRealWritersProduce) {
    struct Case {
        const char* what;
        std::function<Bytes()> make;
    };
    const Case cases[] = {
        {"RIFF size larger than the file",
         [] { Bytes b = ValidWav(); Put32(b, kRiffSize, 0xFFFFFFF0u); return b; }},
        {"RIFF size of zero (streamed)", [] { Bytes b = ValidWav(); Put32(b, kRiffSize, 0); return b; }},
        {"odd-sized chunk with its pad byte before the format, RIFF size not updated",
         [] {
             // The chunk declares 3 bytes but takes 12 in the file: 8 of header, 3 of content and
             // 1 of padding. A decoder that skips only the declared size lands one byte early and
             // misses the format chunk. Offset 12 is just behind the "WAVE" tag.
             Bytes b = ValidWav();
             const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
             b.insert(b.begin() + 12, list.begin(), list.end());
             return b;
         }},
        {"garbage chunk after the data",
         [] { Bytes b = ValidWav(); const Bytes junk = {'j', 'u', 'n', 'k', 0xff, 0xff, 0xff, 0x7f}; b.insert(b.end(), junk.begin(), junk.end()); return b; }},
        {"WAVE_FORMAT_EXTENSIBLE",
         [] {
             // The format chunk grows from 16 to 40 bytes. The 24 extra bytes go in at offset 36,
             // where the 16-byte body that starts at 20 ends, and they push the data chunk back to
             // offset 60.
             Bytes b = ValidWav();
             Put32(b, kFmtSize, 40);
             Put16(b, kTag, 0xFFFE);
             // cbSize 22, valid bits 16, channel mask, then the PCM sub-format GUID.
             Bytes ext = {22, 0, 16, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
             b.insert(b.begin() + kDataTag, ext.begin(), ext.end());
             return b;
         }},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = Decode(c.make(), &error);
        ASSERT_TRUE(clip) << c.what << ": " << error;
        EXPECT_EQ(clip->Frames(), 64) << c.what;
    }
}

TEST(WavDecoder, RefusesMalformedFiles) {
    struct Case {
        const char* what;
        std::function<Bytes()> make;
        const char* message;
    };
    const Case cases[] = {
        {"empty", [] { return Bytes{}; }, "too short"},
        {"header cut short", [] { Bytes b = ValidWav(); b.resize(10); return b; }, "too short"},
        {"not RIFF", [] { Bytes b = ValidWav(); std::memcpy(b.data(), "RIFX", 4); return b; }, "not a RIFF/WAVE"},
        {"not WAVE", [] { Bytes b = ValidWav(); std::memcpy(b.data() + 8, "AVI ", 4); return b; }, "not a RIFF/WAVE"},
        {"truncated samples", [] { Bytes b = ValidWav(); b.resize(b.size() - 20); return b; }, "truncated"},
        {"huge data size", [] { Bytes b = ValidWav(); Put32(b, kDataSize, 0xFFFFFFF0u); return b; }, "truncated"},
        {"huge format size", [] { Bytes b = ValidWav(); Put32(b, kFmtSize, 0x7FFFFFFFu); return b; }, "truncated"},
        {"zero channels", [] { Bytes b = ValidWav(); Put16(b, kChannels, 0); Put16(b, kBlockAlign, 0); return b; }, "0 channels"},
        {"six channels", [] { Bytes b = ValidWav(); Put16(b, kChannels, 6); Put16(b, kBlockAlign, 12); return b; }, "6 channels"},
        {"compressed (ADPCM)", [] { Bytes b = ValidWav(); Put16(b, kTag, 2); return b; }, "compressed or unknown"},
        {"12-bit PCM", [] { Bytes b = ValidWav(); Put16(b, kBits, 12); return b; }, "12-bit PCM"},
        {"16-bit float", [] { Bytes b = ValidWav(); Put16(b, kTag, 3); return b; }, "16-bit float"},
        {"rate zero", [] { Bytes b = ValidWav(); Put32(b, kRate, 0); return b; }, "sample rate 0 Hz"},
        {"rate absurd", [] { Bytes b = ValidWav(); Put32(b, kRate, 0xFFFFFFFFu); return b; }, "sample rate"},
        {"block align wrong", [] { Bytes b = ValidWav(); Put16(b, kBlockAlign, 3); return b; }, "block align 3"},
        {"format chunk too small", [] { Bytes b = ValidWav(); Put32(b, kFmtSize, 14); return b; }, "needs 16"},
        {"no data chunk", [] { Bytes b = ValidWav(); std::memcpy(b.data() + kDataTag, "junk", 4); return b; }, "no 'data'"},
        {"no format chunk", [] { Bytes b = ValidWav(); std::memcpy(b.data() + 12, "junk", 4); return b; }, "no 'fmt '"},
        {"no samples", [] { Bytes b = ValidWav(); Put32(b, kDataSize, 0); b.resize(kHeader); return b; }, "no samples"},
        {"partial frame", [] { Bytes b = ValidWav(64, 2); Put32(b, kDataSize, 64 * 4 - 2); return b; }, "whole number of frames"},
        {"float not a number",
         [] {
             Bytes b = synth::EncodeWav(std::vector<float>(8, 0.0f), 48000, 1, WavSampleFormat::Float32);
             // Overwrites the second float sample with the bit pattern of a quiet NaN.
             Put32(b, kHeader + 4, 0x7FC00000u);
             return b;
         },
         "not a finite"},
        {"too long once resampled",
         // 1 kHz audio to 48 kHz grows 48 times; refused before that much is allocated.
         [] { return synth::EncodeWav(std::vector<float>(SoundClip::kMaxSamples / 40, 0.0f), 1000, 1); },
         "too long"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.make(), &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(error.rfind("WAV 'test.wav': ", 0), 0u) << "the message names the file: " << error;
    }
}

// Messages may give offsets and sizes but must not echo tags read from the file; QZQZ is planted
// as a tag that would be easy to spot. The first chunk starts at byte 12, and 0x7FFFFFFF is the
// 2147483647 in the message. Cutting 20 bytes from 128 leaves the 108 named in the last case.
TEST(WavDecoder, RefusalsNameNoBytesOfTheFile) {
    struct Case {
        const char* what;
        std::function<Bytes()> make;
        const char* message;
    };
    const Case cases[] = {
        {"not RIFF", [] { Bytes b = ValidWav(); std::memcpy(b.data(), "QZQZ", 4); return b; }, "not a RIFF/WAVE file"},
        {"an unknown chunk cut short", [] { Bytes b = ValidWav(); std::memcpy(b.data() + 12, "QZQZ", 4); Put32(b, kFmtSize, 0x7FFFFFFFu); return b; },
         "the chunk at byte 12 declares 2147483647 bytes"},
        {"samples cut short", [] { Bytes b = ValidWav(); b.resize(b.size() - 20); return b; }, "the 'data' chunk declares 128 bytes but only 108 remain"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Decode(c.make(), &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.find("QZQZ"), std::string::npos) << c.what << ": " << error;
    }
}

TEST(WavDecoder, RefusalWithoutErrorStringIsLoggedOnce) {
    LogCapture log;
    // Four bytes hold the RIFF tag but no complete header, and the null error pointer sends the
    // reason to the log.
    EXPECT_FALSE(SoundClip::DecodeWav(Bytes{'R', 'I', 'F', 'F'}, "short.wav", nullptr));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("short.wav"));
}

TEST(WavDecoder, RandomCorruptionNeverCrashes) {
    // Damaged headers and chunk tables must give a clean refusal or a valid clip; with the
    // sanitizer build this also proves no read goes out of bounds.
    const Bytes good = ValidWav(200, 2, 44100);
    // The fixed seed repeats the same damage on each run, so a failing round can be reproduced.
    // The source is 44100 Hz stereo, so files that are still accepted usually pass through the
    // resampler too.
    synth::Rng rng(2024);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes b = good;
        // One to four bytes are overwritten, and the same position may be hit twice.
        const int hits = 1 + static_cast<int>(rng.Next() % 4);
        for (int h = 0; h < hits; ++h) {
            // Mostly the header, where the sizes live.
            const std::size_t at = rng.Uniform() < 0.8 ? rng.Next() % kHeader : rng.Next() % b.size();
            b[at] = static_cast<std::uint8_t>(rng.Next());
        }
        // The new length runs from 0 to one less than the old, so the file always gets shorter and
        // may end up empty.
        if (rng.Uniform() < 0.3) b.resize(rng.Next() % b.size());
        std::string error;
        auto clip = Decode(b, &error);
        if (clip) {
            // Damage to sample values alone can leave a valid file, so acceptance is fine as long
            // as the clip is not empty and keeps to the size limit.
            EXPECT_GT(clip->Frames(), 0);
            EXPECT_LE(clip->Samples().size(), SoundClip::kMaxSamples);
        } else {
            EXPECT_FALSE(error.empty());
            ++refused;
        }
    }
    // Guards the test itself: if fewer than about a third of the 3000 rounds were refused, the
    // damage would hardly be reaching the header checks.
    EXPECT_GT(refused, 1000);
}

}  // namespace
}  // namespace engine
