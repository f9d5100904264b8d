#pragma once
// The sports hall: its task counts as done once the player has been in and out again.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Shape;
}

namespace game {
using namespace engine;

class PlayInSportsHall : public Behaviour {
public:
    static constexpr const char* kHint = "Play With Balls. After Playing Go Out of The Sports Hall.";
    bool Playing = false;
    bool Played = false;
    bool display = false;  // set while the day waits for the hall, so the hint shows on entry

    void OnTriggerBegin(Shape* other) override;
    void OnTriggerEnd(Shape* other) override;
    static void Reflect(TypeBuilder<PlayInSportsHall>& t);
};

}  // namespace game
