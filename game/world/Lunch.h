#pragma once
// Lunch at the lunch seat: the player taps each food picture in turn and a copy flies to the
// player on the screen. MovingFruit is a picture that flies to the player as soon as it exists.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Canvas;
class Image;
class Sprite;
}  // namespace engine

namespace game {
using namespace engine;

class Lunch : public Behaviour {
public:
    static constexpr float kFlightSpeed = 1000;  // canvas units per second
    static constexpr float kArrived = 0.5f;      // canvas units from the goal

    int TotalNumFoods = 0;
    std::vector<std::shared_ptr<Sprite>> Fruits;
    Ref<Image> FruitImage;
    Ref<Image> MovingFruit;
    Ref<Transform> target;
    Ref<Canvas> myCanvas;
    Ref<UiRect> myRect;
    bool LunchCompleted = false;
    bool eat = false;
    Ref<SceneObject> background;

    void OnFirstFrame() override;
    Routine StartLunch();
    void CallStartMoving();
    Routine StartMoving();
    static void Reflect(TypeBuilder<Lunch>& t);
};

class MovingFruit : public Behaviour {
public:
    Ref<Transform> target;
    Ref<Canvas> myCanvas;

    void OnFirstFrame() override;
    Routine StartMoving();
    static void Reflect(TypeBuilder<MovingFruit>& t);

private:
    Ref<UiRect> myRect;
};

// The canvas point under a world position seen by the main camera; false (with a line naming
// `who`) when there is no main camera or no canvas.
bool CanvasPointOf(Vec3 world, const Canvas* canvas, const std::string& who, Vec3& out);
// The same naming the component ("Lunch on 'name'"), without building the name each flight.
bool CanvasPointOf(Vec3 world, const Canvas* canvas, const Component& who, Vec3& out);

}  // namespace game
