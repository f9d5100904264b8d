/*
 * Enters the game's component classes in the reflection registry under the string names that
 * scenes refer to, then installs narration and gives the world one reset function. The core,
 * player, front-end and ad classes are registered here directly, while the subsystem calls in the
 * middle add their own. The reset function puts class-wide pointers and flags back to their
 * starting values, because statics outlive the scene objects that set them.
 */
#include "game/GameTypes.h"

#include "engine/core/World.h"
#include "engine/scene/Reflection.h"
#include "game/ads/AdManager1.h"
#include "game/core/DayDone.h"
#include "game/core/Global.h"
#include "game/core/ProgressLog.h"
#include "game/learning/Learner.h"
#include "game/core/Manager.h"
#include "game/core/Narration.h"
#include "game/core/SoundManager.h"
#include "game/core/SpokenName.h"
#include "game/core/TimeController.h"
#include "game/frontend/Fade.h"
#include "game/core/Dialogue.h"
#include "game/core/Celebration.h"
#include "game/core/DayTitleCard.h"
#include "game/core/PointCheer.h"
#include "game/core/DirectionArrow.h"
#include "game/core/LevelManager.h"
#include "game/frontend/FrontendTypes.h"
#include "game/minigames/FreezeTagGame.h"
#include "game/minigames/PlayGamesTypes.h"
#include "game/minigames/QuizTypes.h"
#include "game/world/DayTaskTypes.h"
#include "game/world/WorldTypes.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/world/ThirdPersonCharacter.h"
#include "game/world/ThirdPersonUserControl.h"

namespace game {

void RegisterGameTypes() {
    // A second call returns at once, so no class is entered twice and the reset function is added
    // a single time. The flag goes up before the work starts, so even a call made from within a
    // registration would return.
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = Registry::Get();
    // Level core
    r.Register<Global>("Global");
    // The string is the key that scenes use, so it has to stay as it is even if the C++ class is
    // renamed.
    r.Register<SoundManager>("SoundManager");
    r.Register<AudioManager>("AudioManager");
    r.Register<Manager>("Manager");
    r.Register<LevelManager>("LevelManager");
    r.Register<TimeController>("TimeController");
    r.Register<GamePlayUIController>("GamePlayUIController");
    r.Register<Rewarded_timer>("Rewarded_timer");
    r.Register<Video_Panel>("Video_Panel");
    r.Register<Dialogue>("Dialogue");
    r.Register<SpokenName>("SpokenName");
    r.Register<DirectionArrow>("DirectionArrow");
    r.Register<ArrowFollow>("ArrowFollow");
    r.Register<PathTrail>("PathTrail");
    r.Register<Celebration>("Celebration");
    r.Register<DayTitleCard>("DayTitleCard");
    r.Register<PointCheer>("PointCheer");
    r.Register<GoodGame>("GoodGame");
    r.Register<ObjectiveTextPrint>("ObjectiveTextPrint");
    r.Register<completionPoint>("completionPoint");
    r.Register<DayDone>("DayDone");
    // Player and school world
    r.Register<ThirdPersonCharacter>("ThirdPersonCharacter");
    r.Register<ThirdPersonUserControl>("ThirdPersonUserControl");
    r.Register<AICharacterControl>("AICharacterControl");
    r.Register<PositioningEventTrigger>("PositioningEventTrigger");
    r.Register<SittingCollider>("SittingCollider");
    r.Register<SittingKids>("SittingKids");
    r.Register<ClassStudent>("ClassStudent");
    r.Register<ClassCameraController>("ClassCameraController");
    r.Register<ClassInfoPenal>("ClassInfoPenal");
    r.Register<GiveAssignment>("GiveAssignment");
    // Mini-games
    r.Register<FreezeTagGame>("FreezeTagGame");

    LevelManager::RegisterOwnBindings();
    // Each subsystem's classes, their class-wide resets and their task bindings.
    RegisterWorldTypes();
    RegisterDayTaskTypes();
    RegisterQuizTypes();
    RegisterPlayGamesTypes();
    RegisterFrontendTypes();
    // Front end
    r.Register<Fade>("Fade");
    r.Register<ImageFillAmountAnimate>("ImageFillAmountAnimate");
    r.Register<VanishingEffect>("VanishingEffect");
    r.Register<CentralizedRoutineHost>("CentralizedRoutineHost");
    // Advertising and analytics
    r.Register<AdManager1>("AdManager1");

    // Install sits under the once-only guard, while Narration::Reset in the function below runs
    // again with each world reset.
    Narration::Install();
    // Nothing in this function runs now; the world calls it when it resets. A new class-wide
    // pointer or flag needs a line here or in its subsystem's registration, or its old value
    // carries over.
    World::AddStaticReset([] {
        Narration::Reset();
        Global::ResetStatics();
        SoundManager::Instance = nullptr;
        AudioManager::audioManager = nullptr;
        Manager::ResetStatics();
        DayDone::asked = false;
        ProgressLog::ResetStatics();
        Learner::ResetStatics();
        // AdManager1 destroys itself when it finds another live instance, so a pointer left over
        // here could cost the next world its ad manager.
        AdManager1::ResetStatics();
        LevelManager::levelManager = nullptr;
        Dialogue::DLG = nullptr;
        DirectionArrow::arrow = nullptr;
        GoodGame::goodGame = nullptr;
        FreezeTagGame::ResetStatics();
        Fade::ResetStatics();
        CentralizedRoutineHost::Instance = nullptr;
        TimeController::Instance = nullptr;
        // Clearing the pointer alone is not enough: a time-over from the last run would still read
        // true in the next.
        TimeController::isTimeOver = false;
        GamePlayUIController::Instance = nullptr;
        Rewarded_timer::Instance = nullptr;
        // Unlike asked and isTimeOver, this flag starts out true.
        Rewarded_timer::PanelOff = true;
    });
}

}  // namespace game
