#pragma once
// What the game asks of the platform: which one it runs on, and quitting.
#include <string>

namespace engine {

enum class PlatformKind { Desktop, Android };

struct Application {
    static PlatformKind platform();
    static void SetPlatform(PlatformKind p);  // --platform android takes the Android paths
    static bool IsAndroid() { return platform() == PlatformKind::Android; }
    // Asks the main loop to end after this frame.
    static void Quit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();
    static void ResetQuit();
    static std::string version() { return "1.0"; }
};

}  // namespace engine
