#pragma once
// Writes RIFF/WAVE files: the canonical 44-byte header and interleaved samples.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace synth {

enum class WavSampleFormat { Pcm8, Pcm16, Pcm24, Float32 };

// Samples are clamped to [-1, 1] and rounded to the nearest step of 2^-(bits-1), the step readers
// divide by; no dither, so the same samples always give the same bytes.
std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int sampleRate, int channels,
                                    WavSampleFormat format = WavSampleFormat::Pcm16);

// Writes next to the target and renames, so a reader never sees half a file.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string* error);

}  // namespace synth
