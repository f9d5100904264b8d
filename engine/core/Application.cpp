/*
 * Keeps the platform kind and the quit request in file-level state; Quit only records the request.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
PlatformKind gPlatform = PlatformKind::Desktop;
bool gQuit = false;
int gExit = 0;
}  // namespace

PlatformKind Application::platform() { return gPlatform; }
void Application::SetPlatform(PlatformKind p) { gPlatform = p; }
void Application::Quit(int code) {
    // Logged once per request; repeated calls still replace the exit code.
    if (!gQuit) Log::Info("Application.Quit");
    gQuit = true;
    gExit = code;
}
bool Application::QuitRequested() { return gQuit; }
int Application::ExitCode() { return gExit; }
void Application::ResetQuit() { gQuit = false; gExit = 0; }
}  // namespace engine
