#pragma once
// The GLES3 renderer, a System of the frame loop. In the draw phase it renders the main camera's
// view of every MeshDraw (one directional light, ambient light, emission, contact shadows),
// instanced by mesh and textures, then the UI canvases; after the debug GUI pass it adds the
// debug buttons, the ad overlays and the inspector, and hands the frame to the window.
//
// The frame is drawn into a framebuffer of the window's size, so a screenshot can be taken at
// any time after a frame and shows exactly that frame. Without an open window nothing is drawn.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Bitmap.h"

namespace engine {

class Draw2D;

struct RenderStats {
    int drawCalls = 0;  // every draw call of the frame, 3D and 2D
    int triangles = 0;
    int instances = 0;  // mesh instances drawn (figure parts count one each)
    int batches = 0;    // instanced 3D draws
    int culled = 0;     // renderers outside the view
    int width = 0, height = 0;
    double cpuMilliseconds = 0;  // time spent in the renderer's hooks this frame
};

class Renderer : public System {
public:
    SystemPlace Place() const override { return SystemPlace::Render; }
    static Renderer& Get();
    // Adds the renderer to the world's systems; add it after the window and the UI layer.
    static void Install();

    void Draw() override;
    void EndGui() override;

    // Counts of the last drawn frame.
    const RenderStats& Stats() const;
    // The last drawn frame, top row first, opaque. False when no frame was drawn yet.
    bool ReadPixels(Bitmap& out);
    bool WriteScreenshot(const std::string& path);

    // Layers that draw over the frame (full-screen video, tools) do it here: called after the
    // debug buttons and before the ad overlays, with the 2D pass and the frame size.
    std::function<void(Draw2D&, int width, int height)> onOverlay;
    // Frees every GL object; the window calls it before its context goes.
    void ReleaseGpu();

private:
    Renderer();
    ~Renderer() override;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes the last drawn frame as a PNG, the right way up. False (logged) on failure.
bool WriteScreenshot(const std::string& path);

}  // namespace engine
