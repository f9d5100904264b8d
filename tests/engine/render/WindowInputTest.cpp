/*
 * Pushes SDL events into the queue, runs frames and checks what comes out: joystick axes, buttons,
 * keys, pointer calls, screen layers, quitting and window sizes. An event has no effect until
 * Frames processes the queue, so tests push first, run a frame and then look. The fixture records
 * pointer calls in presses, while key handlers are set by the tests that need them. Window, input
 * and inspector are shared objects, so keys are released and handlers and layers removed before a
 * test ends.
 */
#include <cmath>
#include <gtest/gtest.h>

#include <SDL.h>

#include "RenderFixture.h"
#include "engine/render/Inspector.h"
#include "engine/ui/Screen.h"

namespace rendertest {

class WindowInputTest : public DrawTest {
protected:
    // Queues a key event with the same fields a real one carries: state, key, scancode and the id
    // of the game's window. SDL_PushEvent returns 1 when the event was queued, 0 when a filter
    // dropped it and a negative number on error.
    static void Key(SDL_Keycode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Window::Get().NativeWindow()));
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Motion and button data are different members of the SDL_Event union, so only the one that
    // fits the type may be filled. Passing SDL_TOUCH_MOUSEID as which marks the event as made from
    // a touch.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    struct Press {
        int id;
        Vec2 px;
        int phase;
    };
    std::vector<Press> presses;
    void SetUp() override {
        DrawTest::SetUp();
        presses.clear();
        Window::Get().onPointer = [this](int id, Vec2 px, int phase) { presses.push_back({id, px, phase}); };
    }
    void TearDown() override {
        // The handler captures this, so it must not outlive the fixture.
        Window::Get().onPointer = nullptr;
        DrawTest::TearDown();
    }
};

TEST_F(WindowInputTest, MovementKeysDriveTheStickOnlyWhileHeld) {
    // A held key eases the axis in over about a quarter of a second (real time).
    auto settle = [this] {
        // Runs until both axes rest at exactly 0, 1 or -1, for 400 frames at most; on a timeout
        // the checks after it fail. A frame comes before the first check, because an axis that
        // starts at 0 would otherwise count as settled before the key had moved it.
        for (int i = 0; i < 400; ++i) {
            Frames(1);
            const float h = std::abs(Joystick::GetAxis("Horizontal")), v = std::abs(Joystick::GetAxis("Vertical"));
            if ((h == 0 || h == 1) && (v == 0 || v == 1)) return;
        }
    };
    Joystick::SetAxis("Horizontal", 0.4f);  // an on-screen stick
    Frames(1);
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Horizontal"), 0.4f) << "no key held: the stick's value stays";
    Key(SDLK_RIGHT, true);
    Key(SDLK_w, true);
    Frames(1);
    EXPECT_GT(Joystick::GetAxis("Horizontal"), 0);
    EXPECT_LT(Joystick::GetAxis("Horizontal"), 1) << "a tap is only a nudge";
    settle();
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Vertical"), 1);
    Key(SDLK_a, true);
    Frames(1);
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Horizontal"), 0) << "left and right cancel";
    // A is still held, so the axis leaves 0 and eases to the left.
    Key(SDLK_RIGHT, false);
    settle();
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Horizontal"), -1);
    Key(SDLK_a, false);
    Key(SDLK_w, false);
    Frames(1);
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Horizontal"), 0) << "letting go stops at once";
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Vertical"), 0);
    // Set with no key held, the value must survive two frames. Writing 0 every frame for released
    // keys would wipe out an on-screen stick.
    Joystick::SetAxis("Vertical", -0.7f);
    Frames(2);
    EXPECT_FLOAT_EQ(Joystick::GetAxis("Vertical"), -0.7f) << "released keys stop writing the axis";
}

// Space is Jump, E is Grab.
TEST_F(WindowInputTest, ButtonKeysAreDownOneFrameThenHeldTillUp) {
    Key(SDLK_SPACE, true);
    Key(SDLK_e, true);
    Frames(1);
    EXPECT_TRUE(InputAxes::GetButtonDown("Jump"));
    EXPECT_TRUE(InputAxes::GetButtonDown("Grab"));
    Frames(1);
    EXPECT_FALSE(InputAxes::GetButtonDown("Jump")) << "down for one frame";
    EXPECT_TRUE(InputAxes::GetButton("Jump"));
    Key(SDLK_SPACE, false);
    Key(SDLK_e, false);
    Frames(1);
    EXPECT_FALSE(InputAxes::GetButton("Jump"));
    EXPECT_FALSE(InputAxes::GetButton("Grab"));
}

