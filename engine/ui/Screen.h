#pragma once
// The screen in pixels. Headless runs have 1280 x 720 unless a test says otherwise; the window
// layer reports the real size with SetSize and applies SetResolution through its hook.
// Screen points (pointer positions, CanvasToScreen) have their origin at the bottom-left.
#include <functional>

namespace engine {

struct Screen {
    static int Width();
    static int Height();
    static bool FullScreen();

    // The window layer: the real size. It is also the size a reset of the run returns to.
    static void SetSize(int width, int height);
    // The game asks for a resolution (the main menu's resolution list). The size changes at
    // once; the window layer's hook, when there is one, resizes the window to match.
    static void SetResolution(int width, int height, bool fullscreen);
    static void SetResolutionHook(std::function<void(int width, int height, bool fullscreen)> hook);

    // Back to the size last given by SetSize (1280 x 720 by default).
    static void Reset();
};

}  // namespace engine
