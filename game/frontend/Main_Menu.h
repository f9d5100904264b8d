/*
 * Holds the menu's scene references and the handlers its buttons call. The public fields and most
 * handlers are exposed by name through Reflect, so they are set and called from outside, while the
 * private helpers are shared by several handlers. Any reference may be empty, and the code tests
 * for that.
 */
#pragma once
// The main menu: music, total cash, the boy and girl previews, settings (sound, quality,
// resolution), rating, outside pages, leaving the game, and Play to the level selection.
#include <memory>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Button;
class Dropdown;
class Image;
class Sprite;
class Text;
class MoveTween;
class ScaleTween;
}  // namespace engine

namespace game {
using namespace engine;

class Main_Menu : public Behaviour {
public:
    Ref<SceneObject> panel;
    Ref<SceneObject> RateUsPanel;
    Ref<SceneObject> SettingsPanel;
    Ref<SceneObject> CharacterPanel;
    Ref<SceneObject> BoyCharacter;
    Ref<SceneObject> GirlCharacter;
    std::shared_ptr<SoundClip> buttonClip;
    std::shared_ptr<SoundClip> bgm;
    std::vector<Ref<MoveTween>> positionTweenObjects;
    // Played from their start when the menu opens.
    std::vector<Ref<ScaleTween>> scaleTweenObjects;
    std::shared_ptr<Sprite> volOn;
    std::shared_ptr<Sprite> volOff;
    // All of these buttons get the same on or off icon.
    std::vector<Ref<Button>> Volume;
    Ref<Dropdown> QDropDown;
    Ref<Image> QImage;
    // Indexed by the quality entry, so the order must match the drop-down: 0, 1, 2.
    std::vector<std::shared_ptr<Sprite>> QualitySprites;
    Ref<Dropdown> RDropDown;
    // While active it blocks the back key, and FirstTime waits for it to close.
    Ref<SceneObject> NotePenal;
    Ref<Text> TotalCash;
    static Ref<Main_Menu> Instance;
    Ref<SceneObject> ExitPanel;
    Ref<SceneObject> PrivacyBtn;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;

    void ShowCharacterPanel();
    void CharactersOnOff();
    void SelectCharacter(int selectedCharacterIndex);
    void HideCharacterPanel();
    void HideNote();
    Routine FirstTime();
    void Play();
    void Back();
    void No();
    void Yes();
    void OpenExitPanel();
    void Exit(bool value);
    void buttonClickSound();
    void RateUs();
    void Later();
    void Rate_yes();
    void MoreApps();
    void YouTube();
    void FaceBook();
    void GPlus();
    void VolumeOffOn();
    void Settings();
    void SeetingsCancel();
    void QualitySetting();
    void ResolutionSetting();

    static void Reflect(TypeBuilder<Main_Menu>& t);

private:
    void PlayMusic();
    void ShowVolume(const std::shared_ptr<Sprite>& icon);
    static MoveTween* PositionTweenOf(SceneObject* go);
    // Found on this object in the first frame; PlayMusic and the per-frame restart use it.
    Ref<SoundPlayer> source;
};

}  // namespace game
