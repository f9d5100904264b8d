#include <cstdlib>
#include <string>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/SoundClip.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace engine {

std::shared_ptr<SoundClip> SoundClip::DecodeOgg(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
    if (bytes.size() > kMaxFileBytes || bytes.size() > std::size_t{0x7fffffff}) {
        if (error) *error = "SoundClip '" + name + "': the file is too large";
        return nullptr;
    }
    // Decoded straight into a vector of the stream's own length, the decoder working in a
    // buffer of one fixed size: a game that says hundreds of lines keeps reusing the same blocks
    // instead of growing its heap with ever other sizes.
    static constexpr int kWork = 256 * 1024;
    std::vector<char> work(kWork);
    stb_vorbis_alloc alloc{work.data(), kWork};
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &err, &alloc);
    if (!v && err == VORBIS_outofmem) {
        work.assign(4 * kWork, 0);
        alloc = {work.data(), int(work.size())};
        v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &err, &alloc);
    }
    if (!v) {
        if (error) *error = "SoundClip '" + name + "': not an Ogg Vorbis stream the decoder can read (error " + std::to_string(err) + ")";
        return nullptr;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    const int channels = info.channels, rate = int(info.sample_rate);
    const std::size_t frames = stb_vorbis_stream_length_in_samples(v);
    std::vector<float> samples;
    if (channels > 0 && frames * std::size_t(channels) <= kMaxSamples) {
        samples.resize(frames * std::size_t(channels));
        std::size_t done = 0;
        while (done < samples.size()) {
            const int n = stb_vorbis_get_samples_float_interleaved(v, channels, samples.data() + done, int(samples.size() - done));
            if (n <= 0) break;
            done += std::size_t(n) * std::size_t(channels);
        }
        samples.resize(done);
    }
    stb_vorbis_close(v);
    // FromSamples refuses a bad channel count, rate or length with its own message. The clip keeps
    // its own rate: the mixer interpolates, and speech at 22 kHz takes half the memory.
    return FromSamples(std::move(name), rate, channels, std::move(samples), error);
}

std::shared_ptr<SoundClip> SoundClip::LoadOgg(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        if (error) *error = "SoundClip '" + path + "': " + (ec ? "cannot be read" : "the file is too large");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!in || in.gcount() != std::streamsize(bytes.size())) {
        if (error) *error = "SoundClip '" + path + "': cannot be read";
        return nullptr;
    }
    return DecodeOgg(bytes, path, error);
}

}  // namespace engine
