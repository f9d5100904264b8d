#pragma once
// The dialogue box (typewriter), the praise pop-up and the objective text.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
class ScaleTween;
}  // namespace engine

namespace game {
using namespace engine;

class Dialogue : public Behaviour {
public:
    static Ref<Dialogue> DLG;
    std::string curDlg;
    Ref<Text> dlgTxt;
    std::shared_ptr<SoundClip> typeSound;
    Ref<SoundPlayer> source;
    // While a line is spoken: the words said so far, and the word being said on its marker.
    Color spokenColor{0.85f, 0.26f, 0.08f};  // #d84315
    Color litColor{0.75f, 0.21f, 0.05f};     // #bf360c
    Color litMark{1.0f, 0.79f, 0.16f};       // #ffca28

    void OnCreate() override;
    // Replaces the line and types it from the start.
    void UpdateDlg(std::string newDlg);
    // Types curDlg again without stopping a running typing.
    void UpdateDlgAgain();
    // The speaker button beside the box: the line said and typed again.
    void SayAgain();
    Routine WriteDlg(std::string dlg);
    // Shows the box's words as the settings panel chose: as they are, larger, or not at all.
    void ApplySubtitles();
    static void Reflect(TypeBuilder<Dialogue>& t);

private:
    int baseFontSize_ = 14;
};

class GoodGame : public Behaviour {
public:
    static Ref<GoodGame> goodGame;
    Ref<ScaleTween> tween;
    void OnCreate() override;
    void ShowGoodGame(float time);
    static void Reflect(TypeBuilder<GoodGame>& t);

private:
    Routine Show(float time);
};

class ObjectiveTextPrint : public Behaviour {
public:
    Ref<Text> text1;
    static const std::vector<std::string>& ObjectiveDialogues();
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Routine TypeObjective(std::string s);
    std::string DayText() const;
};

}  // namespace game
