#pragma once
// The table of the game's sounds: asset name, rate, and the code that makes it.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "tools/synth/Dsp.h"

namespace synth {

struct Sound {
    const char* name;  // asset name: assets/sounds/<name>.wav
    int rate;
    bool loop;         // made to repeat without a seam
    Samples (*render)(int rate);
};

std::span<const Sound> AllSounds();
const Sound* FindSound(std::string_view name);
// Mono 16-bit WAV bytes of the sound; the same on every run.
std::vector<std::uint8_t> RenderWav(const Sound& sound);

// Recipes, one per sound (Effects.cpp, Music.cpp).
Samples Bell(int rate);
Samples Buzzer(int rate);
Samples Click(int rate);
Samples Right(int rate);
Samples Wrong(int rate);
Samples Complete(int rate);
Samples Fail(int rate);
Samples Celebrate(int rate);
Samples Whoosh(int rate);
Samples Snap(int rate);
Samples Pop(int rate);
Samples Quiz(int rate);
Samples Door(int rate);
Samples BusEngine(int rate);
Samples Footstep(int rate);
Samples Eat(int rate);
Samples Pickup(int rate);
Samples Flush(int rate);
Samples TapWater(int rate);
Samples Whistle(int rate);
Samples MusicMenu(int rate);
Samples MusicLevel(int rate);
Samples SplashJingle(int rate);

}  // namespace synth
