#pragma once
// What the scene and prefab fuzz targets share: the game started once per process (every engine
// and game type registered, headless, Android paths on), a private folder for its files, and the
// reset that gives each input the state of a fresh run.
#include <filesystem>
#include <string>

#include "fuzz/FuzzScratch.h"

namespace fuzz {

// Starts the game the first time; later calls do nothing.
void StartGameOnce();

// Back to a fresh run: no objects, routines or delayed calls, time at 0, class-wide state and the
// SDK stand-ins reset, no saved keys. The asset cache stays warm (assets are never changed once
// loaded), so an input costs what its own scene costs.
void ResetGame();

// Runs headless frames at the game's fixed step.
void StepFrames(int n);

// The assets folder the targets use: the shipped assets seen through links, with prefabs/ a
// folder of its own so that a target can add a prefab file of its own to it.
const std::filesystem::path& AssetsDir();

}  // namespace fuzz
