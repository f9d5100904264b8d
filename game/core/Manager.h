#pragma once
// The hub of the level scene: begins the day, fails or completes it, moves on, and offers the
// scene's shared sounds and on-screen controls to the other classes.
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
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
    std::vector<Ref<GameObject>> levels;
    bool showCutscene = true;
    Ref<GameObject> CutScene;
    Ref<GameObject> canvas;
    bool EndCutScene = false;
    Ref<GameObject> LevelCompletePenal;
    Ref<GameObject> LevelFailPenal;
    Ref<GameObject> loading;
    std::shared_ptr<AudioClip> levelCompleteSound;
    std::shared_ptr<AudioClip> levelFailSound;
    Ref<AudioSource> source;
    bool LevelCompSoundPlay = false;
    std::shared_ptr<AudioClip> buttonClickSound;
    Ref<GameObject> nextLevelBtn;
    Ref<AudioSource> GamePlayMusic;
    std::shared_ptr<Sprite> volOn;
    std::shared_ptr<Sprite> volOff;
    Ref<Button> Volume;
    Ref<GameObject> freezeBtn;
    std::shared_ptr<AudioClip> PuzzleElementStickSound;
    std::shared_ptr<AudioClip> QuizTypeSound;
    std::shared_ptr<AudioClip> BellSound;
    Ref<GameObject> Arrow;
    Ref<GameObject> DirectionalLight;
    std::shared_ptr<AudioClip> WrongQuesetionBuzzer;
    std::vector<Ref<GameObject>> ControlsToOff;
    std::vector<int> Cash;
    int TotalCash = 0;
    Ref<Text> CashText;
    Ref<ClassCameraController> CCamCont;
    // Pause and HUD panels.
    static constexpr int kNoResumeNotificationDay = 9;
    Ref<GameObject> ObjectivePenal;
    Ref<GameObject> PausePenal;
    Ref<GameObject> RateUsPenal;
    Ref<GameObject> vidNotPanel;
    Ref<GameObject> ResumePanel;
    std::vector<Ref<AudioSource>> audioSources;

    void Awake() override;
    void Start() override;
    void Update() override;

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
    void playEffect(std::shared_ptr<AudioClip> effect);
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
    void PlayOnSource(const std::shared_ptr<AudioClip>& clip);
};

}  // namespace game
