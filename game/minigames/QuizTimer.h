#pragma once
// The blackboard quiz's countdown bar with its seconds label. Running out only logs: the
// question stays open.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class QuizTimer : public Behaviour {
public:
    static Ref<QuizTimer> Instance;
    float total_time = 0;
    bool IsStart = false;
    Ref<Text> Time_Txt;
    Ref<Image> Bar;

    void OnCreate() override;
    void OnActivate() override;
    void OnFrame() override;
    void Start_timer(float value);
    float SecondsLeft() const { return Percentage; }
    // The label for a number of seconds: nearest whole number, nothing at zero.
    static std::string Format(float seconds);
    static void Reflect(TypeBuilder<QuizTimer>& t);

private:
    float BarFill() const;
    float Percentage = 0;  // seconds left, despite the name
};

}  // namespace game
