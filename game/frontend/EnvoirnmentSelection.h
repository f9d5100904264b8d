#pragma once
// The level selection: one button per day, locks removed by saved progress, the video offer,
// and the asynchronous load of the school scene behind a progress bar.
#include <memory>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class LoadProgress;
class Button;
class Image;
class Sprite;
class Text;
class MoveTween;
}  // namespace engine

namespace game {
using namespace engine;

class EnvoirnmentSelection : public Behaviour {
public:
    static constexpr const char* kNoVideoText = "Sorry Video Ad Is Not Available Check Your Internet Connection And Try Again..";
    Ref<SceneObject> PlayBtn;
    std::shared_ptr<SoundClip> buttonClip;
    Ref<SceneObject> loading;
    Ref<Image> lodingBar;
    std::shared_ptr<SoundClip> bgm;
    int LevelNum = 0;
    std::vector<Ref<SceneObject>> locks;
    std::vector<Ref<MoveTween>> positionTweenObjects;
    std::shared_ptr<Sprite> volOn;
    std::shared_ptr<Sprite> volOff;
    Ref<Button> Volume;
    Ref<SceneObject> WathBtn;
    Ref<SceneObject> VideoPanel;
    Ref<Text> Msg;
    Ref<SceneObject> Watch_btn;
    static Ref<EnvoirnmentSelection> Instance;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void Level(int levelnum);
    void Play();
    Routine LoadScene();
    void Back();
    void playSound();
    void VolumeOffOn();
    void WatchVideoToUnlockLevel() {}
    void UnlockNextLevel();
    void RewwardedOption();
    // The load under way, or null.
    LoadProgress* Loading() const { return op_.get(); }

    static void Reflect(TypeBuilder<EnvoirnmentSelection>& t);

private:
    void UnlockPass();
    void ShowVolume(const std::shared_ptr<Sprite>& icon);
    Ref<SoundPlayer> source;
    std::shared_ptr<LoadProgress> op_;
    RoutineRef loadRoutine_;
};

}  // namespace game
