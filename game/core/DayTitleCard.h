#pragma once
// "Day 2" in big letters as the day begins (when the bus has brought the child), for a moment.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {
using namespace engine;

class DayTitleCard : public Behaviour {
public:
    Ref<SceneObject> Card;
    Ref<Text> Label;
    float seconds = 2.5f;

    void OnFrame() override;
    static void Reflect(TypeBuilder<DayTitleCard>& t);

private:
    double shownAt_ = -1;
};

}  // namespace game
