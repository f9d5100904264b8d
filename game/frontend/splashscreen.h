#pragma once
// The splash video screen: the studio's video, a second, then the main menu behind a bar.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Image;
class VideoPlayer;
}  // namespace engine

namespace game {
using namespace engine;

class splashscreen : public Behaviour {
public:
    static constexpr const char* kVideo = "KOASPLASH.mp4";
    std::string sceneName;
    float time = 1;
    Ref<Image> loadingFillBar;
    Ref<SceneObject> Loading;

    void OnFirstFrame() override;
    Routine SplashRoutine(float wait);
    void LoadLevel();
    Routine LoadLevel(std::string levelName);
    VideoPlayer* Player() const { return player_.Get(); }

    static void Reflect(TypeBuilder<splashscreen>& t);

private:
    Routine AfterVideo();
    Ref<VideoPlayer> player_;
};

}  // namespace game
