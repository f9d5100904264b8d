#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/SoundClip.h"

extern "C" int stb_vorbis_decode_memory(const unsigned char* mem, int len, int* channels, int* sample_rate, short** output);

namespace engine {

std::shared_ptr<SoundClip> SoundClip::DecodeOgg(std::span<const std::uint8_t> bytes, std::string name, std::string* error) {
    if (bytes.size() > kMaxFileBytes || bytes.size() > std::size_t{0x7fffffff}) {
        if (error) *error = "SoundClip '" + name + "': the file is too large";
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(bytes.data(), int(bytes.size()), &channels, &rate, &pcm);
    if (frames < 0 || !pcm) {
        std::free(pcm);
        if (error) *error = "SoundClip '" + name + "': not an Ogg Vorbis stream the decoder can read";
        return nullptr;
    }
    std::vector<float> samples;
    if (channels > 0 && std::size_t(frames) * std::size_t(channels) <= kMaxSamples) {
        samples.resize(std::size_t(frames) * std::size_t(channels));
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(pcm[i]) / 32768.0f;
    }
    std::free(pcm);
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
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        if (error) *error = "SoundClip '" + path + "': cannot be read";
        return nullptr;
    }
    return DecodeOgg(bytes, path, error);
}

}  // namespace engine
