/*
 * Turns random draws into presses, moves and releases, one Act call per frame. Apart from taps at
 * an ad, the current mood decides which gestures may begin. One that lasts is kept in gestures_
 * and carried on by later frames until its length is reached, when its finger, mouse button or key
 * is let go. reserved_ marks the fingers a burst keeps between its taps, so it must stay in step
 * with gestures_. The targets come from a Sight that has to be fresh, since their object pointers
 * hold only until the next frame runs.
 */
#include "app/monkey/Moves.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/common/Steering.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualControls.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Camera.h"
#include "app/common/AdLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiGeometry.h"
#include "game/core/DirectionArrow.h"
#include "game/core/Manager.h"

namespace schoolday {
using namespace engine;

const char* MoodName(Mood m) {
    switch (m) {
        case Mood::Wild: return "wild";
        case Mood::Buttons: return "buttons";
        case Mood::BackKey: return "back key";
        case Mood::Walk: return "walk";
        case Mood::Help: return "help";
        case Mood::Still: return "still";
        case Mood::Count: break;
    }
    return "?";
}

namespace {
// The joystick axes that walk the player along the path to the point the arrow shows.
Vec2 ArrowAxes() {
    game::Manager* m = game::Manager::manager.Get();
    Transform* player = m ? m->Player() : nullptr;
    game::DirectionArrow* arrow = game::DirectionArrow::arrow.Get();
    // A missing player, arrow or target gives a zero vector, which Help takes as nowhere to walk.
    if (!player || !arrow || !arrow->object()->IsActiveInTree() || !arrow->target) return Vec2(0);
    return schoolday::StickToward(player->position(), arrow->target->position());
}

// Full deflection of the stick, in screen pixels.
float StickReach(const Target& stick) {
    // The joystick's range is in canvas units, so the canvas scale turns it into pixels: a range
    // of 50 at scale 2 reaches 100 pixels. Without a joystick or canvas, half the longer side
    // stands in.
    auto* j = stick.go ? stick.go->Get<VirtualJoystick>() : nullptr;
    Canvas* c = stick.go ? CanvasOf(stick.go) : nullptr;
    if (!j || !c) return std::max(stick.size.x, stick.size.y) * 0.5f;
    return j->movementRange * c->ScaleFactor();
}

const char* const kWords[] = {"cat", "dog", "bird", "fish", "pig", "apple", "Ball", "SUN", "tree", "x", "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq",
                              "12345", " ", "é", "ßüö", "🐶", "猫", "a b", "\t"};
}  // namespace

void Moves::NewMood(bool inLevel) {
    // In the menus the buttons mood takes the game through its screens; in the level scene
    // helping the day along gets most of the time, so that the wilder moods strike inside the
    // tasks too, not only on the first steps of a day.
    static const int kMenus[int(Mood::Count)] = {18, 34, 8, 6, 24, 10};
    // Each row sums to 100, so the weights read as percentages, in the order of the Mood enum.
    // Help is 55 of 100 picks here and also lasts 1800 frames on average against 630 for the
    // others, which gives it about 78% of the time in a level.
    static const int kLevel[int(Mood::Count)] = {10, 12, 5, 8, 55, 10};
    const int* w = inLevel ? kLevel : kMenus;
    std::discrete_distribution<int> pick(w, w + int(Mood::Count));
    mood_ = Mood(pick(rng_));
    moodLeft_ = mood_ == Mood::Help ? Between(600, 3000) : Between(60, 1200);
}

// This only looks and claims nothing: the caller must press the finger or set reserved_ before
// asking again, or the same index comes back.
int Moves::TakeFinger() const {
    for (int f = 0; f < Hands::kFingers; ++f)
        if (!hands_.FingerIsDown(f) && !reserved_[size_t(f)]) return f;
    return -1;
}

void Moves::Drop() {
    // The gestures and reservations have to go together with the release. A leftover gesture would
    // later move or lift a finger it no longer owns, and a reservation without its burst would not
    // be freed by Advance. The mood and the quiz and game players carry on as they were.
    hands_.ReleaseAll();
    gestures_.clear();
    reserved_ = {};
    Joystick::SetAxis("Horizontal", 0);
    Joystick::SetAxis("Vertical", 0);
}

Vec2 Moves::RandomPoint() {
    Vec2 s = Hands::ScreenSize();
    // Now and then just off the edge: a finger at the border of the glass.
    float margin = Chance(0.05) ? 4.0f : 0.0f;
    return Vec2(std::uniform_real_distribution<float>(-margin, s.x + margin)(rng_),
                std::uniform_real_distribution<float>(-margin, s.y + margin)(rng_));
}

// Null means either that no target qualifies or that an exit button was drawn and turned down, so
// callers test the result. The pointer leads into the Sight's own list and does not outlive its
// next Look.
const Target* Moves::RandomTarget(const Sight& sight, bool usableOnly) {
    std::vector<const Target*> pool;
    for (const Target& t : sight.Targets())
        if (!usableOnly || (t.reachable && t.interactable)) pool.push_back(&t);
    if (pool.empty()) return nullptr;
    const Target* t = pool[size_t(Between(0, long(pool.size()) - 1))];
    // Leaving the game ends a stretch of play: a child does it, but not every time it is offered.
    if ((t->name == "ExitYes" || t->name == "QuitYes") && Chance(0.8)) return nullptr;
    return t;
}

// With length 0 the press and the lift fall in the same frame and `to` is ignored; anything longer
// is left to Advance. When no finger is free the gesture is dropped without a word.
void Moves::FingerGesture(Vec2 from, Vec2 to, long length) {
    int f = TakeFinger();
    if (f < 0) return;
    hands_.FingerDown(f, from);
    ++counts.taps;
    if (length <= 0) {
        hands_.FingerUp(f);
        return;
    }
    if (from != to) ++counts.drags;
    Gesture g;
    g.kind = Gesture::Finger;
    g.finger = f;
    g.from = from;
    g.to = to;
    g.length = length;
    gestures_.push_back(g);
}

void Moves::TapTarget(const Target& t, long hold) {
    ++counts.buttonTaps;
    // A finger lands near the middle, not always on the exact pixel.
    Vec2 jitter(std::uniform_real_distribution<float>(-0.3f, 0.3f)(rng_) * t.size.x, std::uniform_real_distribution<float>(-0.3f, 0.3f)(rng_) * t.size.y);
    // Half the taps hit the exact centre and the rest stray up to 30% of the size either way: on a
    // control 200 pixels wide centred at x = 500, between 440 and 560.
    Vec2 at = t.centre + (Chance(0.5) ? Vec2(0) : jitter);
    // The mouse is used only while it is up, because a second gesture on a held button would be
    // cut short by the first one's release.
    if (Chance(0.25) && !hands_.MouseIsDown()) {
        hands_.MouseDown(at);
        ++counts.taps;
        if (hold <= 0) {
            hands_.MouseUp();
            return;
        }
        Gesture g;
        g.kind = Gesture::Mouse;
        g.from = g.to = at;
        g.length = hold;
        gestures_.push_back(g);
        return;
    }
    FingerGesture(at, at, hold);
}

// Covered and disabled controls are pressed too, since the whole target list is used.
void Moves::EverythingAtOnce(const Sight& sight) {
    ++counts.everything;
    const bool liftTogether = Chance(0.5);
    for (const Target& t : sight.Targets()) {
        int f = TakeFinger();
        if (f < 0) break;
        hands_.FingerDown(f, t.centre);
        ++counts.taps;
        // A finger lifted at once is free again for the next control, so this branch can tap the
        // whole list within one frame. In the other branch fingers stay down, and the loop ends
        // when none is left.
        if (liftTogether) hands_.FingerUp(f);
        else {
            Gesture g;
            g.kind = Gesture::Finger;
            g.finger = f;
            g.from = g.to = t.centre;
            g.length = Between(1, 30);
            gestures_.push_back(g);
        }
    }
}

// Nothing is pressed here; the taps come from Advance on later frames. With length 10 and every 3
// they fall at ages 3, 6 and 9, and at age 10 the finger is given back.
void Moves::Burst(const Target& t) {
    int f = TakeFinger();
    if (f < 0) return;
    ++counts.bursts;
    reserved_[size_t(f)] = true;  // the finger lifts between taps; no other gesture takes it
    Gesture g;
    g.kind = Gesture::Burst;
    g.finger = f;
    g.from = g.to = t.centre;
    g.length = Between(6, 60);
    g.every = int(Between(1, 3));
    gestures_.push_back(g);
}

// Callers check first that the key is up. Two gestures on one key would let the shorter one
// release it under the longer.
void Moves::HoldKey(MonkeyKey k, long frames) {
    hands_.Key(k, true);
    Gesture g;
    g.kind = Gesture::Key;
    g.key = k;
    g.length = frames;
    gestures_.push_back(g);
}

void Moves::BackKey() {
    if (hands_.KeyIsDown(MonkeyKey::Back)) return;
    long frames = 1;
    if (Chance(0.1)) {
        frames = Between(30, 600);  // held down, as a child leaning on it
        ++counts.backHolds;
    }
    HoldKey(MonkeyKey::Back, frames);
}

void Moves::TypeSomething() {
    if (Chance(0.3)) {
        // Press and release go out in the same frame, so these keys need no gesture to let them
        // go.
        for (long n = Between(1, 8); n > 0; --n) {
            hands_.Key(MonkeyKey::Backspace, true);
            hands_.Key(MonkeyKey::Backspace, false);
        }
    }
    hands_.Type(kWords[size_t(Between(0, long(std::size(kWords)) - 1))]);
    if (Chance(0.3)) {
        hands_.Key(MonkeyKey::Enter, true);
        hands_.Key(MonkeyKey::Enter, false);
    }
}

void Moves::SteerStick(const Target& stick, Vec2 axes, long length) {
    // A stick already held is only re-aimed: it keeps its age and its first length, and the new
    // length is ignored. This keeps a second finger off the stick when Help steers every frame.
    for (Gesture& g : gestures_)
        if (g.kind == Gesture::Stick) {
            g.to = stick.centre + axes * StickReach(stick);
            hands_.FingerMove(g.finger, g.to);
            return;
        }
    int f = TakeFinger();
    if (f < 0) return;
    // The finger goes down on the centre before it moves, so the deflection is a drag from the
    // middle. With a reach of 80 pixels, axes of (1, 0) end 80 pixels to the side.
    hands_.FingerDown(f, stick.centre);
    ++counts.taps;
    ++counts.drags;
    Gesture g;
    g.kind = Gesture::Stick;
    g.finger = f;
    g.from = stick.centre;
    g.to = stick.centre + axes * StickReach(stick);
    g.length = length;
    hands_.FingerMove(f, g.to);
    gestures_.push_back(g);
}

// The chances are rolled every frame: 0.03 means a movement key about every 33 frames. As a key
// may be held for up to 300, several keys and the stick often overlap.
void Moves::Walk(const Sight& sight) {
    static const MonkeyKey kWalkKeys[] = {MonkeyKey::W, MonkeyKey::A, MonkeyKey::S, MonkeyKey::D,
                                          MonkeyKey::Up, MonkeyKey::Down, MonkeyKey::Left, MonkeyKey::Right};
    if (Chance(0.03)) {
        MonkeyKey k = kWalkKeys[size_t(Between(0, 7))];
        if (!hands_.KeyIsDown(k)) HoldKey(k, Between(10, 300));
    }
    for (MonkeyKey k : {MonkeyKey::Jump, MonkeyKey::Grab})
        if (Chance(0.01) && !hands_.KeyIsDown(k)) HoldKey(k, Between(1, 20));
    if (const Target* stick = sight.Joystick(); stick && Chance(0.02)) {
        float a = std::uniform_real_distribution<float>(0, 6.2832f)(rng_);
        float r = std::uniform_real_distribution<float>(0.2f, 1.6f)(rng_);  // past the rim too
        SteerStick(*stick, Vec2(std::cos(a), std::sin(a)) * r, Between(20, 240));
    }
    if (Chance(0.02))
        if (const Target* t = RandomTarget(sight, true)) TapTarget(*t, Between(0, 4));
}

void Moves::Help(const Sight& sight) {
    if (PlayQuizzes(quiz_)) ++counts.helped;
    // When the game player reports that it acted, the arrow steering further down is skipped, so
    // the two do not pull the player different ways.
    bool steering = games_.Tick();
    if (steering) ++counts.helped;
    // The day's own buttons, as a child doing the task would press them, and the way back
    // into play from a panel.
    if (Chance(0.05))
        for (const char* name : {"AssignmentButton", "PuzzleGo", "PickButton", "LunchFood", "SkipCutScene", "Resume", "OK", "Go",
                                 "Later", "NextLevel", "Restart"})
            if (const Target* t = sight.FindUsable(name)) {
                // Only the first usable name is tapped, so the order of the list is a priority.
                TapTarget(*t, 0);
                break;
            }
    if (!steering)
        if (const Target* stick = sight.Joystick()) {
            Vec2 axes = ArrowAxes();
            // Called each frame, this re-aims the held stick as the path bends. When the hold runs
            // out, Advance lifts the finger and a new press can follow in the same Act.
            if (glm::length(axes) > 0.1f) SteerStick(*stick, axes, Between(30, 180));
        }
    if (Chance(0.002))
        if (const Target* t = RandomTarget(sight, true)) TapTarget(*t, Between(0, 4));
}

void Moves::StartGestures(const Sight& sight) {
    // An ad: a child finds its close button sooner or later, or taps the ad itself.
    if (AdOverlayShowing() && Chance(0.03)) {
        Vec2 s = Hands::ScreenSize();
        Vec4 r = AdOverlayCloseRect(int(s.x), int(s.y));
        // The rectangle's y is flipped against the screen height to match finger points: on a
        // screen 720 high, y = 20 with height 40 gives 680.
        Vec2 close(r.x + r.z * 0.5f, s.y - (r.y + r.w * 0.5f));
        FingerGesture(Chance(0.8) ? close : RandomPoint(), close, 0);
    }
    switch (mood_) {
        case Mood::Wild:
            if (Chance(0.20)) {
                Vec2 p = RandomPoint();
                FingerGesture(p, p, Between(0, 12));
            }
            if (Chance(0.06)) FingerGesture(RandomPoint(), RandomPoint(), Between(5, 90));
            if (Chance(0.02))
                for (long n = Between(2, 6); n > 0; --n) FingerGesture(RandomPoint(), RandomPoint(), Between(0, 60));
            if (Chance(0.03) && !hands_.MouseIsDown()) {
                bool left = Chance(0.8);
                Gesture g;
                g.kind = Gesture::Mouse;
                g.left = left;
                g.from = RandomPoint();
                g.to = Chance(0.5) ? g.from : RandomPoint();
                // Even length 0 goes through gestures_ here, unlike in FingerGesture, so the
                // button is released by the next frame's Advance.
                g.length = Between(0, 40);
                hands_.MouseDown(g.from, left);
                if (left) ++counts.taps;
                gestures_.push_back(g);
            }
            if (Chance(0.01)) TypeSomething();
            if (Chance(0.01)) BackKey();
            if (Chance(0.005)) EverythingAtOnce(sight);
            break;
        case Mood::Buttons:
            if (Chance(0.10))
                if (const Target* t = RandomTarget(sight, true)) TapTarget(*t, Between(0, 8));
            if (Chance(0.01))
                if (const Target* t = RandomTarget(sight, true)) Burst(*t);
            // Each burst reserves a finger, so on a crowded screen the later controls get none.
            if (Chance(0.002))  // very fast taps on every control on the screen
                for (const Target& t : sight.Targets())
                    if (t.reachable) Burst(t);
            if (Chance(0.004)) EverythingAtOnce(sight);
            if (Chance(0.005)) TypeSomething();
            break;
        case Mood::BackKey:
            if (Chance(0.04)) BackKey();
            if (Chance(0.03))
                if (const Target* t = RandomTarget(sight, true)) TapTarget(*t, Between(0, 4));
            break;
        case Mood::Walk: Walk(sight); break;
        case Mood::Help: Help(sight); break;
        // Nothing new starts, but Advance still carries on the gestures begun in an earlier mood.
        case Mood::Still:
        case Mood::Count: break;
    }
}

// Ages every gesture by one frame and packs the unfinished ones to the front in their old order. A
// drag of length 5 from x = 0 to x = 100 moves to 20, 40, 60 and 80, then lifts on the fifth
// frame.
void Moves::Advance() {
    size_t w = 0;
    for (size_t r = 0; r < gestures_.size(); ++r) {
        Gesture& g = gestures_[r];
        ++g.age;
        bool done = g.age >= g.length;
        // The test for 0 keeps a mouse gesture of no length from dividing by zero.
        const float k = g.length > 0 ? float(g.age) / float(g.length) : 1.0f;
        switch (g.kind) {
            case Gesture::Finger:
                if (done) hands_.FingerUp(g.finger);
                else if (g.from != g.to) hands_.FingerMove(g.finger, g.from + (g.to - g.from) * k);
                break;
            case Gesture::Stick:
                if (done) hands_.FingerUp(g.finger);
                break;
            case Gesture::Mouse:
                if (done) hands_.MouseUp(g.left);
                else if (g.from != g.to) hands_.MouseMove(g.from + (g.to - g.from) * k);
                break;
            case Gesture::Key:
                if (done) hands_.Key(g.key, false);
                break;
            case Gesture::Burst:
                // The finger is already up between taps, so ending a burst only frees the
                // reservation.
                if (done) reserved_[size_t(g.finger)] = false;
                else if (g.age % g.every == 0) {
                    // Sometimes two taps inside one frame: faster than the frame rate.
                    for (int n = Chance(0.3) ? 2 : 1; n > 0; --n) {
                        hands_.FingerDown(g.finger, g.from);
                        hands_.FingerUp(g.finger);
                        ++counts.taps;
                    }
                }
                break;
        }
        if (!done) gestures_[w++] = g;
    }
    gestures_.resize(w);
}

void Moves::Act(const Sight& sight, bool inLevel) {
    // moodLeft_ starts at 0, so the first call picks a mood. A change of scene does not cut a mood
    // short; the other weights apply from the next pick.
    if (--moodLeft_ <= 0) NewMood(inLevel);
    ++counts.moods[int(mood_)];
    // Advancing comes before starting, so a new gesture first ages on the next frame. The other
    // way round, a hold of 1 would end in the frame it began.
    Advance();
    StartGestures(sight);
}

}  // namespace schoolday
