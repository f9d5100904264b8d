#pragma once
// Opening the game's window: the SDL window with its GLES3 renderer, real input into the UI,
// and the SDL sound device. Headless runs never call it.
#include <string>

namespace schoolday {

struct DisplayOptions {
    bool hidden = false;  // screenshots from a headless run: an offscreen window
    bool sound = true;
    int width = 1280, height = 720;
};

bool OpenDisplay(const DisplayOptions& o, std::string* error);
void CloseDisplay();
bool DisplayOpen();
// Real seconds of the last frame (the window paces frames at 60 per second).
double DisplayFrameSeconds();
bool Screenshot(const std::string& path);
// Draws only when asked (the autoplay's picture tour): drawing every frame on a software GL
// would cost more than the whole game.
void SetDrawEveryFrame(bool on);
// Draws the current state once (one more frame) and writes it.
bool ShotNow(const std::string& path);
// The last frame's draw calls, triangles and renderer CPU time, as one line.
std::string RenderStatsLine();

}  // namespace schoolday
