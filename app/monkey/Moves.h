#pragma once
// What the monkey does with its hands, frame by frame: it switches between moods (wild taps
// anywhere, taps on buttons, the back key, walking, helping the day along, doing nothing) and
// within each starts gestures at random: taps held for a while, drags, several fingers at
// once, a finger on every control at once, bursts of very fast taps, the back key pressed or
// held, movement keys, text typed into whatever has the focus.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "app/autoplay/PlayGamesPlayer.h"
#include "app/autoplay/QuizPlayer.h"
#include "app/monkey/Hands.h"
#include "app/monkey/Sight.h"

namespace schoolday {

enum class Mood { Wild, Buttons, BackKey, Walk, Help, Still, Count };
const char* MoodName(Mood m);

struct MoveCounts {
    long taps = 0;        // presses of a finger or the left mouse button
    long buttonTaps = 0;  // of which on the centre of a control
    long everything = 0;  // frames with a finger on every control at once
    long bursts = 0;      // runs of very fast taps on one control
    long backHolds = 0;   // the back key held for many frames
    long drags = 0;
    long helped = 0;      // frames the autoplay's quiz and game hands acted
    long moods[int(Mood::Count)] = {};
};

class Moves {
public:
    Moves(Hands& hands, uint64_t seed) : hands_(hands), rng_(seed) {}
    // This frame's input, from what is on the screen now.
    void Act(const Sight& sight, bool inLevel);
    // Lets go of everything and forgets the gestures under way (a hand-over or a new start).
    void Drop();
    MoveCounts counts;

private:
    struct Gesture {
        enum Kind { Finger, Mouse, Key, Burst, Stick } kind = Finger;
        int finger = -1;
        MonkeyKey key = MonkeyKey::Back;
        engine::Vec2 from{0}, to{0};
        long age = 0, length = 0;
        int every = 1;  // Burst: a tap every this many frames
        bool left = true;
    };
    void NewMood(bool inLevel);
    void StartGestures(const Sight& sight);
    void Advance();
    void TapTarget(const Target& t, long hold);
    void FingerGesture(engine::Vec2 from, engine::Vec2 to, long length);
    void EverythingAtOnce(const Sight& sight);
    void Burst(const Target& t);
    void HoldKey(MonkeyKey k, long frames);  // pressed now, released after `frames`
    void BackKey();
    void Walk(const Sight& sight);
    void Help(const Sight& sight);
    void SteerStick(const Target& stick, engine::Vec2 axes, long length);
    void TypeSomething();
    int TakeFinger() const;  // a finger that is up and not kept by a burst, or -1
    engine::Vec2 RandomPoint();
    const Target* RandomTarget(const Sight& sight, bool usableOnly);
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    long Between(long a, long b) { return std::uniform_int_distribution<long>(a, b)(rng_); }

    Hands& hands_;
    std::mt19937_64 rng_;
    Mood mood_ = Mood::Buttons;
    long moodLeft_ = 0;
    std::vector<Gesture> gestures_;
    std::array<bool, Hands::kFingers> reserved_{};
    QuizPlayState quiz_;
    PlayGamesPlayer games_;
};

}  // namespace schoolday
