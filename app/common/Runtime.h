#pragma once
// Starting the engine and the game: types, systems, the data folder, saved settings, the
// settings file and the build list. The game, the autoplay, the checker and the tests share it.
#include <string>

namespace schoolday {

struct RuntimeOptions {
    bool headless = true;
    std::string dataDir;   // empty: the user's data folder
    std::string platform;  // "android" takes the Android paths
    std::string assets;    // empty: SD_ASSETS_DIR or ./assets
    std::string lang;      // --lang: the game's language ("en", "es"); empty: saved, else the system's
};

class Runtime {
public:
    // Safe to call again: each call starts a clean run (tests call it per case).
    static bool Init(const RuntimeOptions& o, std::string* error = nullptr);
    // Runs frames at the fixed headless step (1/60 s). Stops early when the game asks to quit.
    static void StepFrames(long n);
    static void StepSeconds(double s) { StepFrames(long(s * 60.0 + 0.5)); }
    static void Shutdown();
};

// Parses "--flag value" options shared by the executables. Unknown flags return false with the
// flag in *error.
struct CommandLine {
    RuntimeOptions runtime;
    std::string scene;
    long frames = -1;
    std::string screenshot;
    long atFrame = -1;
    bool window = false;
    std::string days;
    bool fromStart = false;
    long failDay = 0;  // the autoplay fails this day on purpose, then restarts it
    long skipDay = 0;  // ... or skips it
    bool grownUps = false;  // the autoplay visits the grown-ups' progress view after the days
    std::string shots;  // the autoplay's picture tour folder
    bool traceWrites = false;   // the autoplay prints every saved-settings write (kill test)
    long settingsEvery = 0;     // ... changes the settings through the game's screens
    bool continueDays = false;  // ... plays on from the saved progress
    long soakDays = 0;          // ... plays that many days in one process (soak)
    int width = 1280, height = 720;  // --size WxH: the window's (or offscreen picture's) size
    bool watchCamera = false;  // the autoplay checks that no wall stands between camera and child
    bool dev = false;                 // --dev: the live inspector on F1
    bool noReading = false;     // ... plays as a child who cannot read yet
    std::string difficulty;     // ... fixes the grown-ups' level: auto, easy, middle or hard
    bool help = false;
    bool Parse(int argc, char** argv, std::string* error);
};

}  // namespace schoolday