TEST_F(WindowInputTest, EditKeysReachTheKeyHandler) {
    std::vector<std::pair<KeyCode, bool>> keys;
    Window::Get().onKey = [&](KeyCode k, bool down) { keys.push_back({k, down}); };
    // Press and release are queued in the same frame, and both must arrive, in that order.
    Key(SDLK_BACKSPACE, true);
    Key(SDLK_BACKSPACE, false);
    Frames(1);
    Window::Get().onKey = nullptr;
    EXPECT_EQ(keys, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::Backspace, true}, {KeyCode::Backspace, false}})) << "text fields hear edit keys";
}

TEST_F(WindowInputTest, EveryBackKeyReadsAsEscape) {
    for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Key(back, true);
        Frames(1);
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape)) << back;
        // The release lets the next key in the loop start from a clean press.
        Key(back, false);
        Frames(1);
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    }
}

TEST_F(WindowInputTest, MouseDragReachesThePointerFromTheBottomLeft) {
    const int h = Window::Get().Height();
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 30, 20);
    Mouse(SDL_MOUSEBUTTONUP, 30, 20);
    Mouse(SDL_MOUSEMOTION, 50, 50);  // no button: nothing
    Frames(1);
    // Four events went in. The last motion comes after the button was released and must not be
    // reported.
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].id, 0);
    EXPECT_EQ(presses[0].phase, kPointerDown);
    EXPECT_EQ(presses[0].px, Vec2(10, float(h - 20))) << "from the bottom-left";
    EXPECT_EQ(presses[1].phase, kPointerMove);
    EXPECT_EQ(presses[2].phase, kPointerUp);
}

// SDL sends the finger and a synthetic mouse press; only the finger counts.
TEST_F(WindowInputTest, ATapReachesThePointerOnlyAsAFinger) {
    const int w = Window::Get().Width(), h = Window::Get().Height();
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 42;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    SDL_PushEvent(&e);
    // This is the same spot in pixels as the finger's fractions, as SDL would report it. If it
    // counted, presses would hold four entries.
    Mouse(SDL_MOUSEBUTTONDOWN, w / 4, h * 3 / 4, SDL_TOUCH_MOUSEID);
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    Mouse(SDL_MOUSEBUTTONUP, w / 4, h * 3 / 4, SDL_TOUCH_MOUSEID);
    Frames(1);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[0].id, 1);
    EXPECT_EQ(presses[0].phase, kPointerDown);
    // In a 320 x 240 window this is {80, 60}: y is 0.75 from the top, so 0.25 from the bottom.
    // Quarters are exact in binary, which makes the equality check reliable.
    EXPECT_EQ(presses[0].px, Vec2(w * 0.25f, h * 0.25f));
    EXPECT_EQ(presses[1].phase, kPointerUp);
}

// The application stacks the inspector and binds F1 to it; the window only passes F1 on.
TEST_F(WindowInputTest, InspectorLayerDrawsOverTheFrame) {
    AddScreenLayer(&Inspector::Get());
    Window::Get().onKey = [](KeyCode k, bool down) {
        // Acts on the press only, so a press and release pair toggles once and not twice.
        if (down && k == KeyCode::F1) Inspector::Get().Toggle();
    };
    MainCamera({0, 0, -3}, Vec3(0))->backgroundColor = Color::Black();
    SceneObject* kid = Object("Kid", MeshKind::Figure, Vec3(0));
    auto litPixels = [] {
        Bitmap b;
        EXPECT_TRUE(Renderer::Get().ReadPixels(b));
        int n = 0;
        for (int y = 15; y < 60; ++y)
            for (int x = 15; x < 120; ++x) n += Rgb(b, x, y).r + Rgb(b, x, y).g + Rgb(b, x, y).b > 0.1f;
        return n;
    };
    Frames(1);
    EXPECT_EQ(litPixels(), 0);
    Inspector::Get().SetAllowed(false);  // a child's game: F1 does nothing
    Key(SDLK_F1, true);
    Key(SDLK_F1, false);
    Frames(2);
    EXPECT_FALSE(Inspector::Get().Visible());
    EXPECT_EQ(litPixels(), 0);
    Inspector::Get().SetAllowed(true);  // --dev
    Key(SDLK_F1, true);
    Key(SDLK_F1, false);
    Frames(2);
    EXPECT_TRUE(Inspector::Get().Visible());
    EXPECT_GT(litPixels(), 1000) << "the inspector's window is drawn";
    // Toggling it off again also leaves the shared inspector hidden for later tests.
    Key(SDLK_F1, true);
    Key(SDLK_F1, false);
    Frames(1);
    EXPECT_FALSE(Inspector::Get().Visible());
    EXPECT_EQ(litPixels(), 0);
    Window::Get().onKey = nullptr;
    RemoveScreenLayer(&Inspector::Get());
    (void)kid;
}

