#include "game/frontend/splashscreen.h"

#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"

namespace game {

void splashscreen::Reflect(TypeBuilder<splashscreen>& t) {
    t.Field("sceneName", &splashscreen::sceneName);
    t.Field("time", &splashscreen::time);
    t.Field("loadingFillBar", &splashscreen::loadingFillBar);
    t.Field("Loading", &splashscreen::Loading);
    t.Method("LoadLevel", static_cast<void (splashscreen::*)()>(&splashscreen::LoadLevel));
}

void splashscreen::Start() {
    VideoPlayer* v = GetComponent<VideoPlayer>();
    if (!v) v = gameObject()->AddComponent<VideoPlayer>();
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
    co_await WaitForSeconds(wait);
    LoadLevel();
}

void splashscreen::LoadLevel() {
    StopAllRoutines();
    StartRoutine(LoadLevel(std::string("MainMenu")));
}

Routine splashscreen::LoadLevel(std::string levelName) {
    std::shared_ptr<AsyncOperation> op = SceneManager::Get().LoadSceneAsync(levelName);
    while (op && !op->isDone() && !op->failed()) {
        if (Image* bar = loadingFillBar.Get()) bar->SetFillAmount(op->progress());
        co_await NextFrame();
    }
}

}  // namespace game
