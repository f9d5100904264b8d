// sd_synth: makes the game's sounds from code and writes them as 16-bit mono WAV files.
//   sd_synth [--out DIR] [NAME...]   default DIR is the project's assets/sounds
// The output is deterministic: running it again gives the same bytes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/synth/Sounds.h"
#include "tools/synth/WavWriter.h"

// Arguments are all resolved before anything is rendered, so an unknown name returns 2 with no
// file written. A failure to create the directory or write a file returns 1.
int main(int argc, char** argv) {
    std::string outDir = SD_SOUNDS_DIR;
    std::vector<const synth::Sound*> chosen;
    for (int i = 1; i < argc; ++i) {
        // An --out with nothing after it falls through to the name lookup and is reported as an
        // unknown sound.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else if (const synth::Sound* s = synth::FindSound(argv[i])) {
            chosen.push_back(s);
        } else {
            std::fprintf(stderr, "sd_synth: unknown sound '%s'; known sounds are:", argv[i]);
            for (const synth::Sound& k : synth::AllSounds()) std::fprintf(stderr, " %s", k.name);
            std::fprintf(stderr, "\n");
            return 2;
        }
    }
    // A name given twice is rendered and counted twice.
    if (chosen.empty())
        for (const synth::Sound& s : synth::AllSounds()) chosen.push_back(&s);

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "sd_synth: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
        return 1;
    }
    std::size_t total = 0;
    for (const synth::Sound* s : chosen) {
        const std::vector<std::uint8_t> bytes = synth::RenderWav(*s);
        const std::string path = outDir + "/" + s->name + ".wav";
        std::string error;
        // The first failure ends the run; files already written stay in place.
        if (!synth::WriteFileAtomically(path, bytes, &error)) {
            std::fprintf(stderr, "sd_synth: %s\n", error.c_str());
            return 1;
        }
        // Takes off the 44 header bytes and divides by 2 bytes per mono sample: 124844 bytes at
        // 48000 Hz are 62400 samples, or 1.30 s.
        const double seconds = static_cast<double>(bytes.size() - 44) / 2.0 / s->rate;
        std::printf("%-14s %6.2f s %5d Hz %8zu bytes%s\n", s->name, seconds, s->rate, bytes.size(),
                    s->loop ? "  loop" : "");
        total += bytes.size();
    }
    std::printf("%zu sounds, %zu bytes in %s\n", chosen.size(), total, outDir.c_str());
    return 0;
}
