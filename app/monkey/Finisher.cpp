/*
 * Walks the game by taps from whatever screen it stands on to a chosen day, then lets the autoplay
 * play that day. Run goes to the level selection first and from there to the day; both walks step
 * the world frame by frame, look at the screen and leave a gap between their taps. They share one
 * frame counter, which measures those gaps, the wait before a guess and the single budget that
 * both walks spend. Names are searched in the latest look at the screen, so a look has to come
 * before a tap by name.
 */
#include "app/monkey/Finisher.h"

#include <cstdio>
#include <initializer_list>

#include "app/autoplay/Player.h"
#include "app/monkey/Facts.h"
#include "app/monkey/Hands.h"
#include "app/monkey/Sight.h"
#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "app/common/AdLayer.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/minigames/Puzzle.h"
#include "game/core/Global.h"
#include "game/core/Manager.h"

namespace schoolday {
using namespace engine;

namespace {
const std::string& SceneName() { return Scenes::Get().GetActiveScene().name; }
// A load counts as under way while a scene name is pending. Both walks hold their taps and do not
// report arrival until it clears, so no tap is spent on a screen that is about to go.
bool Loading() { return !Scenes::Get().PendingSceneName().empty(); }
// Never tapped when trying things at random: they leave the game.
bool LeavesTheGame(const std::string& name) { return name == "ExitYes" || name == "QuitYes"; }
}  // namespace

// The walks step the world through here and nowhere else, because frames_ is their clock: 60
// counted frames are reported as one second, and a step taken past this method would escape the
// budget.
void Finisher::Frame() {
    World::Get().Frame(World::kHeadlessFrame);
    ++frames_;
}

void Finisher::TapAt(float x, float y) {
    // Down and up in one frame, as a quick tap arrives from SDL.
    hands_.FingerDown(0, Vec2(x, y));
    hands_.FingerUp(0);
    ++taps;
}

// The order of the names is their priority: the first one usable in the last look is tapped and
// the rest are ignored. False means that nothing was tapped, so the caller need not start a new
// waiting gap.
bool Finisher::TapFirst(std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (const Target* t = sight_.FindUsable(n)) {
            TapAt(t->centre.x, t->centre.y);
            return true;
        }
    return false;
}

void Finisher::TapCloseOfAd() {
    Vec2 size = Hands::ScreenSize();
    Vec4 r = AdOverlayCloseRect(int(size.x), int(size.y));  // top-left origin
    // The rectangle counts y downwards and the hands count it upwards, so the centre is flipped.
    // On a screen 600 high, a button at y 10 with height 40 has its centre 30 below the top and is
    // tapped at y 570.
    TapAt(r.x + r.z * 0.5f, size.y - (r.y + r.w * 0.5f));
}

std::string Finisher::OnScreen() {
    // Looks again, since frames may have run since the caller's last look and the report should
    // show the present screen.
    sight_.Look();
    Vec2 px = Hands::ScreenSize();
    std::string s = "time scale " + std::to_string(Time::TimeScale()) + ", screen " + std::to_string(Screen::Width()) + "x" +
                    std::to_string(Screen::Height()) + ", window " + std::to_string(int(px.x)) + "x" + std::to_string(int(px.y)) + ", controls:";
    s += " " + sight_.Describe();
    s += "; panels:";
    for (const std::string& p : sight_.OpenPanels()) s += " " + p;
    return s;
}

// Any point of the element that a finger reaches (a piece the monkey dropped under a button's
// label still shows a corner), or false.
static bool VisiblePoint(SceneObject* go, Vec2& out) {
    UiSystem& ui = UiSystem::Get();
    const UiNode* n = ui.NodeOf(go->transform());
    if (!n) return false;
    const float scale = ui.Canvases()[n->canvas].scale;
    // Tries up to 25 points as fractions of the bounds, the exact centre first, then the rest of
    // the middle row, then the other rows. With x 100, width 50 and canvas scale 2, the first try
    // is at pixel x 250.
    for (float fy : {0.5f, 0.2f, 0.8f, 0.35f, 0.65f})
        for (float fx : {0.5f, 0.2f, 0.8f, 0.35f, 0.65f}) {
            Vec2 p = (Vec2(n->bounds.x, n->bounds.y) + Vec2(n->bounds.z * fx, n->bounds.w * fy)) * scale;
            SceneObject* hit = ui.CastRay(p);
            // The ray may strike a child or something lying on top. The point counts only when the
            // press would be handled by this very object.
            if (hit && FindPointerHandler(hit, PointerHook::Down) == go) {
                out = p;
                return true;
            }
        }
    return false;
}

// Does at most one step of a drag per call, so a frame has to run between calls. It also returns
// true when a board is open but no piece can be moved, which keeps the quiz and mini-game players
// off while the puzzle is up.
bool Finisher::SolvePuzzle() {
    game::Puzzle* board = nullptr;
    for (game::Puzzle* p : FindAll<game::Puzzle>())
        if (p->PuzzleCanvasScreen && p->PuzzleCanvasScreen->IsActiveInTree() && !p->PuzzleCompleted) board = p;
    if (!board) {
        dragStep_ = 0;
        return false;
    }
    // A drag takes three frames, as a finger: press on the piece, move to its place, lift.
    if (dragStep_ == 1) {
        // The drag uses finger 1 because ToLevelSelection may tap with finger 0 in the same pass,
        // while the piece is still held.
        hands_.FingerMove(1, dragTo_);
        dragStep_ = 2;
        return true;
    }
    if (dragStep_ == 2) {
        hands_.FingerUp(1);
        dragStep_ = 0;
        return true;
    }
    // Places and pieces are matched by index, so the loop ends with the shorter list. Pieces
    // already placed, disabled, hidden or fully covered are passed over, and the first one left is
    // picked up.
    for (size_t i = 0; i < board->BaseElements.size() && i < board->UperElements.size(); ++i) {
        game::PBaseElement* place = board->BaseElements[i].Get();
        game::DragElement* piece = board->UperElements[i].Get();
        if (!place || !piece || place->Placed || !piece->enabled() || !piece->object()->IsActiveInTree()) continue;
        Vec2 grab;
        const UiNode* to = UiSystem::Get().NodeOf(place->transform());
        if (!to || !VisiblePoint(piece->object(), grab)) continue;
        dragTo_ = UiSystem::Get().ScreenCentre(*to);
        hands_.FingerDown(1, grab);
        dragStep_ = 1;
        return true;
    }
    return true;  // the pieces are not armed yet, or the last one is settling
}

bool Finisher::ToLevelSelection(std::string* why) {
    // Progress left from an earlier run would not fit the screen the game is on now, so the quiz,
    // the mini-games and the drag start afresh.
    quiz_ = QuizPlayState{};
    games_ = PlayGamesPlayer{};
    dragStep_ = 0;
    // A last tap far in the past lets the first tap go out without a wait: at frame 1 the gap is
    // already 1001.
    long lastTap = -1000, stuckSince = frames_;
    StuckWatch watch;
    std::string lastScene;
    while (frames_ < budgetFrames) {
        Frame();
        if (Application::QuitRequested()) {
            *why = "the game quit on the way to the level selection";
            return false;
        }
        const std::string& scene = SceneName();
        sight_.Look();
        if (std::string stuck = watch.Observe(ReadScreen(sight_)); !stuck.empty()) {
            *why = "stuck on the way to the level selection: " + stuck + " (" + OnScreen() + ")";
            return false;
        }
        if (scene != lastScene) {
            lastScene = scene;
            stuckSince = frames_;
        }
        // A task's screen covers the way out until the task is done: the autoplay's hands do it.
        if (scene == "SchoolSceneDay" && !Loading() && !SolvePuzzle()) {
            PlayQuizzes(quiz_);
            games_.Tick();
        }
        // Taps are at least 20 frames apart, to give the game time to answer one before the next.
        // Puzzle and quiz steps above this line are not held back by the gap.
        if (Loading() || frames_ - lastTap < 20) continue;
        if (scene == "LevelSelection") return true;
        if (AdOverlayShowing()) {
            TapCloseOfAd();
            lastTap = frames_;
            continue;
        }
        bool tapped = false;
        if (scene == "Consent") tapped = TapFirst({"Yes"});
        else if (scene == "Splash") {
            Vec2 s = Hands::ScreenSize();
            TapAt(s.x * 0.5f, s.y * 0.5f);  // the video gives way to a tap
            tapped = true;
        } else if (scene == "MainMenu")
            tapped = TapFirst({"ExitNo", "QuitNo", "NoteOk", "RateLater", "Close", "Boy", "PlayButton"});
        else if (scene == "SchoolSceneDay")
            tapped = TapFirst({"OK", "Later", "Go", "GiveUp", "Cross", "Close", "Days", "MainMenu", "PauseButton", "PuzzleGo", "SkipCutScene"});
        if (tapped) {
            lastTap = frames_;
            continue;
        }
        // Nothing known on the screen: the back key, then anything that does not leave the game.
        if (frames_ - stuckSince > (scene == "SchoolSceneDay" ? 1200 : 300)) {
            // Only a scene change or a guess restarts this wait; known taps do not. In a menu
            // entered at frame 100 with nothing known to tap, the first guess comes at frame 401
            // and the next at 702 at the earliest.
            stuckSince = frames_;
            hands_.Key(MonkeyKey::Back, true);
            // A frame runs with the key down, so that the press and the release are not handled in
            // the same frame.
            Frame();
            hands_.Key(MonkeyKey::Back, false);
            std::vector<const Target*> usable;
            for (const Target& t : sight_.Targets())
                if (t.reachable && t.interactable && !LeavesTheGame(t.name)) usable.push_back(&t);
            if (!usable.empty()) {
                // The counter outlives the call, so repeated guesses go round the controls: with
                // three usable they are 0, 1, 2, then 0 again.
                const Target* t = usable[fallback_++ % usable.size()];
                std::printf("monkey: finisher: nothing known to tap in '%s'; trying '%s'\n", scene.c_str(), t->name.c_str());
                TapAt(t->centre.x, t->centre.y);
            }
            lastTap = frames_;
        }
    }
    *why = "could not reach the level selection within " + std::to_string(budgetFrames / 60) + " s (left in '" + SceneName() +
           "' with " + OnScreen() + ")";
    return false;
}

bool Finisher::ToDay(int day, std::string* why) {
    const std::string button = "Day" + std::to_string(day);
    long lastTap = -1000;
    for (int settle = 0; settle < 60; ++settle) Frame();  // the screen's tweens bring the buttons in
    while (frames_ < budgetFrames) {
        // The scene name alone is not enough: the level's manager must exist and the game's level
        // must be the day asked for, or a different day would pass for this one.
        if (SceneName() == "SchoolSceneDay" && !Loading() && game::Manager::manager && game::Global::Level == day) return true;
        Frame();
        if (Application::QuitRequested()) {
            *why = "the game quit on the way to day " + std::to_string(day);
            return false;
        }
        if (SceneName() != "LevelSelection" || Loading() || frames_ - lastTap < 30) continue;
        if (AdOverlayShowing()) TapCloseOfAd();
        else {
            sight_.Look();
            // Close is tried only when the day's button is not usable, as when a panel covers it.
            // If neither is there, the search is repeated on the next frame without a new gap.
            if (!TapFirst({button.c_str(), "Close"})) continue;
        }
        lastTap = frames_;
    }
    *why = "the level selection did not open day " + std::to_string(day) + " within " + std::to_string(budgetFrames / 60) + " s (" +
           OnScreen() + ")";
    return false;
}

FinishResult Finisher::Run(int day) {
    FinishResult r;
    frames_ = 0;
    // Anything still held from earlier play is let go before the first tap, since a press on a
    // finger already down would only move it.
    hands_.ReleaseAll();
    std::string why;
    if (!ToLevelSelection(&why) || !ToDay(day, &why)) {
        r.reason = why;
        r.menuFrames = frames_;
        return r;
    }
    // Taken before the autoplay starts, so the menu time and the day's play time stay apart in the
    // result.
    r.menuFrames = frames_;
    std::printf("monkey: finisher: day %d reached through the menus in %.1f s\n", day, double(frames_) / 60.0);
    AutoPlayer player;
    DayResult d = player.PlayDay(day, false);
    r.completed = d.completed;
    r.reason = d.reason;
    r.dayGameSeconds = d.gameSeconds;
    return r;
}

}  // namespace schoolday
