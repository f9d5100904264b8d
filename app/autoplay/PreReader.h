#pragma once
// The child who cannot read yet (schoolday-autoplay --no-reading). It never looks at a text
// element: it acts on what it hears (the lines the game says, and their words, as the game
// says them) and what it sees (pictures, icons, the arrow, what pulses), and taps pictures to
// hear their names where it must. Call Tick() once per frame; true when a task screen took this
// frame (the caller leaves the screen alone then).
#include <map>
#include <string>

#include "app/autoplay/DragGesture.h"

namespace engine {
class SceneObject;
}
namespace game {
struct SpokenLine;
class DragElement;
class PBaseElement;
}  // namespace game

namespace schoolday {

class PreReader {
public:
    bool Tick();
    // The buttons a task brings up (hand in, pick up, let's go, the food at lunch), known by
    // their icon or their picture, tapped at a child's pace.
    void TapTaskButtons();
    // Every line the game starts saying (wired to the narration's event).
    void Heard(const game::SpokenLine& line);
    int taps = 0;

private:
    bool Blackboard();
    bool Balloons();
    bool Puzzle();
    bool Names();
    bool Tap(engine::SceneObject* go);

    // What it heard: the line said last, counted so a new saying of the same line shows.
    std::string lastHeard_;
    long heardCount_ = 0;
    long nextActionFrame_ = 0;
    long nextTaskTapFrame_ = 0;

    // The blackboard quiz: the picture on the board, which button said which word in the
    // read-out, and the name the picture said when tapped.
    enum class Board { Listen, AskPicture, WaitName, Answer, WaitFeedback };
    Board board_ = Board::Listen;
    const void* boardPicture_ = nullptr;
    std::map<engine::SceneObject*, std::string> buttonWord_;
    std::string pictureName_;
    long boardHeardAt_ = 0;  // heardCount_ when the picture was tapped
    double boardSince_ = 0;  // game time the step began

    // The puzzle: the piece in hand and where it has been tried.
    game::DragElement* piece_ = nullptr;
    std::map<game::PBaseElement*, bool> tried_;
    DragGesture drag_;

    // The name quiz: per slot, the game time before which its check is not tapped again.
    std::map<int, double> slotBusyUntil_;
};

}  // namespace schoolday
