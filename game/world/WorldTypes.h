#pragma once
namespace game {
// Registers the school world's background and camera-effect behaviours with the reflection
// registry. Safe to call more than once.
void RegisterWorldTypes();
}  // namespace game
