#pragma once
// The autoplay player: decides from what a child would see (the arrow, the buttons on screen)
// and acts only through the game's inputs (joystick axes, taps).
#include <functional>
#include <string>
#include <vector>

#include "app/autoplay/PlayGamesPlayer.h"
#include "app/autoplay/PreReader.h"
#include "app/autoplay/QuizPlayer.h"
#include "app/autoplay/SettingsPlayer.h"
#include "engine/core/Math.h"

namespace engine {
class SceneObject;
}

namespace schoolday {

struct DayResult {
    bool completed = false;
    bool skipped = false;
    double gameSeconds = 0;
    double wallSeconds = 0;
    std::string reason;
};

class AutoPlayer {
public:
    // Plays the days in order; consecutive days go on through the level-complete panel's
    // next-day button. Returns 0 when every day completed.
    int PlayDays(const std::vector<int>& days, bool fromStart);
    DayResult PlayDay(int day, bool loadScene);
    // From the consent screen (or wherever the game is) through the menus to day `day`, with
    // taps only. False with the reason when it does not get there within its budget.
    bool NavigateToDay(int day, std::string* reason);
    void PrintSavedKeys() const;
    // A grown-up's visit to the progress view from the main menu, through the gate (--grown-ups).
    int VisitGrownUps();
    // One tap at a child's pace on the first active object of that name; true when it is there.
    bool TapIfActive(const char* name);

    double budgetSeconds = 900;  // game time allowed for one day
    // A day to fail on purpose, then restart (or skip) from the level-failed panel.
    int failDay = 0;
    std::string shotsDir;  // when set: a picture of every screen and task is written there
    bool skipAfterFail = false;
    // Seconds of game time into a day after which it is restarted once from the pause panel
    // (when the player next walks); negative: never.
    double restartAfter = -1;
    SettingsPlayer settings;
    // Each frame the follow camera runs: is a wall between it and the child's head?
    bool watchCamera = false;
    long cameraFrames = 0, cameraBlocked = 0;
    // A child who cannot read yet: the task screens by ear and by eye (PreReader).
    bool noReading = false;
    void HeardLine(const game::SpokenLine& line) { preReader_.Heard(line); }

private:
    // True when the player walks under the joystick toward the arrow's point.
    bool Steer();
    // The stick turned aside for a moment when the player has not got on for a while.
    engine::Vec2 Unstick(engine::Vec2 axes);
    void TapVisibleButtons();
    void WatchCamera(int day);
    void MenuTour();
    bool menuToured_ = false;
    bool walkShot_ = false;
    QuizPlayState quiz_;
    PlayGamesPlayer games_;
    PreReader preReader_;
    int day_ = 0;
    int lastIndex_ = -1;
    bool failedOnce_ = false;
    void Shot(const std::string& what);
    int shotCount_ = 0;
    engine::Vec3 stuckFrom_{0};
    double stuckSince_ = 0, sidestepUntil_ = -1;
    float sidestepTurn_ = 0;  // radians, applied to the stick while stepping aside
    int stuckTries_ = 0;      // on the way to the current point
    int taskShotPending_ = -1;
    double taskReachedAt_ = -1;
    std::string lastScene_;
    long lastTapFrame_ = -1000;
    bool restartedOnce_ = false;
};

// The first object of that name that is active in the hierarchy, or null.
engine::SceneObject* FindActive(const char* name);
// What a tap at the UI element's centre would reach instead of it (or a child of it), or null
// when the tap would reach it.
engine::SceneObject* CoverOf(engine::SceneObject* go);

extern std::function<bool(const std::string&)> gShotHook;

bool ParseDays(const std::string& list, std::vector<int>& out, std::string* error);

}  // namespace schoolday
