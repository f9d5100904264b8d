#pragma once
// The picture puzzle: pieces (DragElement) dragged onto their places (PBaseElement); when
// every place holds its own piece the puzzle is solved. Hints pulse a free place and its piece.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {
using namespace engine;

class DragElement;
class PBaseElement;

struct SpokenLine;

class Puzzle : public Behaviour {
    std::vector<int> misses_;  // per piece, same index as UperElements
    const SpokenLine* pictureLine_ = nullptr;

public:
    Ref<SceneObject> PuzzleCanvasScreen;
    std::vector<Ref<PBaseElement>> BaseElements;
    std::vector<Ref<DragElement>> UperElements;
    int ElementsAdjusted = 0;
    bool PuzzleCompleted = false;
    Ref<SceneObject> look;
    Ref<SceneObject> PuzzleLookToShow;
    int NumOfHints = 0;
    Ref<Text> hintCountTxt;
    Ref<SceneObject> hintBtn;
    Ref<SceneObject> videoBtn;
    Ref<Transform> tartget;
    Ref<Transform> position;
    Ref<SceneObject> WinEffc;
    // What the picture shows, said when a piece is touched ("school house").
    std::string PictureName;

    // Cutting at run time: with a Board and a Tray, the day's picture (Pictures, chosen by the
    // day number) is cut into GridSize x GridSize pieces; the places fill the Board's rectangle
    // and the pieces lie scattered, turned a little, in the Tray's. Places and pieces beyond
    // GridSize x GridSize are put away. Without a Board every place and piece plays as set.
    int GridSize = 3;
    // The grid follows the quizzes' level (2 x 2 easy, 3 x 3 middle, 4 x 4 hard) when it opens.
    bool GridFromLevel = false;
    // Pictures by name ("puzzle/bus"); only the day's one is loaded, when the puzzle is cut.
    std::vector<std::string> Pictures;
    std::vector<std::string> PictureNames;  // said for each picture, same order
    Ref<SceneObject> Board;  // centre-anchored, in the same frame as the places
    Ref<SceneObject> Tray;   // centre-anchored, in the same frame as the pieces
    std::vector<Ref<Image>> WholeImages;  // the images that show the whole picture
    float MaxTurn = 15;  // degrees a loose piece may be turned either way
    // 2, 3 or 4 (others are held to that range); takes effect when the puzzle opens.
    void SetGridSize(int n);
    // Places (and pieces) in play.
    int Live() const { return live_; }
    // The index into Pictures a day uses: the day number picks, round the list.
    static int PictureFor(int day, int pictures);

    void OnFirstFrame() override;
    void SayPicture();
    // The screen's speaker button.
    void SayPrompt();
    // A piece let go anywhere but its own place; after two such drops the piece and its place
    // pulse, as a hint does, without using one up.
    void PieceMissed(DragElement* piece);
    int Misses(const DragElement* piece) const;
    void Scatter();
    // Cuts the day's picture into the grid (see GridSize); does nothing without Board and Tray.
    void Cut();
    Routine StartPuzzle();
    // The scene-bound form of StartPuzzle (a button or event cannot start a routine itself).
    void BeginPuzzle() { StartRoutine(StartPuzzle()); }
    void ShowHint();
    void WatchVideoToGetHints() {}
    void AddVideoReward();
    void ShowLook(bool active);
    Routine ElementsCounter();
    void OnPuzzleComplete();
    void TurnOffLook();
    // The pairing is done (first frame): places may compare their pieces from now on.
    bool Paired() const { return paired_; }

    static void Reflect(TypeBuilder<Puzzle>& t);

private:
    bool paired_ = false;
    bool usable_ = true;
    int live_ = 0;
    int cutGrid_ = 0, cutPicture_ = -1;  // what Cut last made
    bool ScatterInTray();
};

class PBaseElement : public Behaviour {
public:
    Ref<Puzzle> myPuzzle;
    Ref<DragElement> OrignalElement;
    Ref<DragElement> curElement;
    bool Placed = false;

    void OnFirstFrame() override;
    static void Reflect(TypeBuilder<PBaseElement>& t);

private:
    Routine Compare();
};

class DragElement : public Behaviour {
public:
    void OnFirstFrame() override;
    void OnPointerDown(PointerEvent& e) override;
    void OnPointerDrag(PointerEvent& e) override;
    // Let go over another piece's place (or one already filled): back to the tray, with a
    // gentle sound, so no piece ever hides under another.
    void OnPointerUp(PointerEvent& e) override;
    void OnRectTriggerBegin(RectShape* other) override;
    void OnRectTriggerEnd(RectShape* other) override;
    bool Dragging() const { return drag; }
    static void Reflect(TypeBuilder<DragElement>& t);

private:
    void MoveUnder(Vec2 screenPx);
    Puzzle* MyPuzzle();
    Ref<Puzzle> myPuzzle_;  // found once
    Ref<PBaseElement> over_;  // the place under the piece, if any
    Vec3 home_{0};
    bool homeSet_ = false;
    Ref<Canvas> myCanvas;
    Vec2 pos{0, 0};
    bool drag = false;
    float backTime = -1e9f;
};

class Upper_elements : public Behaviour {
public:
    void OnActivate() override;
    void On_Drag();
    static void Reflect(TypeBuilder<Upper_elements>& t);
};

class Puzzle_Starter : public Behaviour {
public:
    static Ref<Puzzle_Starter> instance;
    Ref<SceneObject> UpperElements;
    Ref<SceneObject> MainImg;
    Ref<SceneObject> CrossBtn;
    Ref<SceneObject> Reward_Panel;

    void OnActivate() override;
    void StartPuzzle();
    void Starter();
    void Show_RewardedPanel();
    void Puzzle_Reward();
    // The cross button: the whole picture goes away again, the pieces stay.
    void CloseLook();
    static void Reflect(TypeBuilder<Puzzle_Starter>& t);

private:
    int value = 0;
};

class PuzzleAdjustment : public Behaviour {
public:
    std::string Name;
    std::vector<Ref<Image>> imges;
    std::vector<std::shared_ptr<Sprite>> sprites;
    void Replace();
    static void Reflect(TypeBuilder<PuzzleAdjustment>& t);
};

}  // namespace game
