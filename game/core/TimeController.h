#pragma once
// The day clock, the HUD switch board, the rewarded-continue countdown and the skip offer panel.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class TimeController : public Behaviour {
public:
    static Ref<TimeController> Instance;
    static bool isTimeOver;
    Ref<Text> timeText;
    std::vector<int> timeToCompleteLevels{580, 180, 160, 370, 350, 330, 480, 470, 460, 510};
    float Percentage = 0;
    Ref<Image> Bar;
    // The picture of the day: a sun riding the end of the bar, `SunTravel` wide.
    Ref<SceneObject> Sun;
    float SunTravel = 0;
    // Shown when the time runs out: it offers to go on instead of silencing the game.
    Ref<SceneObject> TimeUpPanel;
    int extraSeconds = 180;  // what going on gives

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void Starter();
    int Limit() const;
    // The time-up panel's button: more time, and play on.
    void MoreTime();
    // Seated at a task (quiz, puzzle, lunch): the clock stands still meanwhile.
    static bool TaskRunning();
    static void Reflect(TypeBuilder<TimeController>& t);

private:
    int lastShown_ = -1;
};

class GamePlayUIController : public Behaviour {
public:
    static Ref<GamePlayUIController> Instance;
    Ref<SceneObject> GameControls;
    Ref<SceneObject> PlayerControls;
    Ref<SceneObject> FreezeVid_Panel;
    bool isTime = false;

    void OnCreate() override;
    void Start_Stop_Time(bool value) { isTime = value; }
    void Show_Hide_Controls(bool value);
    void AttemptsEnd();
    static void Reflect(TypeBuilder<GamePlayUIController>& t);
};

class Rewarded_timer : public Behaviour {
public:
    static Ref<Rewarded_timer> Instance;
    static bool PanelOff;
    Ref<Image> Circle;

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    // Starts the countdown (nothing else clears PanelOff; a scene may bind this to its offer).
    void StartCountdown() { PanelOff = false; }
    static void Reflect(TypeBuilder<Rewarded_timer>& t);

private:
    static constexpr int kCountdownFrames = 500;
    int framesLeft_ = kCountdownFrames;
};

class Video_Panel : public Behaviour {
public:
    Ref<Text> Msg;
    Ref<SceneObject> Btn;
    void OnActivate() override;
    static void Reflect(TypeBuilder<Video_Panel>& t);
};

}  // namespace game
