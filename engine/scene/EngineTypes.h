#pragma once
namespace engine {
// Registers the engine's own component types with the reflection registry. Each layer adds
// its types here, so this is the one list of engine components.
void RegisterCoreTypes();
}  // namespace engine
