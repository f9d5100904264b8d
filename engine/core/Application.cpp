#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
RuntimePlatform gPlatform = RuntimePlatform::LinuxPlayer;
bool gQuit = false;
int gExit = 0;
}  // namespace

RuntimePlatform Application::platform() { return gPlatform; }
void Application::SetPlatform(RuntimePlatform p) { gPlatform = p; }
void Application::Quit(int code) {
    if (!gQuit) Log::Info("Application.Quit");
    gQuit = true;
    gExit = code;
}
bool Application::QuitRequested() { return gQuit; }
int Application::ExitCode() { return gExit; }
void Application::ResetQuit() { gQuit = false; gExit = 0; }
}  // namespace engine
