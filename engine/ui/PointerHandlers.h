#pragma once
// Which components handle which pointer event. A component handles an event when its class
// overrides that hook of Component; the walk up from a hit object stops at the first object
// with an active, enabled handler, as the game's UI expects (a label on a button passes the
// press to the button; a locked level's overlay keeps it from the button behind).
#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace engine {

enum class PointerHook { Down, Up, Drag, Click };

bool HandlesPointer(const Component* c, PointerHook hook);
// The first object from `go` upwards with an active handler of the event, or null.
SceneObject* FindPointerHandler(SceneObject* go, PointerHook hook);
// Calls the event on every active handler of `go`. False when it has none.
bool ExecutePointer(SceneObject* go, PointerHook hook, PointerEvent& e);

}  // namespace engine
