// RIFF/WAVE reading for SoundClip. Every size in the file is checked against the bytes really
// present before it is used, so a broken header can neither read past the end nor make us
// allocate what it claims.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// These three tags are the ones the decoder accepts; the extensible tag is only a wrapper, and
// DecodeWav replaces it with the plain tag found further into the chunk.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Builds the value from single bytes, low byte first, so neither the host's byte order nor the
// pointer's alignment matters: 0x44 0xAC gives 0xAC44, which is 44100. The caller must have
// checked that the bytes are there.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The array type takes exactly four characters plus the terminator, and only the four are
// compared. The match is case-sensitive, and p needs four readable bytes.
bool Is(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }
// Messages name the chunks this decoder reads and place any other by offset: the bytes of a
// damaged file never go into a log line.
std::string ChunkName(const std::uint8_t* p, std::size_t pos) {
    if (Is(p, "fmt ")) return "the 'fmt ' chunk";
    if (Is(p, "data")) return "the 'data' chunk";
    return "the chunk at byte " + std::to_string(pos);
}

// The 'fmt ' chunk's fields as read, not yet validated. blockAlign is the byte size of one frame,
// that is, one sample for every channel.
struct Format {
    std::uint16_t tag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Turns one stored sample into a float, with integer formats scaled to the range from -1 up to
// just below 1. It does not report a bad format: DecodeWav must have accepted the tag and bit
// depth first, which is why the last case of each branch can stand for the one depth that remains.
float DecodeSample(const std::uint8_t* p, const Format& f) {
    if (f.tag == kFormatFloat) {
        if (f.bits == 32) {
            float v;
            std::uint32_t u = U32(p);
            // Copies the bit pattern; a pointer cast would break the aliasing rules.
            std::memcpy(&v, &u, 4);
            return v;
        }
        double v;
        std::uint64_t u = static_cast<std::uint64_t>(U32(p)) |
                          (static_cast<std::uint64_t>(U32(p + 4)) << 32);
        std::memcpy(&v, &u, 8);
        return static_cast<float>(v);
    }
    switch (f.bits) {
        // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
        // gives about 0.992.
        case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
        case 24: {
            std::int32_t v = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
            // Extends the sign of a 24-bit value by hand: 0xFFFFFF has the top bit set, so
            // 16777215 - 16777216 gives -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v / 8388608.0);
        }
        default: return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

std::shared_ptr<SoundClip> SoundClip::DecodeWav(std::span<const std::uint8_t> bytes,
                                                std::string name, std::string* error,
                                                int targetRate) {
    // Each failure leaves through here with a null clip. The message goes to the caller's string
    // when there is one and to the log otherwise, not to both.
    auto refuse = [&](const std::string& why) -> std::shared_ptr<SoundClip> {
        std::string message = "WAV '" + name + "': " + why;
        if (error) *error = std::move(message);
        else Log::Error(message);
        return nullptr;
    };
    // Checked before any arithmetic, because the rate is later cast to unsigned, where a negative
    // value would turn huge.
    if (targetRate < kMinSampleRate || targetRate > kMaxSampleRate)
        return refuse("target rate " + std::to_string(targetRate) + " Hz is out of range");
    // The 12 bytes are the RIFF tag, its size and the WAVE tag; the first chunk starts right after
    // them.
    if (bytes.size() < 12) return refuse("file is too short to be a WAV file");
    const std::uint8_t* base = bytes.data();
    if (!Is(base, "RIFF") || !Is(base + 8, "WAVE"))
        return refuse("not a RIFF/WAVE file");

    // Writers often get the RIFF size wrong (zero when streamed, stale after editing), so only
    // the bytes really present bound the chunks.
    const std::size_t end = bytes.size();

    Format fmt;
    bool haveFmt = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t pos = 12;
    // Stops as soon as both chunks are known, so they may come in either order and whatever
    // follows them is not examined. The condition leaves room for a full 8-byte chunk header, so
    // the subtraction for the remaining bytes cannot wrap.
    while (pos + 8 <= end && !(haveFmt && data)) {
        const std::uint8_t* chunk = base + pos;
        const std::size_t size = U32(chunk + 4);
        const std::size_t left = end - pos - 8;
        if (size > left)
            return refuse(ChunkName(chunk, pos) + " declares " + std::to_string(size) +
                          " bytes but only " + std::to_string(left) +
                          " remain; the file is truncated or corrupt");
        const std::uint8_t* body = chunk + 8;
        if (Is(chunk, "fmt ")) {
            // The fields read below reach up to byte 16 of the body.
            if (size < 16) return refuse("'fmt ' chunk is " + std::to_string(size) + " bytes, needs 16");
            fmt.tag = U16(body);
            fmt.channels = U16(body + 2);
            // Capped at the largest int so that a damaged rate cannot turn negative in the cast.
            fmt.rate = static_cast<int>(std::min<std::uint32_t>(U32(body + 4), 0x7fffffff));
            fmt.blockAlign = U16(body + 12);
            fmt.bits = U16(body + 14);
            if (fmt.tag == kFormatExtensible) {
                if (size < 40) return refuse("extensible 'fmt ' chunk is too short");
                fmt.tag = U16(body + 24);  // the sub-format GUID starts with the plain format tag
            }
            haveFmt = true;
        } else if (Is(chunk, "data")) {
            // Points into the caller's bytes without copying, so the samples must be decoded
            // before this function returns.
            data = body;
            dataSize = size;
        }
        // A 5-byte chunk advances 8 + 5 + 1 = 14 bytes. If the last chunk lacks its padding byte,
        // pos lands one past the end and the loop simply stops.
        pos += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFmt) return refuse("has no 'fmt ' chunk");
    if (!data) return refuse("has no 'data' chunk");

    if (fmt.tag != kFormatPcm && fmt.tag != kFormatFloat)
        return refuse("format " + std::to_string(fmt.tag) +
                      " is compressed or unknown; export it as 16-bit PCM");
    // Has to cover exactly the depths DecodeSample handles; a depth added here without a case
    // there would be decoded as another one.
    const bool bitsOk = fmt.tag == kFormatPcm
                            ? (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32)
                            : (fmt.bits == 32 || fmt.bits == 64);
    if (!bitsOk)
        return refuse(std::to_string(fmt.bits) + "-bit " +
                      (fmt.tag == kFormatPcm ? "PCM" : "float") + " samples are not supported");
    if (fmt.channels != 1 && fmt.channels != 2)
        return refuse("has " + std::to_string(fmt.channels) +
                      " channels; only mono and stereo are supported");
    if (fmt.rate < kMinSampleRate || fmt.rate > kMaxSampleRate)
        return refuse("sample rate " + std::to_string(fmt.rate) + " Hz is outside " +
                      std::to_string(kMinSampleRate) + "-" + std::to_string(kMaxSampleRate) + " Hz");
    const int bytesPerSample = fmt.bits / 8;
    // 16-bit stereo must declare 2 * 2 = 4. This rules out padding inside a frame, which the
    // sample loop relies on when it steps by bytesPerSample, and it keeps the divisor below from
    // being zero.
    if (fmt.blockAlign != fmt.channels * bytesPerSample)
        return refuse("block align " + std::to_string(fmt.blockAlign) + " does not match " +
                      std::to_string(fmt.channels) + " channels of " + std::to_string(fmt.bits) +
                      " bits");
    if (dataSize == 0) return refuse("'data' chunk holds no samples");
    if (dataSize % static_cast<std::size_t>(fmt.blockAlign) != 0)
        return refuse("'data' chunk size " + std::to_string(dataSize) +
                      " is not a whole number of frames");

    const std::size_t frames = dataSize / static_cast<std::size_t>(fmt.blockAlign);
    // The length after resampling, rounded to the nearest frame: 1000 frames from 22050 to 48000
    // Hz are 2176.87, giving 2177. The product is formed in 64 bits, as it can exceed 32.
    const std::uint64_t outFrames =
        (std::uint64_t{frames} * static_cast<std::uint64_t>(targetRate) + fmt.rate / 2) /
        static_cast<std::uint64_t>(fmt.rate);
    // Both lengths are limited before anything is allocated, since the source is the longer one
    // when the rate goes down and the result when it goes up.
    if (std::uint64_t{frames} * fmt.channels > kMaxSamples ||
        outFrames * static_cast<std::uint64_t>(fmt.channels) > kMaxSamples)
        return refuse("is too long (" + std::to_string(frames / static_cast<std::size_t>(fmt.rate)) +
                      " s); clips are limited to " + std::to_string(kMaxSamples) + " samples");

    // Samples stay interleaved as in the file: left, right, left, right for stereo.
    std::vector<float> samples(frames * static_cast<std::size_t>(fmt.channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = DecodeSample(data + i * static_cast<std::size_t>(bytesPerSample), fmt);
    if (fmt.tag == kFormatFloat)
        for (float& s : samples)
            if (!std::isfinite(s)) return refuse("holds a float sample that is not a finite number");
    // Comes after the finite check, because interpolation would spread a NaN into neighbouring
    // samples.
    if (fmt.rate != targetRate) samples = ResampleLinear(samples, fmt.channels, fmt.rate, targetRate);
    // The name may be moved only now: refuse reads it by reference and is not called after this
    // point.
    return FromSamples(std::move(name), targetRate, fmt.channels, std::move(samples), error);
}

std::shared_ptr<SoundClip> SoundClip::LoadWav(const std::string& path, std::string* error,
                                              int targetRate) {
    auto refuse = [&](const std::string& why) -> std::shared_ptr<SoundClip> {
        std::string message = "WAV '" + path + "': " + why;
        if (error) *error = std::move(message);
        else Log::Error(message);
        return nullptr;
    };
    std::error_code ec;
    // The size is asked first so that an oversized file is refused before a buffer is allocated
    // for it.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return refuse("cannot be read (" + ec.message() + "); check the asset path");
    if (size > kMaxFileBytes)
        return refuse("is " + std::to_string(size >> 20) + " MB; sound files are limited to " +
                      std::to_string(kMaxFileBytes >> 20) + " MB");
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file that shrank since its size was taken fails the read and is refused. An empty one
    // passes here and is refused by DecodeWav as too short.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return refuse("cannot be read; check the asset path and permissions");
    return DecodeWav(bytes, path, error, targetRate);
}

}  // namespace engine
