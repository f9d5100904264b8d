/*
 * Plays the game without a window by stepping the world frame by frame and answering whatever is
 * on screen with taps and joystick axes. PlayDays is the outer loop: it goes through the menus
 * with NavigateToDay when asked, then hands each day to PlayDay, which runs until a panel, the
 * time budget or the frame limit ends it. Within a day frame the mini-game players come first;
 * Steer follows the arrow only when they do not steer, and Unstick bends whichever stick results.
 * PlayDay renews the quiz and game players for each day, while the tap spacing, picture numbers
 * and camera counts carry on from day to day.
 */
#include "app/autoplay/Player.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "app/common/AdLayer.h"
#include "app/common/Steering.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Shape.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DirectionArrow.h"
#include "game/core/Global.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/world/PlayInSportsHall.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/world/ThirdPersonCharacter.h"
#include "game/world/ThirdPersonUserControl.h"

namespace schoolday {
using namespace engine;
using namespace game;

// Order and repeats are kept: "1,4-6" gives 1, 4, 5, 6, and "2,2" plays day 2 twice. A comma at
// the end is accepted, but an empty part between commas reads as 0 and is refused. On false, `out`
// may still hold the days read before the bad part, so callers must not use it.
bool ParseDays(const std::string& list, std::vector<int>& out, std::string* error) {
    out.clear();
    size_t i = 0;
    while (i < list.size()) {
        size_t comma = list.find(',', i);
        std::string part = list.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
        size_t dash = part.find('-');
        char* end = nullptr;
        long a = std::strtol(part.c_str(), &end, 10);
        long b = a;
        if (dash != std::string::npos) b = std::strtol(part.c_str() + dash + 1, &end, 10);
        // `end` must have reached the end of the part, so "4x" is refused. The upper limit also
        // catches numbers too big for strtol, which come back as its largest value, and keeps the
        // loop below short and the cast to int exact.
        if (!end || *end || a < 1 || b < a || b > 1000) {
            if (error) *error = "--days takes a day, a range or a list (1, 1-3, 1,4,5), got '" + list + "'";
            return false;
        }
        for (long d = a; d <= b; ++d) out.push_back(int(d));
        if (comma == std::string::npos) break;
        i = comma + 1;
    }
    if (out.empty() && error) *error = "--days names no day";
    return !out.empty();
}

SceneObject* FindActive(const char* name) { return SceneObject::Find(name); }

// Finds what a finger aimed at the middle of `go` would touch instead of it. Null has three
// meanings: `go` itself takes the touch, nothing at all is hit there, or `go` has no place in the
// layout. The layout is brought up to date first because the centre is read from it.
SceneObject* CoverOf(SceneObject* go) {
    UiSystem& ui = UiSystem::Get();
    ui.UpdateLayout();
    const UiNode* n = ui.NodeOf(go->transform());
    if (!n || !n->rect) return nullptr;
    SceneObject* hit = ui.CastRay(ui.ScreenCentre(*n));
    // A hit on a child, such as a button's label, counts as a hit on `go`, so the search climbs
    // from the hit through its parents.
    for (SceneObject* up = hit; up; up = up->transform()->parent() ? up->transform()->parent()->object() : nullptr)
        if (up == go) return nullptr;
    return hit;
}

// Tour pictures go through a hook so the headless autoplay links no GL.
std::function<bool(const std::string&)> gShotHook;

// Does nothing without a folder or a hook. The number rises before the hook runs, so a picture
// that fails leaves a gap in the numbering. The third picture of a run, taken as "day2_complete",
// becomes "03_day2_complete.png".
void AutoPlayer::Shot(const std::string& what) {
    if (shotsDir.empty() || !gShotHook) return;
    char name[64];
    std::snprintf(name, sizeof name, "%02d_", ++shotCount_);
    std::string path = shotsDir + "/" + name + what + ".png";
    if (gShotHook(path)) std::printf("autoplay: picture %s\n", path.c_str());
}

// Counts a frame only when the orbit camera is on, the child is active and time is running, so
// menus and pauses do not dilute the total that PlayDays prints.
void AutoPlayer::WatchCamera(int day) {
    Camera* cam = Camera::main();
    OrbitCamera* orbit = cam ? cam->object()->Get<OrbitCamera>() : nullptr;
    Manager* m = Manager::manager.Get();
    Transform* child = m ? m->Player() : nullptr;
    if (!orbit || !orbit->enabled() || !child || !child->object()->IsActiveInTree() || Time::TimeScale() == 0) return;
    ++cameraFrames;
    const Vec3 eye = cam->transform()->position();
    const Vec3 head = child->position() + Vec3(0, orbit->lookHeight, 0);
    const Vec3 d = head - eye;
    const float len = glm::length(d);
    if (len < 1e-3f) return;
    CastHit hit;
    // The ray runs from the camera and stops 0.35 short of the head, so with the head 4 away only
    // the first 3.65 is tested. Trigger volumes are left out, as they block no view.
    if (!Physics::CastRay(eye, d / len, &hit, len - 0.35f, Physics::AllLayers, TriggerQuery::Ignore)) return;
    if (hit.body && !hit.body->isKinematic()) return;  // another child or a ball in the way
    // Every blocked frame counts, but only the first five of the whole run are printed. PlayDays
    // fails the run when the count is above zero.
    if (++cameraBlocked <= 5) {
        const std::string what = hit.shape ? hit.shape->object()->name : std::string("?");
        std::printf("autoplay: day %d: camera behind a wall: %s between camera (%.1f %.1f %.1f) and child (%.1f %.1f %.1f)\n", day,
                    what.c_str(), eye.x, eye.y, eye.z, head.x, head.y, head.z);
    }
}

// True means the object is active, not that it was tapped: within 20 frames of the last tap, on
// whatever object, the tap is held back. After a tap at frame 100 the next can come at frame 120,
// so callers either ask again each frame or let enough frames pass.
bool AutoPlayer::TapIfActive(const char* name) {
    SceneObject* go = FindActive(name);
    if (!go) return false;
    // One tap at a time, as a finger would, and not faster than a child taps.
    if (Time::FrameCount() - lastTapFrame_ < 20) return true;
    lastTapFrame_ = Time::FrameCount();
    UiSystem::Get().Tap(go);
    std::printf("autoplay: day %d: tap %s\n", day_, name);
    return true;
}

// The shared tap spacing lets at most one of these through in a frame. When several are up the
// earlier name wins, and the later ones wait until it goes away.
void AutoPlayer::TapVisibleButtons() {
    TapIfActive("AssignmentButton");
    TapIfActive("PuzzleGo");
    TapIfActive("PickButton");
    TapIfActive("LunchFood");
}

// Writes both axes on every call, so a child with nowhere to go has the stick released rather than
// left at its last value. Returns whether the child is being walked, which PlayDay uses to time
// its restart.
bool AutoPlayer::Steer() {
    Manager* m = Manager::manager.Get();
    Transform* player = m ? m->Player() : nullptr;
    DirectionArrow* arrow = DirectionArrow::arrow.Get();
    Vec2 axes(0, 0);
    auto* control = player ? player->object()->Get<ThirdPersonUserControl>() : nullptr;
    // In the sports hall, the task is to play and then leave: walk back out through its door.
    bool leaveHall = false;
    Vec3 hallExit(0);
    for (PlayInSportsHall* h : FindAll<PlayInSportsHall>())
        if (h->Playing && !h->Played) {
            // The exit is a fixed offset from the hall's own object and takes the place of the
            // arrow's target, so the child walks out even when the arrow shows nothing.
            leaveHall = true;
            hallExit = h->transform()->position() + Vec3(-16, 0, -0.5);
        }
    bool guided = arrow && arrow->object()->IsActiveInTree() && arrow->target;
    // With the child's control switched off there is no walking, whatever the arrow says, and the
    // axes stay at zero.
    const bool walking = player && control && control->enabled() && (guided || leaveHall);
    if (walking) axes = schoolday::StickToward(player->position(), leaveHall ? hallExit : arrow->target->position());
    axes = Unstick(axes);
    Joystick::SetAxis("Horizontal", axes.x);
    Joystick::SetAxis("Vertical", axes.y);
    return walking;
}

// Turns the stick aside for a while when the child has stayed within 0.4 of one spot for over 2 s
// of game time. A stick at or near rest passes through unchanged, so standing still on purpose
// starts no sidestep. Steer and PlayDay both call it, but not in the same frame, so they can share
// its state.
Vec2 AutoPlayer::Unstick(Vec2 axes) {
    Manager* m = Manager::manager.Get();
    Transform* player = m ? m->Player() : nullptr;
    if (!player || glm::length(axes) <= 0.1f) return axes;
    // Stuck against something the navigation mesh does not know (a frozen friend, a classmate):
    // step aside for a moment, as a child would walk round it. Each try of the same leg turns
    // further, so a pocket of frozen friends is left through its open side in the end.
    static constexpr float kTurns[] = {90, -90, 135, -135, 180, 45, -45};
    const double now = Time::GameTime();
    if (glm::distance(player->position(), stuckFrom_) > 0.4f) {
        stuckFrom_ = player->position();
        stuckSince_ = now;
    } else if (now - stuckSince_ > 2.0 && now > sidestepUntil_) {
        // The try count is not cleared by getting free, only by PlayDay at a new point. Successive
        // jams on one leg therefore go through 90, -90, 135 and so on, starting over after the
        // seventh.
        sidestepTurn_ = glm::radians(kTurns[stuckTries_++ % std::size(kTurns)]);
        // The limit is in radians: 90 degrees is about 1.57 and lasts 1 s, 135 degrees is about
        // 2.36 and lasts 1.5 s, as turning back needs longer to clear the obstacle.
        sidestepUntil_ = now + (std::abs(sidestepTurn_) > 2.0f ? 1.5 : 1.0);
        // Restarting the clock gives the turn time to work. A 90 degree turn begun at 10 s ends at
        // 11 s, and the next can begin only after 12 s.
        stuckSince_ = now;
    }
    if (now >= sidestepUntil_) return axes;
    const float c = std::cos(sidestepTurn_), s = std::sin(sidestepTurn_);
    // A plain rotation that keeps the stick's length: forward (0, 1) turned by 90 degrees becomes
    // (-1, 0), straight left.
    return Vec2(axes.x * c - axes.y * s, axes.x * s + axes.y * c);
}

// Pass false for `loadScene` only when the day's scene is already up. The result is completed,
// skipped, or neither with a reason.
DayResult AutoPlayer::PlayDay(int day, bool loadScene) {
    DayResult res;
    day_ = day;
    lastIndex_ = -1;
    failedOnce_ = false;
    restartedOnce_ = false;
    quiz_ = QuizPlayState{};
    games_ = PlayGamesPlayer{};
    preReader_ = PreReader{};
    // Must follow the renewal of games_ above, which puts the flag back to false.
    games_.wrongOnPurpose = day == failDay;
    walkShot_ = false;
    auto wall0 = std::chrono::steady_clock::now();
    World& w = World::Get();
    if (loadScene) {
        Time::SetTimeScale(1);
        Global::Level = day;
        std::string err;
        if (!Scenes::Get().LoadSceneNow("SchoolSceneDay", &err)) {
            res.reason = err;
            return res;
        }
    }
    double t0 = w.time;
    long frames = 0;
    // A second limit beside the game-time budget, for when game time stands still and that budget
    // cannot run out. A budget of 100 s allows 18000 passes of the loop; the short waits inside a
    // pass are not counted.
    const long maxFrames = long(budgetSeconds * 60 * 3);  // frozen frames count against it too
    while (frames++ < maxFrames) {
        w.Frame(World::kHeadlessFrame);
        if (watchCamera) WatchCamera(day);
        // The restart interstitial covers the screen: its close button.
        if (AdOverlayShowing()) {
            CloseAdOverlay();
            std::printf("autoplay: close the ad\n");
            continue;
        }
        Manager* m = Manager::manager.Get();
        if (m && m->LevelCompletePenal && m->LevelCompletePenal->IsActiveInTree()) {
            for (int f = 0; f < 30; ++f) w.Frame(World::kHeadlessFrame);
            Shot("day" + std::to_string(day) + "_complete");
            res.completed = true;
            break;
        }
        if (m && m->LevelFailPenal && m->LevelFailPenal->IsActiveInTree()) {
            // The planned failure is accepted once. The mistakes are then switched off for the
            // second go, and a further failure ends the day below.
            if (day == failDay && !failedOnce_) {
                failedOnce_ = true;
                games_.wrongOnPurpose = false;
                std::printf("autoplay: day %d failed on purpose; %s\n", day, skipAfterFail ? "skip the day" : "restart it");
                SceneObject* btn = nullptr;
                // Looks only among this panel's own children, so a button of the same name on
                // another panel is not tapped. If none is found, the panel stays up and the next
                // pass reports the level as failed.
                for (Transform* t : m->LevelFailPenal->transform()->children())
                    if (t->object()->name == (skipAfterFail ? "SkipDay" : "Restart")) btn = t->object();
                if (btn) UiSystem::Get().Tap(btn);
                if (skipAfterFail) {
                    res.skipped = true;
                    // The next day loads a second later, behind the loading panel.
                    for (int f = 0; f < 240 && Global::Level == day; ++f) w.Frame(World::kHeadlessFrame);
                    for (int f = 0; f < 90; ++f) w.Frame(World::kHeadlessFrame);
                    break;
                }
                for (int f = 0; f < 5; ++f) w.Frame(World::kHeadlessFrame);
                // The point tracking starts over without reporting the old point as done, and the
                // new t0 gives the second go a full time budget. The frame count is not reset, so
                // the frame limit covers both goes.
                lastIndex_ = -1;
                t0 = w.time;
                continue;
            }
            res.reason = "the level failed";
            break;
        }
        // A changed index means the previous point is finished. Going from 2 to 3 prints point 2
        // as done, then marks point 3 for a picture if it is a task. The starting value -1 prints
        // nothing.
        if (LevelManager* lm = LevelManager::levelManager.Get(); lm && lm->index != lastIndex_) {
            if (lastIndex_ >= 0 && lastIndex_ < int(lm->ProgressingPositions.size())) {
                auto& p = lm->ProgressingPositions[size_t(lastIndex_)];
                std::string task = p && (p->Sit || p->TaskWithoutSitting) ? " (task " + std::to_string(p->taskIndex) + (p->Sit ? ", seated)" : ", on foot)") : "";
                std::printf("autoplay: day %d: point %d '%s' done%s\n", day, lastIndex_, p ? p->name().c_str() : "?", task.c_str());
            }
            lastIndex_ = lm->index;
            // A new leg begins again with the 90 degree turn in Unstick.
            stuckTries_ = 0;
            taskShotPending_ = -1;
            if (lastIndex_ >= 0 && lastIndex_ < int(lm->ProgressingPositions.size())) {
                auto& np = lm->ProgressingPositions[size_t(lastIndex_)];
                if (np && (np->Sit || np->TaskWithoutSitting)) taskShotPending_ = lastIndex_;
            }
        }
        if (!walkShot_ && w.time - t0 > 20) {
            walkShot_ = true;
            Shot("day" + std::to_string(day) + "_walking");
        }
        // A picture of each task while it runs: 8 s after its point was reached.
        if (taskShotPending_ >= 0) {
            if (LevelManager* lm2 = LevelManager::levelManager.Get(); lm2 && taskShotPending_ < int(lm2->ProgressingPositions.size())) {
                auto& tp = lm2->ProgressingPositions[size_t(taskShotPending_)];
                if (tp && tp->firstTriggered) {
                    // A negative time means the point has not yet been seen as reached; the first
                    // frame that sees it starts the 8 s.
                    if (taskReachedAt_ < 0) taskReachedAt_ = w.time;
                    if (w.time - taskReachedAt_ > 8) {
                        Shot("day" + std::to_string(day) + "_" + tp->name());
                        taskShotPending_ = -1;
                        taskReachedAt_ = -1;
                    }
                }
            }
        }
        if (w.time - t0 > budgetSeconds) {
            res.reason = "day " + std::to_string(day) + " did not complete within " + std::to_string(int(budgetSeconds)) +
                         " s of game time (at point " + std::to_string(lastIndex_) + ")";
            break;
        }
        // The mini-games first: they steer during freeze tag and tap their own screens.
        bool steering = noReading ? !preReader_.Tick() && games_.TickFreezeTag() : games_.Tick();
        if (std::getenv("SD_AUTOPLAY_TRACE") && frames % 300 == 0) {
            Manager* mm = Manager::manager.Get();
            Transform* pl = mm ? mm->Player() : nullptr;
            DirectionArrow* ar = DirectionArrow::arrow.Get();
            Vec3 pp = pl ? pl->position() : Vec3(0), tp = ar && ar->target ? ar->target->position() : Vec3(0);
            if (Transform* plt = Manager::manager ? Manager::manager->Player() : nullptr) {
                auto* uc = plt->object()->Get<ThirdPersonUserControl>();
                auto* chr = plt->object()->Get<ThirdPersonCharacter>();
                std::printf("autoplay: trace control enabled=%d lock=%d grab=%d hand=%d held=%d\n", uc ? int(uc->enabled()) : -1, int(uc ? uc->DontCtrl : 0),
                            uc ? int(uc->m_Grab) : -1, chr && chr->GrabHand ? 1 : 0, int(InputAxes::GetButton("Grab")));
            }
            if (SceneObject* hand = FindActive("GrabHand")) std::printf("autoplay: trace hand up at (%.1f %.1f %.1f)\n", hand->transform()->position().x, hand->transform()->position().y, hand->transform()->position().z);
            for (const char* n : {"Friend0", "Friend1", "Friend2"})
                if (SceneObject* f = FindActive(n)) std::printf("autoplay: trace %s at (%.1f %.1f)\n", n, f->transform()->position().x, f->transform()->position().z);
            for (const char* n : {"PuzzleScreen", "Pieces", "BalloonQuiz", "QuizScreen", "NameQuiz"})
                if (FindActive(n)) std::printf("autoplay: trace %s is up\n", n);
            std::printf("autoplay: trace t=%.0f player (%.1f %.1f %.1f) target (%.1f %.1f %.1f) steering=%d\n", w.time - t0, pp.x, pp.y, pp.z, tp.x,
                        tp.y, tp.z, int(steering));
        }
        ReportQuizLevels(quiz_);
        if (!noReading) PlayQuizzes(quiz_);
        if (steering) {
            // The mini-game steers (freeze tag): it may walk into a pocket of frozen friends too.
            const Vec2 stick = Unstick(Vec2(Joystick::GetAxis("Horizontal"), Joystick::GetAxis("Vertical")));
            // The mini-game sets a fresh direction on each frame it steers, so the turn written
            // here does not add up from frame to frame.
            Joystick::SetAxis("Horizontal", stick.x);
            Joystick::SetAxis("Vertical", stick.y);
        }
        // Steer is not even called while a mini-game steers, as it would overwrite the axes with
        // the arrow's direction or zero.
        const bool walking = !steering && Steer();
        if (noReading) preReader_.TapTaskButtons();
        else TapVisibleButtons();
        settings.TickLevel(walking);
        // A negative restartAfter switches this off. It takes more than one pass: the pause button
        // is tapped until the panel's restart button can be found, then that is tapped, once a day
        // at most.
        if (restartAfter >= 0 && !restartedOnce_ && walking && w.time - t0 > restartAfter) {
            // Paused, then the pause panel's restart: the same day from its beginning.
            if (SceneObject* again = UiSystem::FindPath("HUDCanvas/PausePanel/Restart")) {
                std::printf("autoplay: day %d: restart from the pause panel\n", day);
                UiSystem::Get().Tap(again);
                restartedOnce_ = true;
                for (int f = 0; f < 5; ++f) w.Frame(World::kHeadlessFrame);
                lastIndex_ = -1;
                quiz_ = QuizPlayState{};
                games_ = PlayGamesPlayer{};
                t0 = w.time;
            } else {
                TapIfActive("PauseButton");
            }
        }
    }
    // A skipped day also arrives here without a reason and gets this one, so callers must test
    // `skipped` before `completed`.
    if (!res.completed && res.reason.empty()) res.reason = "day " + std::to_string(day) + " ran out of frames";
    // Game time runs from the last restart, since t0 moves with it; the wall time covers the whole
    // call, loading and failed goes included.
    res.gameSeconds = w.time - t0;
    res.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return res;
}

// The picture tour's look at the main menu's panels: settings, then the boy-or-girl panel,
// where choosing the boy goes on to the day selection as a child would.
void AutoPlayer::MenuTour() {
    // Set before anything is tapped, so the tour is tried once even if a button is missing.
    menuToured_ = true;
    World& w = World::Get();
    auto settle = [&](int n) {
        for (int k = 0; k < n; ++k) w.Frame(World::kHeadlessFrame);
    };
    if (UiSystem::Get().TapPath("MenuCanvas/SettingsButton")) {
        settle(60);
        Shot("MainMenu_settings");
        UiSystem::Get().TapPath("MenuCanvas/SettingsPanel/Box/Close");
        settle(30);
    }
    if (UiSystem::Get().TapPath("MenuCanvas/ChooseButton")) {
        settle(75);
        Shot("MainMenu_boy_or_girl");
        UiSystem::Get().TapPath("MenuCanvas/CharacterPanel/Box/Boy");
        settle(5);
    }
}

// Steps one frame, then acts on whichever scene is active, so it can start from any of them. It
// gives up after 7200 passes, and a day whose button cannot be tapped ends that way too. If the
// school scene is up with another day, it goes back through the "Days" button.
bool AutoPlayer::NavigateToDay(int day, std::string* reason) {
    World& w = World::Get();
    for (long f = 0; f < 60L * 120; ++f) {
        w.Frame(World::kHeadlessFrame);
        // An interstitial covers the screen: its close button.
        if (AdOverlayShowing()) {
            CloseAdOverlay();
            std::printf("autoplay: close the ad\n");
            continue;
        }
        const std::string& scene = Scenes::Get().GetActiveScene().name;
        if (scene == "SchoolSceneDay") {
            Manager* m = Manager::manager.Get();
            if (m && Global::Level == day) return true;
            if (m && FindActive("Days")) TapIfActive("Days");
            continue;
        }
        if (scene != lastScene_) {
            // Each newly seen scene gets 60 frames to settle and one picture. The loop then starts
            // over, because the scene may have changed or an ad come up during the wait.
            lastScene_ = scene;
            settings.LeftMenu();
            for (int k = 0; k < 60; ++k) w.Frame(World::kHeadlessFrame);
            if (!AdOverlayShowing()) Shot(scene);
            continue;
        }
        if (scene == "LevelSelection") {
            TapIfActive(("Day" + std::to_string(day)).c_str());
            continue;
        }
        if (scene == "MainMenu") {
            if (!shotsDir.empty() && !menuToured_) {
                MenuTour();
                continue;
            }
            // The settings get the menu first; Play is held back while they are still busy there.
            if (settings.TickMenu()) continue;
            TapIfActive("PlayButton");
            continue;
        }
        TapIfActive("Yes");  // the consent screen's terms panel; the splash video just plays
    }
    if (reason) *reason = "could not reach day " + std::to_string(day) + " through the menus (stuck in '" + Scenes::Get().GetActiveScene().name + "')";
    return false;
}

// Returns 0 or 1, as a process exit code would, and stops at the first day that fails.
// `sceneReady` says the coming day's scene is already up, so that PlayDay must not load it again.
// With `fromStart` the list must not be empty, as its last day is read at the end.
int AutoPlayer::PlayDays(const std::vector<int>& days, bool fromStart) {
    bool sceneReady = false;
    if (noReading && Prefs().GetInt("Volume") == 0) {
        // It plays by ear: the sound on, as the main menu leaves it on a first start.
        Prefs().SetInt("Volume", 1);
        std::printf("autoplay: the sound is on (the child listens)\n");
    }
    if (fromStart) {
        std::string err;
        if (!Scenes::Get().LoadSceneNow(Scenes::Get().BuildList().front(), &err)) {
            std::printf("autoplay: FAILED: %s\n", err.c_str());
            return 1;
        }
    }
    for (size_t i = 0; i < days.size(); ++i) {
        if (fromStart && !sceneReady) {
            std::string why;
            if (!NavigateToDay(days[i], &why)) {
                std::printf("autoplay: FAILED: %s\n", why.c_str());
                return 1;
            }
            std::printf("autoplay: day %d reached through the menus\n", days[i]);
            sceneReady = true;
        }
        DayResult r = PlayDay(days[i], !sceneReady);
        if (r.skipped) {
            std::printf("autoplay: day %d skipped\n", days[i]);
            // The game moves on by itself after a skip, so its scene is kept only if the list
            // wants that very day. With 2,3 day 3 plays on directly; with 2,5 day 5 has to be
            // reached anew.
            sceneReady = i + 1 < days.size() && days[i + 1] == days[i] + 1 && Global::Level == days[i + 1];
            continue;
        }
        if (!r.completed) {
            std::printf("autoplay: FAILED: %s\n", r.reason.c_str());
            return 1;
        }
        std::printf("autoplay: day %d complete: %.1f s of game time, %.3f s wall\n", days[i], r.gameSeconds, r.wallSeconds);
        std::printf("autoplay: day %d keys: CompletedLevels=%d Cash=%d TotalCash=%d\n", days[i], Prefs().GetInt("CompletedLevels"),
                    Prefs().GetInt("Cash"), Prefs().GetInt("TotalCash"));
        sceneReady = false;
        // The next day straight after: the panel's next-day button, as a child would go on.
        if (i + 1 < days.size() && days[i + 1] == days[i] + 1 && FindActive("NextLevel")) {
            // The tap may be held back by the spacing or lead nowhere. Then Level does not change
            // within the 10 frames, sceneReady stays false, and the next day is loaded or reached
            // through the menus instead.
            TapIfActive("NextLevel");
            World& w = World::Get();
            for (int f = 0; f < 10 && Global::Level != days[i + 1]; ++f) w.Frame(World::kHeadlessFrame);
            w.Frame(World::kHeadlessFrame);
            sceneReady = Global::Level == days[i + 1];
        }
    }
    if (watchCamera) {
        std::printf("autoplay: camera: %ld of %ld follow frames with a wall between camera and child\n", cameraBlocked, cameraFrames);
        if (cameraBlocked > 0) {
            std::printf("autoplay: FAILED: the camera stood behind a wall\n");
            return 1;
        }
    }
    if (fromStart) {
        // Back to the level selection through the panel's button, as a child would go on.
        World& w = World::Get();
        // Asks on every frame, since the spacing lets only some of the taps through, and gives up
        // after 600 frames.
        for (int f = 0; f < 600 && Scenes::Get().GetActiveScene().name != "LevelSelection"; ++f) {
            TapIfActive("Days");
            w.Frame(World::kHeadlessFrame);
        }
        for (int f = 0; f < 30; ++f) w.Frame(World::kHeadlessFrame);
        if (Scenes::Get().GetActiveScene().name != "LevelSelection") {
            std::printf("autoplay: FAILED: the level-complete panel did not lead back to the level selection\n");
            return 1;
        }
        int next = days.back() + 1;
        SceneObject* lock = nullptr;
        if (SceneObject* b = FindActive(("Day" + std::to_string(next)).c_str()))
            if (Transform* l = b->transform()->Find("Lock")) lock = l->object();
        // For information only: a locked next day does not fail the run.
        std::printf("autoplay: back at the level selection; day %d is %s\n", next, lock && lock->IsActiveInTree() ? "locked" : "open");
    }
    return 0;
}

void AutoPlayer::PrintSavedKeys() const {
    for (const char* k : {"CompletedLevels", "Cash", "TotalCash", "SelectedCharacter", "Volume", "Quality"})
        std::printf("autoplay: saved %s = %d\n", k, Prefs().GetInt(k));
}

}  // namespace schoolday
