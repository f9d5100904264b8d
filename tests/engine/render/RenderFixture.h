/*
 * Provides two layers of test set-up. The first prepares the engine before each test and offers
 * helpers that create objects and cameras; the second adds the window and renderer, which are
 * opened once and reused. If the window cannot be opened, the error is kept and drawing tests skip
 * themselves. Otherwise they advance the world by whole frames, read the picture back and look at
 * its pixels.
 */
#pragma once
// A fresh world per test with the render types registered, and for drawing tests one hidden
// offscreen window shared by the whole test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/anim/AnimationController.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/scene/Asset.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

namespace rendertest {
using namespace engine;

inline void RegisterAll() {
    RegisterCoreTypes();
    RegisterRenderTypes();
    RegisterRenderComponentTypes();
    RegisterAnimTypes();
}

class SceneTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterAll();
    }

    static SceneObject* Object(const char* name, MeshKind mesh, Vec3 pos, Vec3 scale = Vec3(1), Color c = Color::White()) {
        SceneObject* go = SceneObject::Create(name);
        go->transform()->SetPosition(pos);
        go->transform()->SetLocalScale(scale);
        auto* r = go->Add<MeshDraw>();
        r->mesh = mesh;
        r->color = c;
        return go;
    }
    // A main camera at `pos` looking at `target`.
    static Camera* MainCamera(Vec3 pos, Vec3 target, float fov = 60) {
        SceneObject* go = SceneObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition(pos);
        go->transform()->LookAt(target);
        auto* c = go->Add<Camera>();
        c->fieldOfView = fov;
        return c;
    }
};

// Drawing tests: one window for the program, opened on first use.
class DrawTest : public SceneTest {
protected:
    static constexpr int kWidth = 320, kHeight = 240;
    // Runs once per suite, before its first test. The final 0 passed to setenv keeps a video
    // driver that the environment already names.
    static void SetUpTestSuite() {
        // Headless machines have no display; the offscreen driver renders with Mesa via EGL.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetStdout(false);
        InputSystem::Install();
        // Suites that follow find the window open and reuse it. After a failed opening this does
        // not hold, so the next suite tries again and replaces the stored error.
        if (Window::Get().IsOpen()) return;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.targetFps = 0;
        o.hidden = true;
        std::string err;
        openError() = Window::Get().Open(o, &err) ? "" : err;
        Renderer::Install();
    }
    void SetUp() override {
        // The skip leaves SetUp at once, so the world is not prepared and the test body does not
        // run.
        if (!openError().empty()) GTEST_SKIP() << "no GL ES 3 context: " << openError();
        SceneTest::SetUp();
        // An earlier test may have resized the shared window, and pixel positions in the tests
        // rely on this size.
        if (Window::Get().Width() != kWidth || Window::Get().Height() != kHeight) Window::Get().SetResolution(kWidth, kHeight, false);
        Application::ResetQuit();
    }
    static std::string& openError() {
        // A static inside the function gives the whole program one error string; empty means that
        // opening worked.
        static std::string e;
        return e;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) World::Get().Frame(World::kHeadlessFrame);
    }
    static Bitmap Shot() {
        Bitmap b;
        // A failed read is recorded but does not stop the test, so the bitmap is returned either
        // way.
        EXPECT_TRUE(Renderer::Get().ReadPixels(b));
        return b;
    }
};

// Scales the bytes to 0..1 and drops alpha, so 51 becomes 0.2. The position must lie inside the
// bitmap.
inline Vec3 Rgb(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.At(x, y);
    return Vec3(p[0], p[1], p[2]) / 255.0f;
}

}  // namespace rendertest
