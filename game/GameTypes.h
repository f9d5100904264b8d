#pragma once
namespace game {
// Registers every game behaviour with the reflection registry and every class-wide state with
// the world's resets. The one list of the game's classes.
void RegisterGameTypes();
}  // namespace game
