#pragma once
namespace game {
// Registers the school-day tasks (pick-ups, zones and switches, lunch, the school bus) and the
// path mover with the reflection registry, and binds the tasks to the day sequencer. Safe to
// call more than once.
void RegisterDayTaskTypes();
}  // namespace game
