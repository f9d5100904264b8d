#pragma once
// What outlives a scene: the chosen day and this run's progress counters, class-wide.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace game {
using namespace engine;

class Global : public Behaviour {
public:
    static int Level;
    static int compLevels;
    static int Cash;
    static int QIndex;
    static int RIndex;
    static int GP_MM;

    static void SoundOff();
    static void SoundOn();
    static void VolumeONOFF();
    // What every sound button does: off when the saved volume is on, else on, then applied.
    // True when the sound is now on (the button shows its "on" picture).
    static bool SwitchVolume();

    void OnCreate() override;
    void OnFirstFrame() override;
    static void ResetStatics();
};

}  // namespace game
