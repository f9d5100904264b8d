#pragma once
// The game's window: SDL2 with an OpenGL ES 3.0 context (a real display, Xvfb, or
// SDL_VIDEODRIVER=offscreen without any display), full screen, resolution changes, frame
// pacing, and the platform's events turned into the engine's input.
//
// As a System it pumps events in the frame's input phase (add it after InputSystem, whose
// BeginFrame must run first) and presents the frame at the end of the frame:
//   - arrows and WASD feed the joystick axes "Horizontal" and "Vertical", only while one of the
//     keys is held (on release the axis goes back to 0 once, so on-screen sticks keep working);
//   - Space presses the cross-platform button "Jump", E presses "Grab";
//   - Escape and the Android back key are KeyCode::Escape;
//   - mouse (left button) and touch go to onPointer: id 0 for the mouse, 1.. for fingers;
//     synthetic mouse events made from touches are ignored so a tap arrives once;
//   - while an ad overlay is up it takes the pointer: a release on its close button closes it,
//     elsewhere it counts as a click on the ad;
//   - F1 toggles the live inspector, F11 or Alt+Enter toggles full screen;
//   - closing the window quits (Application::Quit).
// Pointer positions are in frame pixels with the origin at the bottom-left, y up.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

enum PointerPhase : int { kPointerDown = 0, kPointerMove = 1, kPointerUp = 2 };

struct WindowOptions {
    std::string title = "School Day";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    // Frames are paced to this rate with the real clock (0: no waiting, as tests want).
    int targetFps = 60;
    bool hidden = false;
};

class Window : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Window; }
    static Window& Get();
    // The open window, or null (headless runs).
    static Window* Current();

    // Opens the window and its GL context and adds the window to the world's systems. False
    // with a reason when SDL cannot give a GL ES 3 context.
    bool Open(const WindowOptions& options, std::string* error = nullptr);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // The frame's size in pixels (the GL drawable).
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool IsFullscreen() const { return fullscreen_; }
    bool SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    // Changes the size (and full screen). When the display cannot show it, logs one line and
    // keeps the current size; returns false.
    bool SetResolution(int width, int height, bool fullscreen);

    // Real seconds between the last two presented frames, for World::Frame.
    double FrameSeconds() const { return frameSeconds_; }
    // Swaps and waits for the next frame slot. EndOfFrame calls it.
    void Present();
    void SetTargetFps(int fps) { options_.targetFps = fps; }
    int TargetFps() const { return options_.targetFps; }

    std::function<void(int id, Vec2 px, int phase)> onPointer;
    std::function<void(std::string_view utf8)> onTextInput;
    // Every key the game knows (KeyCode), as it goes down or up: text fields take Backspace,
    // Return and the arrows from here.
    std::function<void(KeyCode key, bool down)> onKey;
    std::function<void(int width, int height)> onResize;

    void Input() override;
    void EndOfFrame() override;
    void Reset() override;

    void* NativeWindow() const { return window_; }
    void* NativeContext() const { return context_; }

private:
    Window() = default;
    void HandleEvent(const void* sdlEvent);
    void RefreshSize();
    void Pointer(int id, Vec2 px, int phase);
    void ReleaseKeys();

    void* window_ = nullptr;
    void* context_ = nullptr;
    WindowOptions options_;
    int width_ = 0, height_ = 0;
    bool fullscreen_ = false;
    double frameSeconds_ = 1.0 / 60.0;
    double lastPresent_ = 0, nextDeadline_ = 0;
    bool mouseDown_ = false;
    bool keys_[4] = {false, false, false, false};  // left, right, up, down
    bool axisOwned_[2] = {false, false};           // the keyboard set the axis and must reset it
    float keyAxis_[2] = {0, 0};                    // eased toward the held keys, as a stick is pushed
    struct Finger {
        long long sdlId;
        int id;
    };
    Finger fingers_[10] = {};
    int fingerCount_ = 0;
};

}  // namespace engine
