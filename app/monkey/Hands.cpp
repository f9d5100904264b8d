/*
 * Turns finger, mouse, key and text gestures given in frame pixels into SDL events and puts them
 * on SDL's queue. The state of each finger, button and key is kept here, so that a release without
 * a press sends nothing and a lift happens where the pointer last was. Nothing reaches the game
 * until the queue is pumped, which is why callers run a frame between gestures that must be seen
 * apart.
 */
#include "app/monkey/Hands.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Utf8.h"
#include "engine/render/SdlWindow.h"

namespace schoolday {
using namespace engine;

namespace {
constexpr SDL_TouchID kTouchDevice = 7;

SDL_Window* NativeWindow() { return static_cast<SDL_Window*>(Window::Get().NativeWindow()); }

Uint32 WindowId() {
    SDL_Window* w = NativeWindow();
    return w ? SDL_GetWindowID(w) : 0;
}

SDL_Keycode SymOf(MonkeyKey k) {
    switch (k) {
        case MonkeyKey::Back: return SDLK_ESCAPE;
        case MonkeyKey::Left: return SDLK_LEFT;
        case MonkeyKey::Right: return SDLK_RIGHT;
        case MonkeyKey::Up: return SDLK_UP;
        case MonkeyKey::Down: return SDLK_DOWN;
        case MonkeyKey::W: return SDLK_w;
        case MonkeyKey::A: return SDLK_a;
        case MonkeyKey::S: return SDLK_s;
        case MonkeyKey::D: return SDLK_d;
        case MonkeyKey::Jump: return SDLK_SPACE;
        case MonkeyKey::Grab: return SDLK_e;
        case MonkeyKey::Enter: return SDLK_RETURN;
        case MonkeyKey::Backspace: return SDLK_BACKSPACE;
        case MonkeyKey::Count: break;
    }
    return SDLK_UNKNOWN;
}

// Window coordinates (top-left origin, window points) of a frame pixel (bottom-left origin).
void ToWindow(Vec2 px, int& x, int& y) {
    Vec2 size = Hands::ScreenSize();
    // Without a window the size stays 1 by 1, so the conversion still gives a defined result.
    int ww = 1, wh = 1;
    if (SDL_Window* w = NativeWindow()) SDL_GetWindowSize(w, &ww, &wh);
    // Scales from frame pixels to window points, which differ on dense displays. With a frame of
    // 1600x1200 and a window of 800x600, pixel (400, 900) becomes x 200 and y 150, as y is also
    // flipped.
    x = int(px.x * float(ww) / std::max(1.0f, size.x));
    y = int((size.y - px.y) * float(wh) / std::max(1.0f, size.y));
}
}  // namespace

Vec2 Hands::ScreenSize() {
    const Window& w = Window::Get();
    // At least 1 each way, because PushFinger divides by this size.
    return Vec2(float(std::max(1, w.Width())), float(std::max(1, w.Height())));
}

bool Hands::Ready(std::string* why) const {
    if (!Window::Get().IsOpen() || !NativeWindow()) {
        if (why) *why = "no window is open: the hands send SDL events to the game's window";
        return false;
    }
    return true;
}

// Takes a void pointer so that the header needs no SDL types; it must point to an SDL_Event. SDL
// copies the event, so the callers may build it on the stack. A result other than 1 means it was
// filtered out or failed, and it then counts in both events and refused.
void Hands::Push(void* p) {
    SDL_Event& e = *static_cast<SDL_Event*>(p);
    e.common.timestamp = SDL_GetTicks();
    ++events;
    if (SDL_PushEvent(&e) != 1) ++refused;
}

int Hands::FreeFinger() const {
    for (int i = 0; i < kFingers; ++i)
        if (!fingers_[size_t(i)].down) return i;
    return -1;
}

void Hands::PushFinger(unsigned type, int finger, Vec2 px, Vec2 moved) {
    const Vec2 size = ScreenSize();
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = kTouchDevice;
    // The id depends only on the slot, so the down, moves and up of one finger belong together:
    // slot 0 is 100 throughout.
    e.tfinger.fingerId = 100 + finger;
    // SDL's touch coordinates run from 0 to 1, y downwards; ours run upwards
    e.tfinger.x = std::clamp(px.x / size.x, 0.0f, 1.0f);
    // On a screen 800 high, y 200 is sent as 0.75. Points off the frame are held at its edge,
    // while the deltas below are not clamped.
    e.tfinger.y = std::clamp(1.0f - px.y / size.y, 0.0f, 1.0f);
    e.tfinger.dx = moved.x / size.x;
    e.tfinger.dy = -moved.y / size.y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    e.tfinger.windowID = WindowId();
    Push(&e);
}

void Hands::FingerDown(int finger, Vec2 px) {
    if (finger < 0 || finger >= kFingers) return;
    if (fingers_[size_t(finger)].down) return FingerMove(finger, px);
    PushFinger(SDL_FINGERDOWN, finger, px, Vec2(0));
    fingers_[size_t(finger)] = {true, px};
    ++downs;
}

void Hands::FingerMove(int finger, Vec2 px) {
    if (finger < 0 || finger >= kFingers || !fingers_[size_t(finger)].down) return;
    // The delta is taken from the stored position, so the event has to be pushed before that
    // position is overwritten.
    PushFinger(SDL_FINGERMOTION, finger, px, px - fingers_[size_t(finger)].at);
    fingers_[size_t(finger)].at = px;
}

void Hands::FingerUp(int finger) {
    if (finger < 0 || finger >= kFingers || !fingers_[size_t(finger)].down) return;
    // The lift carries no position of its own and uses the last one, so a drag ends where its
    // final move put it.
    PushFinger(SDL_FINGERUP, finger, fingers_[size_t(finger)].at, Vec2(0));
    fingers_[size_t(finger)].down = false;
}

void Hands::PushButton(unsigned type, bool left, Vec2 px) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.button.windowID = WindowId();
    e.button.which = 0;
    e.button.button = Uint8(left ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    ToWindow(px, e.button.x, e.button.y);
    Push(&e);
}

void Hands::MouseDown(Vec2 px, bool left) {
    // The left button and the other one have separate flags and may be held together; a second
    // press of a held button is dropped.
    if (left ? mouseDown_ : otherDown_) return;
    PushButton(SDL_MOUSEBUTTONDOWN, left, px);
    (left ? mouseDown_ : otherDown_) = true;
    mouseAt_ = px;
    if (left) ++downs;
}

void Hands::MouseMove(Vec2 px) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    e.motion.which = 0;
    // Moves are sent with no button held too, and the mask then is 0, which is a plain hover.
    e.motion.state = (mouseDown_ ? SDL_BUTTON_LMASK : 0) | (otherDown_ ? SDL_BUTTON_RMASK : 0);
    int x0 = 0, y0 = 0;
    ToWindow(mouseAt_, x0, y0);
    ToWindow(px, e.motion.x, e.motion.y);
    // Both ends are converted to whole window points before subtracting, so the relative steps add
    // up to the same path as the absolute positions.
    e.motion.xrel = e.motion.x - x0;
    e.motion.yrel = e.motion.y - y0;
    Push(&e);
    mouseAt_ = px;
}