// A layer that takes keys (text typed into it) keeps presses from the game but not releases,
// and every event reaches it first.
TEST_F(WindowInputTest, LayerTakingKeysHoldsPressesNotReleases) {
    struct Typing : ScreenLayer {
        bool typing = false;
        int fed = 0;
        void Draw(Draw2D&, int, int) override {}
        bool TakesKeys() const override { return typing; }
        void Feed(const void*) override { ++fed; }
    } layer;
    AddScreenLayer(&layer);
    std::vector<std::pair<KeyCode, bool>> keys;
    Window::Get().onKey = [&](KeyCode k, bool down) { keys.push_back({k, down}); };
    Key(SDLK_SPACE, true);
    Frames(1);
    layer.typing = true;
    // Space went down before the layer began taking keys. Its release must still get through, or
    // Jump would stay held.
    Key(SDLK_SPACE, false);
    Key(SDLK_e, true);
    Key(SDLK_F1, true);
    Frames(1);
    Window::Get().onKey = nullptr;
    // The layer is a local variable, so it has to leave the screen before the test returns.
    RemoveScreenLayer(&layer);
    EXPECT_EQ(keys, (std::vector<std::pair<KeyCode, bool>>{{KeyCode::Space, true}, {KeyCode::Space, false}, {KeyCode::F1, true}}))
        << "E is the layer's; the release and F1 still reach the game";
    EXPECT_FALSE(InputAxes::GetButton("Jump"));
    // Four key events were pushed, including E, which the game never saw. The window may add
    // events of its own, hence "at least".
    EXPECT_GE(layer.fed, 4);
}

TEST_F(WindowInputTest, ClosingTheWindowQuits) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Frames(1);
    EXPECT_TRUE(Application::QuitRequested());
    // The request is stored outside the test, so it is cleared for the tests that follow.
    Application::ResetQuit();
}

TEST_F(WindowInputTest, RefusedResolutionKeepsTheSizeWithOneLine) {
    const int w = Window::Get().Width(), h = Window::Get().Height();
    // Too large in a window, too wide in full screen, and a width of zero.
    for (auto [rw, rh, fs] : {std::tuple{100000, 100000, false}, {100000, 600, true}, {0, 480, false}}) {
        SCOPED_TRACE(std::to_string(rw) + "x" + std::to_string(rh) + (fs ? " full screen" : ""));
        // Created anew in each round, so the count of one line applies to that request alone.
        LogCapture log;
        EXPECT_FALSE(Window::Get().SetResolution(rw, rh, fs));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(std::to_string(rw) + "x" + std::to_string(rh)), std::string::npos) << log.Lines()[0];
        EXPECT_EQ(Window::Get().Width(), w);
        EXPECT_EQ(Window::Get().Height(), h);
    }
}

TEST_F(WindowInputTest, AcceptedResolutionResizesTheNextFrame) {
    int resized = 0;
    Window::Get().onResize = [&](int, int) { ++resized; };
    EXPECT_TRUE(Window::Get().SetResolution(400, 300, false));
    Window::Get().onResize = nullptr;
    EXPECT_EQ(Window::Get().Width(), 400);
    EXPECT_EQ(Window::Get().Height(), 300);
    // Exactly one call, made during SetResolution itself, since no frame has run yet.
    EXPECT_EQ(resized, 1);
    // The next frame is drawn at the new size.
    MainCamera({0, 0, -3}, Vec3(0));
    Frames(1);
    EXPECT_EQ(Renderer::Get().Stats().width, 400);
    Bitmap b;
    ASSERT_TRUE(Renderer::Get().ReadPixels(b));
    EXPECT_EQ(b.height, 300);
}

// The game's resolution list goes through Screen; the window may not take the size it was
// asked for (a full-screen window of the offscreen driver keeps its mode). The screen must then
// report the window's real size, or the UI is laid out for one size while taps arrive in another.
TEST_F(WindowInputTest, ScreenFollowsTheSizeTheWindowReallyTook) {
    Screen::SetResolution(400, 300, true);
    // A second, different size catches a Screen that remembers a request the window did not
    // follow.
    Screen::SetResolution(360, 280, true);
    EXPECT_EQ(Screen::Width(), Window::Get().Width());
    EXPECT_EQ(Screen::Height(), Window::Get().Height());
    Screen::SetResolution(kWidth, kHeight, false);
    EXPECT_EQ(Screen::Width(), Window::Get().Width());
    EXPECT_EQ(Screen::Height(), Window::Get().Height());
}

}  // namespace rendertest
