/*
 * Runs a round of freeze tag as a chain of routines: StartGame fades in, sets the friends running,
 * fades out, gives the camera back and starts the wait for the end. Each friend rests at its
 * target and runs after it when it moves, until a shape tagged Grab freezes it. A counter routine
 * for each friend then raises numOfPlayersFrozen, which the end check compares with the size of
 * allPlayers. Set_RandomTarget moves the targets, and that keeps the friends running.
 */
#include "game/minigames/FreezeTagGame.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Shape.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshDraw.h"
#include "game/core/Dialogue.h"
#include "game/core/LevelManager.h"
#include "game/core/Manager.h"
#include "game/minigames/ListExtensions.h"
#include "game/world/RotateCamEffect.h"

namespace game {
bool FreezeTagGame::ab = false;
bool FreezeTagGame::GameStarted = false;

// The flag is static and outlives the scene's objects, so a fade cut short in an earlier scene
// must not leave the controls locked in this one.
void FreezeTagGame::OnFirstFrame() { ab = false; }

void FreezeTagGame::CallStartGame() {
    if (begun_) return;
    begun_ = true;
    StartRoutine(StartGame());
}

Routine FreezeTagGame::StartGame() {
    // Set here as well as in CallStartGame, so a routine started directly also counts as begun.
    begun_ = true;
    Ref<Transform> cam;
    if (Camera* c = Camera::main()) cam = c->transform();
    if (cam) {
        if (auto* rot = cam->object()->Get<RotateCamEffect>()) {
            rot->target = transform();
            rot->SetEnabled(true);
        }
        // The two camera components take turns: this one is off while the circling runs, and they
        // are swapped back after FadeOut.
        if (auto* orbit = cam->object()->Get<OrbitCamera>()) orbit->SetEnabled(false);
    } else {
        Log::Warning("FreezeTagGame '" + name() + "': no main camera to circle the play area; tag the camera MainCamera");
    }
    co_await WaitForRoutine(StartRoutine(FadeIn()));

    // Set_RandomTarget reads this flag only at the moment it is activated, so it has to be set
    // before AssignTargts is switched on at the end.
    GameStarted = true;
    for (auto& p : allPlayers) {
        if (!p) continue;
        p->StartPlayingGame();
        // One waiter for each friend, so a friend can add no more than one to the count however
        // often it is touched.
        StartRoutine(FrozenPlayersCounter(p));
    }
    co_await WaitForRoutine(StartRoutine(FadeOut()));

    if (cam) {
        if (auto* rot = cam->object()->Get<RotateCamEffect>()) rot->SetEnabled(false);
        if (auto* orbit = cam->object()->Get<OrbitCamera>()) orbit->SetEnabled(true);
    }
    StartRoutine(CheckWhenAllPlayersCaught());
    // The point that starts the game has just shown and said this line: said again it would
    // only repeat itself (the speaker button is there to hear it again).
    constexpr const char* kLine = "Its Your Turn. Freeze All Your Friend.";
    if (Dialogue* d = Dialogue::DLG.Get(); d && d->curDlg != kLine) d->UpdateDlg(kLine);
    if (Manager* m = Manager::manager.Get())
        if (m->freezeBtn) m->freezeBtn->SetActive(true);
    if (LevelManager* l = LevelManager::levelManager.Get()) l->freezeGame = this;
    if (AssignTargts) AssignTargts->SetActive(true);
}

// Both fades step per frame, not per second, so their length follows the frame rate.
Routine FreezeTagGame::FadeIn() {
    // Set before the image check, so the lock holds during the intro even without a fade image;
    // FadeOut clears it on both of its paths.
    ab = true;
    if (!FadeImg) co_return;
    FadeImg->object()->SetActive(true);
    Color c = FadeImg->color;
    // From alpha 0 this takes about 160 frames (0.8 / 0.005), some 2.7 seconds at 60 frames a
    // second. FadeOut steps half as far and needs about 320.
    while (FadeImg && FadeImg->color.a < 0.8f) {
        c.a += 0.005f;
        FadeImg->color = c;
        co_await NextFrame();
    }
}

Routine FreezeTagGame::FadeOut() {
    if (FadeImg) {
        Color c = FadeImg->color;
        while (FadeImg && FadeImg->color.a > 0) {
            c.a -= 0.0025f;
            FadeImg->color = c;
            co_await NextFrame();
        }
        if (FadeImg) FadeImg->object()->SetActive(false);
    }
    ab = false;
}

Routine FreezeTagGame::FrozenPlayersCounter(Ref<FriendsController> player) {
    co_await WaitUntil([player] { return !player || player->Frozen; });
    if (player) ++numOfPlayersFrozen;
}

// AllPlayersCaught turns true about 4 seconds after the last freeze (1 + 1 + 2), so code that
// waits for it goes on only when the praise has been up for 2 seconds.
Routine FreezeTagGame::CheckWhenAllPlayersCaught() {
    co_await WaitUntil([this] { return numOfPlayersFrozen == int(allPlayers.size()); });
    co_await WaitSeconds(1);
    for (auto& p : allPlayers)
        if (p) p->GameEnded();
    if (Manager* m = Manager::manager.Get())
        if (m->freezeBtn) m->freezeBtn->SetActive(false);
    co_await WaitSeconds(1);
    if (GoodGame* g = GoodGame::goodGame.Get()) g->ShowGoodGame(2);
    co_await WaitSeconds(2);
    AllPlayersCaught = true;
    if (AssignTargts) AssignTargts->SetActive(false);
}

void FreezeTagGame::Reflect(TypeBuilder<FreezeTagGame>& t) {
    t.Field("allPlayers", &FreezeTagGame::allPlayers);
    t.Field("FadeImg", &FreezeTagGame::FadeImg);
    t.Field("numOfPlayersFrozen", &FreezeTagGame::numOfPlayersFrozen);
    t.Field("AllPlayersCaught", &FreezeTagGame::AllPlayersCaught);
    t.Field("AssignTargts", &FreezeTagGame::AssignTargts);
    t.Method("CallStartGame", &FreezeTagGame::CallStartGame);
}

// ---------------------------------------------------------------------------------------------

void FriendsController::OnFirstFrame() {
    myNav = object()->Get<NavAgent>();
    anim = object()->Get<AnimationController>();
    if (Manager* m = Manager::manager.Get()) catcher = m->Player();
}

void FriendsController::StartPlayingGame() {
    // Without a target the friend neither runs nor shows its marker, as UpdateRoutine would leave
    // at once anyway.
    if (!target) {
        Log::Warning("FriendsController '" + name() + "': no run target; set target to one of the shuffled spots");
        return;
    }
    target->object()->SetActive(true);
    if (MrFreeze) MrFreeze->SetActive(true);
    if (anim) anim->SetBool("InGame", true);
    StartRoutine(UpdateRoutine());
}

// Within the stopping distance the friend sends its destination again each second, which is how it
// picks up a target that has been moved, and turns to the catcher meanwhile. Otherwise it waits
// until the target is more than 1 unit away and runs there.
Routine FriendsController::UpdateRoutine() {
    for (;;) {
        if (!myNav || !target) co_return;
        if (myNav->remainingDistance() < myNav->stoppingDistance) {
            myNav->SetDestination(target->position());
            if (catcher) transform()->LookAt(catcher.Get());
            co_await WaitSeconds(1);
        } else {
            // A lost target ends this wait too: Run then falls straight through its loop, and the
            // next pass leaves the routine.
            co_await WaitUntil([this] { return !target || glm::distance(transform()->position(), target->position()) > 1; });
            co_await WaitForRoutine(StartRoutine(Run()));
        }
    }
}

Routine FriendsController::Run() {
    while (myNav && target && myNav->remainingDistance() > myNav->stoppingDistance) {
        myNav->SetDestination(target->position());
        if (anim) anim->SetBool("Run", true);
        // The speed closes a share of the gap each frame rather than jumping. At 60 frames a
        // second the share is 1/30, so from 0 towards 3 it goes to 0.1, then about 0.197.
        myNav->SetSpeed(std::lerp(myNav->speed, maxSpeed, 2 * Time::DeltaTime()));
        co_await NextFrame();
    }
    if (anim) anim->SetBool("Run", false);
    if (myNav) myNav->SetSpeed(0);
}

void FriendsController::OnTriggerBegin(Shape* other) {
    if (!other || !other->HasTag("Grab")) return;
    // The routines must stop before the speed is set to 0, or Run would raise it again on the next
    // frame. The counter that waits for Frozen was started by FreezeTagGame, not by this friend,
    // so it goes on.
    StopAllRoutines();
    if (myNav) myNav->SetSpeed(0);
    if (anim) anim->SetEnabled(false);
    Frozen = true;
    if (MrFreeze) {
        if (auto* r = MrFreeze->Get<MeshDraw>()) {
            r->material().SetTexture("_MainTex", MrFreezeSprite);
            r->material().SetColor("_Color", Color::White());
        }
        MrFreeze->SetActive(true);
    }
}

void FriendsController::GameEnded() {
    if (anim) {
        anim->SetBool("Idle", true);
        anim->SetBool("Run", false);
        anim->SetBool("InGame", false);
        anim->SetEnabled(true);
    }
    if (MrFreeze) MrFreeze->SetActive(false);
}

void FriendsController::Reflect(TypeBuilder<FriendsController>& t) {
    t.Field("target", &FriendsController::target);
    t.Field("maxSpeed", &FriendsController::maxSpeed);
    t.Field("MrFreezeSprite", &FriendsController::MrFreezeSprite);
    t.Field("MrFreeze", &FriendsController::MrFreeze);
    t.Field("Frozen", &FriendsController::Frozen);
    t.Requires<NavAgent>();
    t.Method("StartPlayingGame", &FriendsController::StartPlayingGame);
    t.Method("GameEnded", &FriendsController::GameEnded);
}

// ---------------------------------------------------------------------------------------------

void Set_RandomTarget::OnActivate() {
    if (FreezeTagGame::GameStarted) CallRepeating(&Set_RandomTarget::ChangeTarget, 0.1f, 3);
}

// Shuffling the whole list and taking its first three entries gives the targets three different
// entries without a redraw. With five spots shuffled to 4, 1, 0, 3, 2, the targets go to spots 4,
// 1 and 0.
void Set_RandomTarget::ChangeTarget() {
    ListExtensions::Shuffle(Targets);
    for (size_t i = 0; i < 3 && i < Kids_Tar.size() && i < Targets.size(); ++i)
        if (Kids_Tar[i] && Targets[i]) Kids_Tar[i]->SetPosition(Targets[i]->position());
}

void Set_RandomTarget::Reflect(TypeBuilder<Set_RandomTarget>& t) {
    // Only the first three entries are ever moved; more are accepted but stay where they are.
    t.Field<std::vector<Ref<Transform>>>("Kids_Tar", &Set_RandomTarget::Kids_Tar, [](const std::vector<Ref<Transform>>& v, std::string& err) {
        if (v.size() >= 3) return true;
        err = "three run targets are moved; list at least three in Kids_Tar";
        return false;
    });
    t.Field<std::vector<Ref<Transform>>>("Targets", &Set_RandomTarget::Targets, [](const std::vector<Ref<Transform>>& v, std::string& err) {
        if (v.size() >= 3) return true;
        err = "three spots are drawn; list at least three candidate spots in Targets";
        return false;
    });
    t.Method("ChangeTarget", &Set_RandomTarget::ChangeTarget);
}

}  // namespace game
