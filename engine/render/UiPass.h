#pragma once
// The UI layer's drawing: every active canvas (by sorting order, later siblings on top) after
// the 3D pass, and the debug GUI buttons after the GUI pass. Built from the ui layer when the
// build has it (UiPass.cpp); without it these draw nothing (UiPassNone.cpp).
namespace engine {

class Draw2D;

void DrawCanvases(Draw2D& d, int width, int height);
void DrawGuiButtons(Draw2D& d, int width, int height);
// GPU copies of sprites, freed with the renderer's other GL objects.
void ReleaseUiTextures();
// The window reports its size to the UI's Screen and takes the game's resolution requests.
void ConnectScreen(int width, int height);
void ScreenResized(int width, int height);

}  // namespace engine
