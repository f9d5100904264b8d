#pragma once
// Changes the saved settings through the game's own screens, as a child fiddling with them
// would: on the main menu the settings panel's quality drop-down and sound button, in the level
// the HUD's sound button every so often. The kill test and the soak use it to keep writes going.
namespace schoolday {

class SettingsPlayer {
public:
    long every = 0;  // frames between sound taps in the level; 0: the settings are left alone

    // Main menu: settings panel, another quality, sound flipped, panel closed; once per visit.
    // True while it is busy there (the caller then taps nothing else).
    bool TickMenu();
    // Level scene: flips the sound with the HUD button when the player walks and nothing covers
    // the button. `walking`: the player is under the joystick, no task screen is up.
    void TickLevel(bool walking);
    // Leaving the main menu: the next visit changes the settings again.
    void LeftMenu() { step_ = 0; }

private:
    int step_ = 0;
    long nextFrame_ = 0;
    long nextSoundFrame_ = 0;
};

}  // namespace schoolday
