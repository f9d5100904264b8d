/*
 * Plays the splash video, waits a second after it and then loads the main menu in the background
 * while a bar fills. The steps are routines started one from the other: AfterVideo, SplashRoutine,
 * then LoadLevel.
 */
#include "game/frontend/splashscreen.h"

#include "engine/core/SceneObject.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"

namespace game {

void splashscreen::Reflect(TypeBuilder<splashscreen>& t) {
    t.Field("sceneName", &splashscreen::sceneName);
    t.Field("time", &splashscreen::time);
    t.Field("loadingFillBar", &splashscreen::loadingFillBar);
    t.Field("Loading", &splashscreen::Loading);
    // LoadLevel has two overloads; the cast picks the one without arguments.
    t.Method("LoadLevel", static_cast<void (splashscreen::*)()>(&splashscreen::LoadLevel));
}

void splashscreen::OnFirstFrame() {
    VideoPlayer* v = Get<VideoPlayer>();
    if (!v) v = object()->Add<VideoPlayer>();
    v->cancelOnTap = true;
    player_ = v;
    v->Play(kVideo);
    StartRoutine(AfterVideo());
}

// The video is modal: nothing of this screen goes on until it has ended or been tapped away.
Routine splashscreen::AfterVideo() {
    co_await WaitWhile([this] { return player_ && player_->isPlaying(); });
    StartRoutine(SplashRoutine(1));  // fixed: the `time` field is not read
}

Routine splashscreen::SplashRoutine(float wait) {
    co_await WaitSeconds(wait);
    LoadLevel();
}

void splashscreen::LoadLevel() {
    // A call during the wait cancels it, so the wait cannot start a second load later.
    StopAllRoutines();
    StartRoutine(LoadLevel(std::string("MainMenu")));
}

// The name is taken by value because the routine outlives the caller's temporary string.
Routine splashscreen::LoadLevel(std::string levelName) {
    std::shared_ptr<LoadProgress> op = Scenes::Get().LoadInBackground(levelName);
    // A load that fails ends the loop as well, and the bar stays where it was.
    while (op && !op->isDone() && !op->failed()) {
        if (Image* bar = loadingFillBar.Get()) bar->SetFillAmount(op->progress());
        co_await NextFrame();
    }
}

}  // namespace game
