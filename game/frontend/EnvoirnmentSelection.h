#pragma once
// The level selection: one button per day, locks removed by saved progress, the video offer,
// and the asynchronous load of the school scene behind a progress bar.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class AsyncOperation;
class Button;
class Image;
class Sprite;
class Text;
class TweenPosition;
}  // namespace engine

namespace game {
using namespace engine;

class EnvoirnmentSelection : public Behaviour {
public:
    static constexpr const char* kNoVideoText = "Sorry Video Ad Is Not Available Check Your Internet Connection And Try Again..";
    Ref<GameObject> PlayBtn;
    std::shared_ptr<AudioClip> buttonClip;
    Ref<GameObject> loading;
    Ref<Image> lodingBar;
    std::shared_ptr<AudioClip> bgm;
    int LevelNum = 0;
    std::vector<Ref<GameObject>> locks;
    std::vector<Ref<TweenPosition>> positionTweenObjects;
    std::shared_ptr<Sprite> volOn;
    std::shared_ptr<Sprite> volOff;
    Ref<Button> Volume;
    Ref<GameObject> WathBtn;
    Ref<GameObject> VideoPanel;
    Ref<Text> Msg;
    Ref<GameObject> Watch_btn;
    static Ref<EnvoirnmentSelection> Instance;

    void Awake() override;
    void Start() override;
    void Update() override;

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
    AsyncOperation* Loading() const { return op_.get(); }

    static void Reflect(TypeBuilder<EnvoirnmentSelection>& t);

private:
    void UnlockPass();
    void ShowVolume(const std::shared_ptr<Sprite>& icon);
    Ref<AudioSource> source;
    std::shared_ptr<AsyncOperation> op_;
    RoutineRef loadRoutine_;
};

}  // namespace game
