#pragma once
// The live inspector (Dear ImGui), toggled with F1: the scene's objects as a tree, and for the
// chosen object each component with its registered fields as the reflection registry writes
// them, plus the renderer's figures for the frame. Debug only. It is a screen layer: the
// application puts it on the stack (topmost) and decides which key shows it.
#include "engine/render/ScreenLayer.h"

namespace engine {

class Inspector : public ScreenLayer {
public:
    static Inspector& Get();
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    // F1 opens it only when the program allows it (a developer build, or --dev).
    void SetAllowed(bool on) { allowed_ = on; if (!on) visible_ = false; }
    bool Allowed() const { return allowed_; }
    void Toggle() { visible_ = allowed_ && !visible_; }

    void Draw(Draw2D&, int, int) override {}
    // Presses and keys over the inspector's windows are its own while it is shown.
    bool TakesPresses() const override;
    bool TakesKeys() const override;
    void Feed(const void* sdlEvent) override;
    // Builds and renders the inspector into the bound framebuffer (when visible).
    void DrawOwn() override;
    void ReleaseGpu() override;

private:
    bool Init();
    bool visible_ = false;
    bool allowed_ = false;
    bool ready_ = false;
    unsigned long long selected_ = 0;  // instance id of the chosen object
};

}  // namespace engine
