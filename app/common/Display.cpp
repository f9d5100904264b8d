/*
 * Connects the window, the renderer and the sound device to the engine's shared systems. Input
 * flows from the window's callbacks into UiSystem, and pictures come from the Renderer, which
 * draws while it is among the World's systems. OpenDisplay sets all of this up and CloseDisplay
 * takes the devices down again.
 */
#include "app/common/Display.h"

#include <cstdio>

#include "app/common/AdLayer.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/audio/SdlAudioOutput.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Inspector.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiSystem.h"

namespace schoolday {
using namespace engine;

bool OpenDisplay(const DisplayOptions& o, std::string* error) {
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.hidden = o.hidden;
    wo.targetFps = o.hidden ? 0 : 60;
    Window& w = Window::Get();
    // A failed open returns before any callback, renderer or screen layer is installed.
    if (!w.Open(wo, error)) return false;
    w.onPointer = [](int id, Vec2 px, int phase) {
        UiSystem& ui = UiSystem::Get();
        if (phase == kPointerDown) ui.PointerDown(id, px);
        else if (phase == kPointerMove) ui.PointerMove(id, px);
        else ui.PointerUp(id, px);
    };
    w.onTextInput = [](std::string_view t) { UiSystem::Get().TypeText(t); };
    w.onKey = [](KeyCode k, bool down) {
        // Releases are dropped; otherwise one press of F1 would toggle the inspector twice.
        if (!down) return;
        if (k == KeyCode::F1) Inspector::Get().Toggle();
        UiSystem& ui = UiSystem::Get();
        if (k == KeyCode::Backspace) ui.Key(UiKey::Backspace);
        else if (k == KeyCode::Return) ui.Key(UiKey::Enter);
        else if (k == KeyCode::Left) ui.Key(UiKey::Left);
        else if (k == KeyCode::Right) ui.Key(UiKey::Right);
    };
    Renderer::Install();
    AddScreenLayer(&AdLayer::Get());  // over the game: banners, and the interstitial that takes every press
    AddScreenLayer(&Inspector::Get());  // topmost: a developer's window over everything
    if (o.sound) {
        // A sound device that does not open is no failure: the audio output is left as it was and
        // OpenDisplay still returns true.
        if (auto out = SdlAudioOutput::Open(AudioSystem::Get().mixer())) AudioSystem::Get().UseOutput(std::move(out));
    }
    return true;
}

void CloseDisplay() {
    AudioSystem::Get().UseOutput(nullptr);
    // GPU objects have to go while the window still holds its GL context, so this comes before
    // Close.
    Renderer::Get().ReleaseGpu();
    Window::Get().Close();
}

bool DisplayOpen() { return Window::Get().IsOpen(); }
double DisplayFrameSeconds() { return Window::Get().FrameSeconds(); }
bool Screenshot(const std::string& path) { return Renderer::Get().WriteScreenshot(path); }

void SetDrawEveryFrame(bool on) {
    if (on) World::Get().AddSystem(&Renderer::Get());
    else World::Get().RemoveSystem(&Renderer::Get());
}

bool ShotNow(const std::string& path) {
    World& w = World::Get();
    w.AddSystem(&Renderer::Get());
    // The frame also steps the game by kHeadlessFrame, so two shots in a row show two successive
    // moments. The renderer is taken out again even when writing the picture fails.
    w.Frame(World::kHeadlessFrame);
    bool ok = Renderer::Get().WriteScreenshot(path);
    w.RemoveSystem(&Renderer::Get());
    return ok;
}

std::string RenderStatsLine() {
    const RenderStats& s = Renderer::Get().Stats();
    char buf[160];
    std::snprintf(buf, sizeof buf, "render: %d draw calls, %d triangles, %d instances, %.2f ms renderer CPU", s.drawCalls, s.triangles,
                  s.instances, s.cpuMilliseconds);
    return buf;
}

}  // namespace schoolday