void Hands::MouseUp(bool left) {
    if (!(left ? mouseDown_ : otherDown_)) return;
    PushButton(SDL_MOUSEBUTTONUP, left, mouseAt_);
    (left ? mouseDown_ : otherDown_) = false;
}

void Hands::Key(MonkeyKey k, bool down) {
    // Only a change of state is sent, so holding a key makes no repeats and ReleaseAll can run
    // over every key. `k` must not be Count, which lies past the end of the array.
    if (keys_[size_t(k)] == down) return;
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = 0;
    e.key.keysym.sym = SymOf(k);
    e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
    Push(&e);
    keys_[size_t(k)] = down;
    if (down && k == MonkeyKey::Back) ++backPresses;
}

void Hands::Type(std::string_view utf8) {
    // A text event carries at most 31 bytes; longer text arrives in several events, as from SDL.
    while (!utf8.empty()) {
        size_t n = std::min<size_t>(utf8.size(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        // Pulls the cut back to the start of a character that would be split; the +1 keeps a cut
        // that already falls between two. Forty plain letters go as 31 and 9.
        if (n < utf8.size()) n = engine::utf8::Prev(utf8, n + 1);  // whole characters
        // Something must be taken in each round, or the loop would never end on bytes that hold no
        // character start.
        if (n == 0) n = std::min<size_t>(utf8.size(), SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        std::memcpy(e.text.text, utf8.data(), n);
        Push(&e);
        utf8.remove_prefix(n);
    }
}

// Releases through the ordinary methods, so the game receives an up event for whatever was held.
// Forget clears the same state without telling the game.
void Hands::ReleaseAll() {
    for (int i = 0; i < kFingers; ++i) FingerUp(i);
    MouseUp(true);
    MouseUp(false);
    for (size_t k = 0; k < keys_.size(); ++k) Key(MonkeyKey(k), false);
}

void Hands::Forget() {
    // Pumping first brings waiting device events into the queue, so the flush drops those as well.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fingers_ = {};
    keys_ = {};
    mouseDown_ = otherDown_ = false;
}

}  // namespace schoolday
