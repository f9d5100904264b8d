#pragma once
// Echoes what a child types into a bigger label, and slides the typing panel in and out.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
class MoveTween;
}  // namespace engine

namespace game {
using namespace engine;

class ShowInputFieldInput : public Behaviour {
public:
    Ref<Text> myText;
    Ref<MoveTween> myTween;

    // `text` is the label to copy from (an input field's text component).
    void Map(Text* text);
    Routine fd(Ref<Text> text);
    void tweenPositionForward();
    void tweenPositionReverse();
    static void Reflect(TypeBuilder<ShowInputFieldInput>& t);
};

}  // namespace game
