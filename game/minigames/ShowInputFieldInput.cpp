/*
 * Copies one label's text into another after a short delay, and drives a tween forward or back for
 * the panel; scene events reach these methods through the names bound in Reflect.
 */
#include "game/minigames/ShowInputFieldInput.h"

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Tween.h"

namespace game {

void ShowInputFieldInput::Map(Text* text) {
    if (!text) {
        Log::Error("ShowInputFieldInput on '" + name() + "': Map needs a text label to copy (\"arg\": \"@label\")");
        return;
    }
    StartRoutine(fd(text));
}

// The field updates its label after the change event, hence the short wait.
Routine ShowInputFieldInput::fd(Ref<Text> text) {
    co_await WaitSeconds(0.01);
    // Tested after the wait: the copy takes the text as it stands then, and is skipped if either
    // reference is empty.
    if (text && myText) myText->text = text->text;
}

void ShowInputFieldInput::tweenPositionForward() {
    if (!myTween) return;
    // Rewinding first makes every forward slide start from the beginning, even after an earlier
    // one.
    myTween->Rewind();
    myTween->Forward();
}

void ShowInputFieldInput::tweenPositionReverse() {
    if (myTween) myTween->Backward();
}

void ShowInputFieldInput::Reflect(TypeBuilder<ShowInputFieldInput>& t) {
    t.Field("myText", &ShowInputFieldInput::myText);
    t.Field("myTween", &ShowInputFieldInput::myTween);
    t.Method("Map", &ShowInputFieldInput::Map);
    t.Method("tweenPositionForward", &ShowInputFieldInput::tweenPositionForward);
    t.Method("tweenPositionReverse", &ShowInputFieldInput::tweenPositionReverse);
}

}  // namespace game
