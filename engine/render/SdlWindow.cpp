#include "engine/render/SdlWindow.h"

#include <SDL.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/ScreenLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiPass.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page draws the canvas only when the game hands the thread back: each frame waits here for
// the browser's next frame (and, while the tab is hidden, until it is shown again; see sd-pre.js).
EM_ASYNC_JS(void, sd_wait_browser_frame, (), { await Module.sdNextFrame(); });
#endif

namespace engine {
namespace {
SDL_Window* W(void* p) { return static_cast<SDL_Window*>(p); }

double Now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

std::string SizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// A press that started on a screen layer stays with that layer, and one that started in the
// game stays with the game, whatever opens or closes in between.
ScreenLayer* gLayerPress[11] = {};
bool gGamePress[11] = {};
}  // namespace

Window& Window::Get() {
    static Window w;
    return w;
}

Window* Window::Current() {
    Window& w = Get();
    return w.IsOpen() ? &w : nullptr;
}

bool Window::Open(const WindowOptions& o, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = why;
        Close();
        return false;
    };
    if (IsOpen()) Close();
    options_ = o;
    // The back key must reach the game instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("SDL video did not start: ") + SDL_GetError() +
                    " (no display? set SDL_VIDEODRIVER=offscreen or run under Xvfb)");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#ifdef __EMSCRIPTEN__
    // In a page the scene draws straight into the canvas (see the renderer): it needs depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
#else
    // The scene draws into a framebuffer of its own; the window's needs no depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    SDL_Window* win = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.width),
                                       std::max(1, o.height), flags);
    if (!win) return fail(std::string("SDL could not open a GL window: ") + SDL_GetError());
    window_ = win;
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    if (!ctx) return fail(std::string("no OpenGL ES 3.0 context: ") + SDL_GetError());
    context_ = ctx;
    SDL_GL_MakeCurrent(win, ctx);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!version || std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) < 1 || major < 3)
        return fail(std::string("the GL context is not OpenGL ES 3 (") + (version ? version : "no version") + ")");
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    RefreshSize();
    if (o.fullscreen) SetFullscreen(true);
    ConnectScreen(width_, height_);
    World::Get().AddSystem(this);
    lastPresent_ = nextDeadline_ = Now();
    Log::Info("Window: " + SizeText(width_, height_) + (fullscreen_ ? " full screen, " : ", ") + version);
    return true;
}

void Window::Close() {
    if (context_) {
        SDL_GL_MakeCurrent(W(window_), static_cast<SDL_GLContext>(context_));
        for (ScreenLayer* layer : ScreenLayers()) layer->ReleaseGpu();
        Renderer::Get().ReleaseGpu();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) {
        SDL_DestroyWindow(W(window_));
        World::Get().RemoveSystem(this);
    }
    window_ = context_ = nullptr;
    width_ = height_ = 0;
    fullscreen_ = false;
    Reset();
}

void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(W(window_), &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(W(window_), &w, &h);
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    ScreenResized(w, h);
    if (onResize) onResize(w, h);
}

bool Window::SetFullscreen(bool on) {
    if (!IsOpen()) return false;
    if (SDL_SetWindowFullscreen(W(window_), on ? SDL_WINDOW_FULLSCREEN : 0) != 0) {
        Log::Warning(std::string("Window: full screen ") + (on ? "on" : "off") + " refused (" + SDL_GetError() + "); kept as it was");
        return false;
    }
    fullscreen_ = on;
    RefreshSize();
    return true;
}

bool Window::SetResolution(int w, int h, bool fullscreen) {
    if (!IsOpen()) {
        Log::Warning("Window: SetResolution(" + SizeText(w, h) + ") without an open window; nothing changed");
        return false;
    }
    const std::string kept = "; kept " + SizeText(width_, height_) + (fullscreen_ ? " full screen" : " windowed");
    int display = std::max(0, SDL_GetWindowDisplayIndex(W(window_)));
    int maxW = 0, maxH = 0;
    for (int i = 0, n = SDL_GetNumDisplayModes(display); i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0) {
            maxW = std::max(maxW, m.w);
            maxH = std::max(maxH, m.h);
        }
    }
    // Some drivers (offscreen) list no real modes: the desktop size is then the limit.
    if (maxW <= 0 || maxH <= 0) {
        SDL_DisplayMode d;
        if (SDL_GetDesktopDisplayMode(display, &d) == 0) {
            maxW = d.w;
            maxH = d.h;
        }
    }
    GLint maxRb = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRb);
    if (maxRb > 0) {
        maxW = maxW > 0 ? std::min(maxW, int(maxRb)) : int(maxRb);
        maxH = maxH > 0 ? std::min(maxH, int(maxRb)) : int(maxRb);
    }
    if (w <= 0 || h <= 0 || (maxW > 0 && w > maxW) || (maxH > 0 && h > maxH)) {
        Log::Warning("Window: the display cannot show " + SizeText(w, h) + (fullscreen ? " full screen" : "") + " (largest " +
                     SizeText(maxW, maxH) + ")" + kept);
        return false;
    }
    if (fullscreen) {
        SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, w, h, 0, nullptr}, closest;
        if (SDL_GetClosestDisplayMode(display, &want, &closest)) SDL_SetWindowDisplayMode(W(window_), &closest);
    }
    if (fullscreen_ && !fullscreen) SDL_SetWindowFullscreen(W(window_), 0);
    SDL_SetWindowSize(W(window_), w, h);
    if (fullscreen && SDL_SetWindowFullscreen(W(window_), SDL_WINDOW_FULLSCREEN) != 0) {
        Log::Warning("Window: the display refused " + SizeText(w, h) + " full screen (" + SDL_GetError() + ")" + kept);
        SDL_SetWindowSize(W(window_), width_, height_);
        return false;
    }
    fullscreen_ = fullscreen;
    RefreshSize();
    return true;
}

