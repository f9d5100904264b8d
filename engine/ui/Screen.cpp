/*
 * Holds one process-wide screen size and fullscreen flag, and rejects sizes that are not positive
 * with a warning, leaving the state as it was. SetSize moves both the current and the base size,
 * SetResolution only the current one.
 */
#include "engine/ui/Screen.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 1280, height = 720;
    int baseWidth = 1280, baseHeight = 720;
    bool fullscreen = true;
    std::function<void(int, int, bool)> hook;
};
ScreenState& State() {
    static ScreenState s;
    return s;
}
bool Valid(const char* what, int w, int h) {
    if (w > 0 && h > 0) return true;
    Log::Warning(std::string("Screen.") + what + ": " + std::to_string(w) + " x " + std::to_string(h) +
                 " is not a screen size; give a width and a height above 0");
    return false;
}
}  // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }
bool Screen::FullScreen() { return State().fullscreen; }

void Screen::SetSize(int width, int height) {
    if (!Valid("SetSize", width, height)) return;
    ScreenState& s = State();
    s.width = s.baseWidth = width;
    s.height = s.baseHeight = height;
}

void Screen::SetResolution(int width, int height, bool fullscreen) {
    if (!Valid("SetResolution", width, height)) return;
    ScreenState& s = State();
    s.width = width;
    s.height = height;
    s.fullscreen = fullscreen;
    // Called after the state is stored, so a hook that reads Width or Height gets the new size.
    if (s.hook) s.hook(width, height, fullscreen);
}

void Screen::SetResolutionHook(std::function<void(int, int, bool)> hook) { State().hook = std::move(hook); }

void Screen::Reset() {
    ScreenState& s = State();
    // After SetSize(1920, 1080) and SetResolution(1280, 720, false), this returns to 1920 x 1080
    // and fullscreen, without calling the hook.
    s.width = s.baseWidth;
    s.height = s.baseHeight;
    s.fullscreen = true;
}

}  // namespace engine
