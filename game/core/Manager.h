#pragma once
// The hub of the level scene: begins the day, fails or completes it, moves on, and offers the
// scene's shared sounds and on-screen controls to the other classes.
#include <memory>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Sprite;
class Button;
class Text;
}  // namespace engine

namespace game {
using namespace engine;
class ClassCameraController;

class Manager : public Behaviour {
public:
    // The day numbers the controller fixes: on the last day there is no next-level button, and
    // skipping it returns to the main menu. The game has ten days.
    static constexpr int kLastDay = 10;

    static Ref<Manager> manager;
    int CharacterIndex = 0;
    std::vector<Ref<Transform>> Characters;
    Ref<OrbitCamera> TPSCamControl;
    int LevelNum = 0;
    std::vector<Ref<SceneObject>> levels;
    bool showCutscene = true;
    Ref<SceneObject> CutScene;
    Ref<SceneObject> canvas;
    bool EndCutScene = false;
    Ref<SceneObject> LevelCompletePenal;
    Ref<SceneObject> LevelFailPenal;
    Ref<SceneObject> loading;
    std::shared_ptr<SoundClip> levelCompleteSound;
    std::shared_ptr<SoundClip> levelFailSound;
    Ref<SoundPlayer> source;
    bool LevelCompSoundPlay = false;
    std::shared_ptr<SoundClip> buttonClickSound;
    Ref<SceneObject> nextLevelBtn;
    Ref<SoundPlayer> GamePlayMusic;
    std::shared_ptr<Sprite> volOn;
    std::shared_ptr<Sprite> volOff;
    Ref<Button> Volume;
    Ref<SceneObject> freezeBtn;
    std::shared_ptr<SoundClip> PuzzleElementStickSound;
    std::shared_ptr<SoundClip> QuizTypeSound;
    std::shared_ptr<SoundClip> BellSound;
    Ref<SceneObject> Arrow;
    Ref<SceneObject> DirectionalLight;
    std::shared_ptr<SoundClip> WrongQuesetionBuzzer;
    std::vector<Ref<SceneObject>> ControlsToOff;
    std::vector<int> Cash;
    int TotalCash = 0;
    Ref<Text> CashText;
    Ref<ClassCameraController> CCamCont;
    // Pause and HUD panels.
    static constexpr int kNoResumeNotificationDay = 9;
    Ref<SceneObject> ObjectivePenal;
    Ref<SceneObject> PausePenal;
    Ref<SceneObject> RateUsPenal;
    Ref<SceneObject> vidNotPanel;
    Ref<SceneObject> ResumePanel;
    std::vector<Ref<SoundPlayer>> audioSources;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void EndStarterCutScene();
    void LevelComplete(float delay);
    void LevelCompleteProcessing();
    void LevelFailed(float time);
    void LevelFailProcessing();
    void NextLevel();
    void skipNextLevel();
    void snl();
    void Restart();
    void RestartLCLF();
    void MainMenu();
    void Days();
    void OffControls();
    void OnControls();
    void BellSoundPlay();
    void PlayWrongQuestionBuzzer();
    void buttonClickSoundPlay();
    void QuizTypeSoundPlay();
    void playEffect(std::shared_ptr<SoundClip> effect);
    void ShiftToClassCam(Transform* target, Transform* position);
    void Pause();
    void Resume();
    void obj();
    void OK();
    void ResumeLevel();
    void WatchVideoToResume() {}
    void checking();
    void RateUs();
    void RatePanel();
    void Later();
    void Rate_yes();
    void VolumeOffOn();
    void showVidNotPanel();
    void vidNotPanelOff();

    // The player character in use, or null before the level has begun.
    Transform* Player() const;

    static void Reflect(TypeBuilder<Manager>& t);
    static void ResetStatics();

private:
    Routine LevelBegin();
    // Target of the next day; 0 when there is none.
    int NextTarget() const;
    void RecordProgress();
    void PauseSceneAudio();
    void CollectAndPauseSources();
    void PlayOnSource(const std::shared_ptr<SoundClip>& clip);
};

}  // namespace game