void Window::Present() {
    if (!IsOpen()) return;
#ifdef __EMSCRIPTEN__
    // WebGL shows the frame when the thread goes back to the browser, which the wait does. SDL's
    // swap would only hand it back once more (a sleep of 0 ms: one more unwinding of the whole
    // stack each frame, and a timer task between the frame and the wait).
    sd_wait_browser_frame();
    const double now = Now();
#else
    SDL_GL_SwapWindow(W(window_));
    double now = Now();
    if (options_.targetFps > 0) {
        const double period = 1.0 / options_.targetFps;
        nextDeadline_ += period;
        // Fallen behind by more than a frame (a load, a breakpoint): start counting afresh.
        if (now > nextDeadline_ + period) nextDeadline_ = now;
        // Sleep most of the wait, then spin the last bit: SDL_Delay is only millisecond-exact.
        while (now < nextDeadline_) {
            double left = nextDeadline_ - now;
            if (left > 0.002) SDL_Delay(Uint32((left - 0.001) * 1000));
            now = Now();
        }
    }
#endif
    frameSeconds_ = std::clamp(now - lastPresent_, 0.0, 0.25);
    lastPresent_ = now;
}

void Window::EndOfFrame() { Present(); }

void Window::ReleaseKeys() {
    for (bool& k : keys_) k = false;
    for (KeyCode k : {KeyCode::Escape, KeyCode::Space, KeyCode::E, KeyCode::W, KeyCode::A, KeyCode::S, KeyCode::D, KeyCode::Up,
                      KeyCode::Down, KeyCode::Left, KeyCode::Right, KeyCode::Return, KeyCode::Backspace, KeyCode::F1})
        if (Input::GetKey(k)) Input::SetKey(k, false);
    InputAxes::ReleaseButton("Jump");
    InputAxes::ReleaseButton("Grab");
}

void Window::Reset() {
    for (bool& k : keys_) k = false;
    axisOwned_[0] = axisOwned_[1] = false;
    mouseDown_ = false;
    fingerCount_ = 0;
    std::fill(std::begin(gLayerPress), std::end(gLayerPress), nullptr);
    std::fill(std::begin(gGamePress), std::end(gGamePress), false);
}

void Window::Pointer(int id, Vec2 px, int phase) {
    if (id < 0 || id > 10) return;
    if (phase == kPointerDown) {
        gLayerPress[id] = LayerTakingPresses();
        gGamePress[id] = !gLayerPress[id];
    }
    if (ScreenLayer* layer = gLayerPress[id]) {
        if (phase == kPointerUp) {
            gLayerPress[id] = nullptr;
            const auto& stack = ScreenLayers();
            // A layer taken off the stack while the finger was down hears nothing.
            if (std::find(stack.begin(), stack.end(), layer) != stack.end())
                layer->PressReleased(Vec2(px.x, float(height_) - px.y), width_, height_);
        }
        return;
    }
    if (!gGamePress[id]) return;
    if (phase == kPointerUp) gGamePress[id] = false;
    if (onPointer) onPointer(id, px, phase);
}

