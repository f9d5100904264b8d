/*
 * Adds Transform to the reflection registry, then UiRect, which is registered with Transform named
 * beside it.
 */
#include "engine/scene/EngineTypes.h"

#include "engine/core/Transform.h"
#include "engine/scene/Reflection.h"

namespace engine {
void RegisterCoreTypes() {
    Registry& r = Registry::Get();
    r.Register<Transform>("Transform");
    r.Register<UiRect, Transform>("UiRect");
}
}  // namespace engine
