/*
 * Registers the front end's component classes under their string names and gives the world a
 * callback that clears their class-wide state. A static flag lets the whole body run once, so
 * repeated calls add neither a second registration nor a second callback. The video types are
 * registered first, through their own function.
 */
#include "game/frontend/DayButtonFace.h"
#include "game/frontend/MirrorLayout.h"
#include "game/frontend/Turntable.h"
#include "game/frontend/FrontendTypes.h"

#include "engine/core/World.h"
#include "engine/scene/Reflection.h"
#include "engine/video/VideoPlayer.h"
#include "game/ads/Interstitial.h"
#include "game/ads/OffBanner.h"
#include "game/frontend/Character_Selection.h"
#include "game/frontend/EnvoirnmentSelection.h"
#include "game/frontend/Main_Menu.h"
#include "game/frontend/MenuButton.h"
#include "game/frontend/ParentalGate.h"
#include "game/frontend/ProgressView.h"
#include "game/learning/DifficultySetting.h"
#include "game/frontend/RewardedOffer.h"
#include "game/frontend/SceneExit.h"
#include "game/frontend/LanguageChoice.h"
#include "game/frontend/SpeechSettings.h"
#include "game/frontend/SplashManage.h"
#include "game/frontend/splashscreen.h"

namespace game {

void RegisterFrontendTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterVideoTypes();
    Registry& r = Registry::Get();
    r.Register<SplashManage>("SplashManage");
    r.Register<splashscreen>("splashscreen");
    r.Register<Main_Menu>("Main_Menu");
    r.Register<MenuButton>("MenuButton");
    r.Register<SceneExit>("SceneExit");
    r.Register<SpeechSettings>("SpeechSettings");
    r.Register<LanguageChoice>("LanguageChoice");
    r.Register<Character_Selection>("Character_Selection");
    r.Register<EnvoirnmentSelection>("EnvoirnmentSelection");
    r.Register<DayButtonFace>("DayButtonFace");
    r.Register<Turntable>("Turntable");
    r.Register<MirrorLayout>("MirrorLayout");
    r.Register<Interstitial>("Interstitial");
    r.Register<OffBanner>("OffBanner");
    r.Register<ParentalGate>("ParentalGate");
    r.Register<RewardedOffer>("RewardedOffer");
    r.Register<ProgressView>("ProgressView");
    r.Register<DifficultySetting>("DifficultySetting");
    // Static references belong to the program, not to a scene, so the reset empties them;
    // otherwise they would carry over from one world to the next. A class added above that keeps
    // such a reference for its current object needs a line here too.
    World::AddStaticReset([] {
        Interstitial::ResetStatics();
        ParentalGate::ResetStatics();
        Main_Menu::Instance = nullptr;
        EnvoirnmentSelection::Instance = nullptr;
        Character_Selection::Instance = nullptr;
    });
}

}  // namespace game
