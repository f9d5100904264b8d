#pragma once
// The live inspector (Dear ImGui), toggled with F1: the scene's objects as a tree, and for the
// chosen object each component with its registered fields as the reflection registry writes
// them, plus the renderer's figures for the frame. Debug only; it draws over the frame.
namespace engine {

class Inspector {
public:
    static Inspector& Get();
    bool Visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }
    // F1 opens it only when the program allows it (a developer build, or --dev).
    void SetAllowed(bool on) { allowed_ = on; if (!on) visible_ = false; }
    bool Allowed() const { return allowed_; }
    void Toggle() { visible_ = allowed_ && !visible_; }
    // Feeds an SDL event to ImGui while the inspector is shown; true when it was fed.
    bool ProcessEvent(const void* sdlEvent);
    bool WantsMouse() const;
    bool WantsKeyboard() const;
    // Builds and renders the inspector into the bound framebuffer (when visible).
    void Draw();
    void Shutdown();

private:
    bool Init();
    bool visible_ = false;
    bool allowed_ = false;
    bool ready_ = false;
    unsigned long long selected_ = 0;  // instance id of the chosen object
};

}  // namespace engine
