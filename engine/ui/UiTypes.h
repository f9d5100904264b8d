#pragma once
// The UI kit's component types and its sprite loader, registered with the reflection registry
// and the asset registry; and the UI system of the frame. Both are safe to call again.
namespace engine {
void RegisterUiTypes();
void InstallUi();  // defined in UiSystem.cpp
}  // namespace engine
