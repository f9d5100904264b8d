// Builds without the ui layer (SD_ONLY_LAYERS without "ui"): there are no canvases to draw.
#include "engine/render/UiPass.h"

namespace engine {
void DrawCanvases(Draw2D&, int, int) {}
void DrawGuiButtons(Draw2D&, int, int) {}
void ReleaseUiTextures() {}
void ConnectScreen(int, int) {}
void ScreenResized(int, int) {}
}  // namespace engine