void Window::HandleEvent(const void* p) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(p);
    for (ScreenLayer* layer : ScreenLayers()) layer->Feed(&e);
    const bool layerTakesKeys = LayerTakingKeys() != nullptr;
    switch (e.type) {
        case SDL_QUIT: Application::Quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) RefreshSize();
            // Keys released while another window has the focus never arrive: let go of all.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseKeys();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat) break;
            const SDL_Keycode k = e.key.keysym.sym;
            if (down && (k == SDLK_F11 || ((k == SDLK_RETURN) && (e.key.keysym.mod & KMOD_ALT)))) {
                ToggleFullscreen();
                break;
            }
            // Releases always go through, so nothing stays held when a layer took the press. F1
            // goes through too: the application opens and closes its inspector with it.
            if (down && layerTakesKeys && k != SDLK_F1) break;
            auto key = [&](KeyCode c) {
                Input::SetKey(c, down);
                if (onKey) onKey(c, down);
            };
            switch (k) {
                case SDLK_LEFT: keys_[0] = down; key(KeyCode::Left); break;
                case SDLK_a: keys_[0] = down; key(KeyCode::A); break;
                case SDLK_RIGHT: keys_[1] = down; key(KeyCode::Right); break;
                case SDLK_d: keys_[1] = down; key(KeyCode::D); break;
                case SDLK_UP: keys_[2] = down; key(KeyCode::Up); break;
                case SDLK_w: keys_[2] = down; key(KeyCode::W); break;
                case SDLK_DOWN: keys_[3] = down; key(KeyCode::Down); break;
                case SDLK_s: keys_[3] = down; key(KeyCode::S); break;
                case SDLK_SPACE:
                    key(KeyCode::Space);
                    if (down) InputAxes::PressButton("Jump");
                    else InputAxes::ReleaseButton("Jump");
                    break;
                case SDLK_e:
                    key(KeyCode::E);
                    if (down) InputAxes::PressButton("Grab");
                    else InputAxes::ReleaseButton("Grab");
                    break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK: key(KeyCode::Escape); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: key(KeyCode::Return); break;
                case SDLK_BACKSPACE: key(KeyCode::Backspace); break;
                case SDLK_F1: key(KeyCode::F1); break;
                default: break;
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (!layerTakesKeys && onTextInput) onTextInput(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            // A touch also arrives as a synthetic mouse event; the finger events carry it.
            const bool motion = e.type == SDL_MOUSEMOTION;
            if ((motion ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) break;
            if (!motion && e.button.button != SDL_BUTTON_LEFT) break;
            int ww = 1, wh = 1;
            SDL_GetWindowSize(W(window_), &ww, &wh);
            int mx = motion ? e.motion.x : e.button.x, my = motion ? e.motion.y : e.button.y;
            Vec2 px(float(mx) * float(width_) / float(std::max(1, ww)), float(height_) - float(my) * float(height_) / float(std::max(1, wh)));
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                mouseDown_ = true;
                Pointer(0, px, kPointerDown);
            } else if (mouseDown_) {
                if (e.type == SDL_MOUSEBUTTONUP) mouseDown_ = false;
                Pointer(0, px, motion ? kPointerMove : kPointerUp);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Vec2 px(e.tfinger.x * float(width_), (1.0f - e.tfinger.y) * float(height_));
            int slot = -1;
            for (int i = 0; i < fingerCount_; ++i)
                if (fingers_[i].sdlId == e.tfinger.fingerId) slot = i;
            if (e.type == SDL_FINGERDOWN) {
                if (slot >= 0 || fingerCount_ == 10) break;
                // The smallest id not in use, so a second finger is 2 while the first is down.
                int id = 1;
                for (bool used = true; used; ++id) {
                    used = false;
                    for (int i = 0; i < fingerCount_; ++i) used |= fingers_[i].id == id;
                    if (!used) break;
                }
                fingers_[fingerCount_++] = {e.tfinger.fingerId, id};
                Pointer(id, px, kPointerDown);
            } else if (slot >= 0) {
                int id = fingers_[slot].id;
                if (e.type == SDL_FINGERUP) fingers_[slot] = fingers_[--fingerCount_];
                Pointer(id, px, e.type == SDL_FINGERUP ? kPointerUp : kPointerMove);
            }
            break;
        }
        default: break;
    }
}

void Window::Input() {
    if (!IsOpen()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(&e);
    // The keyboard drives the stick axes only while its keys are held.
    const char* axes[2] = {"Horizontal", "Vertical"};
    const float values[2] = {float(keys_[1]) - float(keys_[0]), float(keys_[2]) - float(keys_[3])};
    const bool held[2] = {keys_[0] || keys_[1], keys_[2] || keys_[3]};
    // A key eases in over about a quarter of a second, so that a short tap only nudges the
    // child round; letting go stops at once.
    // The frame's time, so a fixed-step run eases alike; a slow frame never jumps it to full.
    const float step = std::min(Time::UnscaledDeltaTime(), 1.0f / 30) * 4.0f;
    for (int i = 0; i < 2; ++i) {
        if (held[i]) {
            if (!axisOwned_[i] || keyAxis_[i] * values[i] <= 0) keyAxis_[i] = 0;
            keyAxis_[i] = values[i] > keyAxis_[i] ? std::min(values[i], keyAxis_[i] + step) : std::max(values[i], keyAxis_[i] - step);
            Joystick::SetAxis(axes[i], keyAxis_[i]);
            axisOwned_[i] = true;
        } else if (axisOwned_[i]) {
            Joystick::SetAxis(axes[i], 0);
            keyAxis_[i] = 0;
            axisOwned_[i] = false;
        }
    }
}

}  // namespace engine
