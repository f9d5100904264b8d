#pragma once
// The grown-ups' progress view, opened from the main menu behind the gate: a bar of minutes for
// each school day (a star on the days done), and for the day chosen its time, cash, the tries
// and misses of each quiz and of the puzzle, and a row of the pictures missed. Clearing it
// empties the progress table only; the days opened and the cash stay.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class ProgressView : public Behaviour {
public:
    Ref<SceneObject> Panel;
    std::vector<Ref<Image>> Bars;         // one per day, filled upwards by its minutes
    std::vector<Ref<Text>> Minutes;       // one per day, under its bar
    std::vector<Ref<SceneObject>> Marks;  // one per day: shown when the day is done
    Ref<Text> Details;                    // the chosen day in words
    Ref<Text> MissedMost;                 // the pictures missed most, all days
    std::vector<Ref<Image>> MissedPictures;  // the chosen day's missed pictures, most missed first

    void OnCreate() override;

    // Bound to the menu's button: behind the gate.
    void Open();
    void ShowDay(int day);
    void Clear();
    void Close();
    void Refresh();

    int ShownDay() const { return day_; }
    // The chosen day's text, as the panel shows it (tests read it).
    static std::string DayText(int day);
    // Pictures missed on a day (or on every day with day 0), most missed first.
    static std::vector<std::pair<std::string, int>> Missed(int day);

    static void Reflect(TypeBuilder<ProgressView>& t);

private:
    int day_ = 1;
};

}  // namespace game
