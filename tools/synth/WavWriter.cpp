/*
 * Encodes float samples as a WAV file in memory and puts finished bytes on disk. EncodeWav lays
 * down the header field by field through the Put helpers, then converts each sample, with Quantize
 * serving the integer formats. WriteFileAtomically knows nothing of the format: it fills a
 * temporary file beside the target and renames it only once all bytes are written and the file is
 * closed.
 */
#include "tools/synth/WavWriter.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace synth {
namespace {

// Low byte first, as RIFF requires. Higher bits are dropped, so a negative sample cast to unsigned
// keeps its two's complement form: -2 is stored as FE FF.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Full scale is 2^(bits-1), as readers divide by it; +1.0 lands on the largest positive step.
std::int32_t Quantize(float x, int bits) {
    const double scale = static_cast<double>(std::int64_t{1} << (bits - 1));
    const double q = std::nearbyint(std::clamp(static_cast<double>(x), -1.0, 1.0) * scale);
    // With 16 bits the scale is 32768: -1.0 gives -32768, which fits, but +1.0 gives 32768 and is
    // cut to 32767.
    return static_cast<std::int32_t>(std::clamp(q, -scale, scale - 1));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int sampleRate, int channels,
                                    WavSampleFormat format) {
    assert(channels == 1 || channels == 2);
    assert(samples.size() % static_cast<std::size_t>(channels) == 0);
    const int bits = format == WavSampleFormat::Pcm8 ? 8 : format == WavSampleFormat::Pcm16 ? 16
                     : format == WavSampleFormat::Pcm24 ? 24 : 32;
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(bits / 8);
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * bytesPerSample);

    std::vector<std::uint8_t> b;
    b.reserve(44 + dataSize + 1);
    PutTag(b, "RIFF");
    // Counts everything after this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // chunk's header, then data and padding. Three bytes of data give 36 + 3 + 1 = 40.
    Put32(b, 36 + dataSize + (dataSize & 1));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, format == WavSampleFormat::Float32 ? 3 : 1);
    Put16(b, static_cast<std::uint32_t>(channels));
    Put32(b, static_cast<std::uint32_t>(sampleRate));
    Put32(b, static_cast<std::uint32_t>(sampleRate) * static_cast<std::uint32_t>(channels) * bytesPerSample);
    Put16(b, static_cast<std::uint32_t>(channels) * bytesPerSample);
    Put16(b, static_cast<std::uint32_t>(bits));
    PutTag(b, "data");
    // The pad byte is left out here, though the RIFF size includes it.
    Put32(b, dataSize);
    for (float x : samples) {
        switch (format) {
            // 8-bit WAV is unsigned with silence at 128, so -128..127 moves to 0..255.
            case WavSampleFormat::Pcm8: b.push_back(static_cast<std::uint8_t>(Quantize(x, 8) + 128)); break;
            case WavSampleFormat::Pcm16: Put16(b, static_cast<std::uint32_t>(Quantize(x, 16))); break;
            case WavSampleFormat::Pcm24: {
                const auto q = static_cast<std::uint32_t>(Quantize(x, 24));
                Put16(b, q & 0xffff);
                b.push_back(static_cast<std::uint8_t>(q >> 16));
                break;
            }
            case WavSampleFormat::Float32: {
                std::uint32_t u;
                std::memcpy(&u, &x, 4);
                Put32(b, u);
                break;
            }
        }
    }
    if (dataSize & 1) b.push_back(0);  // chunks are padded to an even size
    return b;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes buffered data, so a full disk may show up only here. It also runs after a
    // short write, so the handle is released before the file is removed.
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!wrote || !closed) {
        if (error) *error = "cannot write " + temp;
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message must be built before the removal, which reuses ec.
        if (error) *error = "cannot rename " + temp + " to " + path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace synth
