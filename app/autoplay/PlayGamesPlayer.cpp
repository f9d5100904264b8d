#include <cstdio>
#include <cstdlib>
#include "app/autoplay/PlayGamesPlayer.h"

#include <cmath>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/DirectionArrow.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/minigames/EndPoint.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/minigames/Puzzle.h"
#include "game/core/Language.h"
#include "game/minigames/Testing.h"

namespace schoolday {
using namespace engine;
using namespace game;

namespace {
Vec2 ScreenOf(SceneObject* go) {
    Canvas* c = CanvasOf(go);
    return c ? CanvasToScreen(c, Vec2(go->transform()->position())) : Vec2(0);
}

// Frozen friends stay where they were caught and the navigation mesh does not know them: a
// child walking into one head-on steps round it instead of pushing on. Returns the flat walking
// direction, turned aside when a frozen friend stands right in the way.
Vec3 PastFrozenFriends(const FreezeTagGame& game, Vec3 me, Vec3 dir) {
    dir.y = 0;
    if (glm::length(dir) < 1e-4f) return dir;
    dir = glm::normalize(dir);
    for (auto& f : game.allPlayers) {
        if (!f || !f->Frozen) continue;
        Vec3 off = f->transform()->position() - me;
        off.y = 0;
        float d = glm::length(off);
        if (d < 1e-4f || d > 1.0f || glm::dot(off / d, dir) < 0.5f) continue;
        Vec3 side = glm::cross(Vec3(0, 1, 0), off / d);
        return glm::dot(side, dir) >= 0 ? side : -side;
    }
    return dir;
}

void SetStick(Vec3 to) {
    // Joystick axes are camera-relative, as the player's input reads them.
    Vec3 fwd{0, 0, 1}, right{1, 0, 0};
    if (Camera* cam = Camera::main()) {
        fwd = cam->transform()->forward();
        fwd.y = 0;
        if (glm::length(fwd) > 1e-4f) fwd = glm::normalize(fwd);
        right = glm::cross(Vec3(0, 1, 0), fwd);
    }
    Joystick::SetAxis("Horizontal", glm::dot(to, right));
    Joystick::SetAxis("Vertical", glm::dot(to, fwd));
}
}  // namespace

bool PlayGamesPlayer::Tick() {
    if (Time::FrameCount() < nextActionFrame_) return FreezeTagGame::GameStarted && PlayFreezeTag();
    if (PlayBalloons()) return false;
    if (PlayPuzzle()) return false;
    return PlayFreezeTag();
}

bool PlayGamesPlayer::PlayBalloons() {
    Testing* quiz = Testing::Instance.Get();
    if (!quiz || !quiz->object()->IsActiveInTree() || quiz->Quiz_Completed) return false;
    // The offer: a child without videos gives the balloons another go only through the
    // reward, which is what the offer's button grants here.
    if (EndPoint* e = EndPoint::Instance.Get())
        if (e->RewardedPanel && e->RewardedPanel->IsActiveInTree()) {
            quiz->BaloonReward();
            nextActionFrame_ = Time::FrameCount() + 30;
            return true;
        }
    // Read the prompt as a child does: "Tap the <key> Balloon", in the game's language: the
    // balloon whose picture the prompt names.
    if (!quiz->Qstn) return true;
    const std::string& s = quiz->Qstn->text;
    std::string key;
    for (auto& b : quiz->Baloons)
        if (b && (s == Language::PictureLine("Tap the %s Balloon", b->name()) || s == Language::PictureLine("Tap the %s Baloon", b->name())))
            key = b->name();
    if (key.empty()) return true;
    for (auto& b : quiz->Baloons) {
        if (!b || (b->name() == key) == wrongOnPurpose || !b->object()->IsActiveInTree()) continue;
        if (UiSystem::Get().Tap(b->object())) nextActionFrame_ = Time::FrameCount() + 240;  // past the 3.5 s change
        break;
    }
    return true;
}

bool PlayGamesPlayer::PlayPuzzle() {
    Puzzle* board = nullptr;
    for (Puzzle* p : FindAll<Puzzle>())
        if (p->PuzzleCanvasScreen && p->PuzzleCanvasScreen->IsActiveInTree() && !p->PuzzleCompleted) board = p;
    if (!board) return false;
    UiSystem& ui = UiSystem::Get();
    if (bool released = false; drag_.Continue(released)) {
        if (released) nextActionFrame_ = Time::FrameCount() + 6;
        return true;
    }
    for (size_t i = 0; i < board->BaseElements.size() && i < board->UperElements.size(); ++i) {
        PBaseElement* place = board->BaseElements[i].Get();
        DragElement* piece = board->UperElements[i].Get();
        if (!place || !piece || place->Placed || !piece->enabled() || !piece->object()->IsActiveInTree()) continue;
        Vec2 from = ScreenOf(piece->object()), to = ScreenOf(place->object());
        if (std::getenv("SD_AUTOPLAY_TRACE")) {
            SceneObject* hit = ui.CastRay(from);
            std::printf("autoplay: trace drag %s (%.0f %.0f) -> %s (%.0f %.0f), hit %s\n", piece->name().c_str(), from.x, from.y,
                        place->name().c_str(), to.x, to.y, hit ? hit->name.c_str() : "nothing");
        }
        drag_.Begin(from, to);
        return true;
    }
    return true;  // pieces not armed yet, or the last one is settling
}

bool PlayGamesPlayer::PlayFreezeTag() {
    if (!FreezeTagGame::GameStarted || FreezeTagGame::ab) return false;
    // GameStarted stays set for the whole run: play only while this scene's game is the day's task.
    LevelManager* day = LevelManager::levelManager.Get();
    FreezeTagGame* game = day ? day->freezeGame.Get() : nullptr;
    if (!game) return false;
    Manager* m = Manager::manager.Get();
    Transform* me = m ? m->Player() : nullptr;
    if (!me) return false;
    if (game->AllPlayersCaught) {
        // On to the next point: only take the stick while a frozen friend blocks the way there.
        DirectionArrow* ar = DirectionArrow::arrow.Get();
        if (!ar || !ar->target || !ar->object()->IsActiveInTree()) return false;
        Vec3 want = ar->target->position() - me->position();
        want.y = 0;
        if (glm::length(want) < 1e-4f) return false;
        Vec3 step = PastFrozenFriends(*game, me->position(), want);
        if (glm::dot(step, glm::normalize(want)) > 0.999f) return false;
        SetStick(step);
        return true;
    }
    FriendsController* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (auto& f : game->allPlayers) {
        if (!f || f->Frozen) continue;
        float d = glm::distance(f->transform()->position(), me->position());
        if (d < best) { best = d; nearest = f.Get(); }
    }
    if (!nearest) {
        Joystick::SetAxis("Horizontal", 0);
        Joystick::SetAxis("Vertical", 0);
        return false;
    }
    SetStick(PastFrozenFriends(*game, me->position(), nearest->transform()->position() - me->position()));
    // Close enough: tap the on-screen Grab button, as a child would.
    if (best < 1.6f && Time::FrameCount() >= nextGrabFrame_) {
        SceneObject* btn = nullptr;
        World::Get().ForEachObject([&](SceneObject* g) {
            if (!btn && g->name == "GrabButton" && g->IsActiveInTree()) btn = g;
        });
        if (btn) UiSystem::Get().Tap(btn);
        else InputAxes::PressButton("Grab");
        nextGrabFrame_ = Time::FrameCount() + 30;
    }
    return true;
}

}  // namespace schoolday
