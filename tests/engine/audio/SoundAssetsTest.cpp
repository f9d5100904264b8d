// The sounds in assets/sounds are made by tools/synth; these tests keep the committed files
// and the generator in step and check what the game relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio/SoundClip.h"
#include "tools/synth/Sounds.h"

namespace engine {
namespace {

std::string SoundPath(const std::string& name) { return std::string(SD_ASSETS_DIR) + "/sounds/" + name + ".wav"; }

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundAssets, EveryGameSoundLoadsWithAFittingLength) {
    struct Case {
        const char* name;
        double minSeconds, maxSeconds;
    };
    const Case cases[] = {
        {"bell", 1, 4}, {"buzzer", 0.3, 1.5}, {"click", 0.01, 0.2}, {"right", 0.3, 2},
        {"wrong", 0.3, 1.5}, {"complete", 1.5, 2.5}, {"fail", 1, 3}, {"celebrate", 1, 3.5},
        {"whoosh", 0.3, 1.5}, {"snap", 0.05, 0.5}, {"pop", 0.05, 0.6}, {"quiz", 0.5, 2.5},
        {"door", 0.5, 2}, {"bus_engine", 1, 6}, {"footstep", 0.05, 0.5}, {"eat", 0.2, 1.5},
        {"pickup", 0.3, 1.5}, {"flush", 1.5, 5}, {"tap_water", 1, 6}, {"whistle", 0.3, 1.5},
        {"music_menu", 16, 24}, {"music_level", 16, 24}, {"splash_jingle", 2.5, 3.5},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = SoundClip::LoadWav(SoundPath(c.name), &error);
        ASSERT_TRUE(clip) << error << " (run sd_synth to make the sounds)";
        EXPECT_EQ(clip->Channels(), 1) << c.name;
        EXPECT_GE(clip->Length(), c.minSeconds) << c.name;
        EXPECT_LE(clip->Length(), c.maxSeconds) << c.name;
        float peak = 0;
        for (float s : clip->Samples()) peak = std::max(peak, std::abs(s));
        EXPECT_GT(peak, 0.3f) << c.name << " is nearly silent";
        EXPECT_LT(peak, 0.95f) << c.name << " leaves no headroom";
    }
}

TEST(SoundAssets, CommittedFilesAreWhatTheGeneratorMakes) {
    for (const synth::Sound& s : synth::AllSounds()) {
        const std::vector<std::uint8_t> made = synth::RenderWav(s);
        EXPECT_TRUE(made == ReadFile(SoundPath(s.name)))
            << s.name << ".wav differs from what tools/synth makes; run sd_synth and commit the result";
    }
}

TEST(SoundAssets, LoopsJoinWithoutAStep) {
    // Across the seam the wave must move no more than it does between neighbours inside the loop.
    for (const synth::Sound& s : synth::AllSounds()) {
        if (!s.loop) continue;
        std::string error;
        auto clip = SoundClip::LoadWav(SoundPath(s.name), &error, s.rate);
        ASSERT_TRUE(clip) << error;
        const auto x = clip->Samples();
        double largest = 0;
        for (std::size_t i = 1; i < x.size(); ++i) largest = std::max(largest, std::abs(double{x[i]} - x[i - 1]));
        EXPECT_LE(std::abs(double{x.front()} - x.back()), 0.5 * largest) << s.name;
        // Nor may the level jump more at the seam than between any two neighbouring stretches
        // inside (a downbeat may be louder than the bar before it, anywhere in the loop).
        const std::size_t window = static_cast<std::size_t>(s.rate / 20);
        auto level = [&](std::size_t from) {
            double e = 1e-12;
            for (std::size_t i = from; i < from + window; ++i) e += x[(i + x.size()) % x.size()] * x[(i + x.size()) % x.size()];
            return 10 * std::log10(e);
        };
        double insideJump = 0;
        for (std::size_t at = window; at + window <= x.size(); at += window)
            insideJump = std::max(insideJump, std::abs(level(at) - level(at - window)));
        const double seamJump = std::abs(level(0) - level(x.size() - window));
        EXPECT_LE(seamJump, insideJump + 0.5) << s.name << ": the level jumps at the seam";
    }
}

TEST(SoundAssets, FolderStaysSmall) {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SD_ASSETS_DIR) + "/sounds"))
        if (entry.is_regular_file()) total += entry.file_size();
    EXPECT_LT(total, std::uintmax_t{8} << 20);
}

}  // namespace
}  // namespace engine
