#pragma once
// Freeze tag: the camera circles while the screen fades and the player is locked; the friends
// then run between reshuffled spots until the player has frozen each of them with the grab.
#include <memory>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Behaviour.h"
#include "engine/nav/NavAgent.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/render/Texture.h"

namespace game {
using namespace engine;

class FriendsController;

class FreezeTagGame : public Behaviour {
public:
    static bool ab;           // control lock: while true the player gets no movement and no jump
    static bool GameStarted;  // set when freeze-tag play begins, never cleared
    static void ResetStatics() { ab = false; GameStarted = false; }

    std::vector<Ref<FriendsController>> allPlayers;
    Ref<Image> FadeImg;
    int numOfPlayersFrozen = 0;
    bool AllPlayersCaught = false;
    Ref<SceneObject> AssignTargts;

    void OnFirstFrame() override;
    void CallStartGame();
    Routine StartGame();
    Routine FadeIn();
    Routine FadeOut();
    Routine FrozenPlayersCounter(Ref<FriendsController> player);
    Routine CheckWhenAllPlayersCaught();
    // Begun once: a second arrival at the trigger point must not run the intro again.
    bool Begun() const { return begun_; }

    static void Reflect(TypeBuilder<FreezeTagGame>& t);

private:
    bool begun_ = false;
};

class FriendsController : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Transform> catcher;
    float maxSpeed = 3;
    std::shared_ptr<Texture> MrFreezeSprite;  // the freeze picture, as a texture for the 3D marker
    Ref<SceneObject> MrFreeze;  // carries a MeshDraw (a quad) that shows the freeze picture
    bool Frozen = false;

    void OnFirstFrame() override;
    void StartPlayingGame();
    void GameEnded();
    void OnTriggerBegin(Shape* other) override;
    static void Reflect(TypeBuilder<FriendsController>& t);

private:
    Routine UpdateRoutine();
    Routine Run();
    Ref<NavAgent> myNav;
    Ref<AnimationController> anim;
};

class Set_RandomTarget : public Behaviour {
public:
    std::vector<Ref<Transform>> Kids_Tar;
    std::vector<Ref<Transform>> Targets;
    void OnActivate() override;
    void ChangeTarget();
    static void Reflect(TypeBuilder<Set_RandomTarget>& t);
};

}  // namespace game
