/*
 * Drives the jigsaw by simulated pointer drags over scenes written as JSON, first with three fixed
 * pieces and then with boards cut at run time into 2 x 2 to 4 x 4 cells. A test opens the board,
 * waits until the pieces can be dragged, drops them on or off their places and then reads the
 * Puzzle, its places and the pulses. Open and OpenCut must run before a drag, because the pieces
 * are written with dragging disabled. CutPuzzleTest builds on PuzzleTest and uses its Drag and
 * lookups with another scene.
 */
#include <cmath>
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Manager.h"
#include "game/minigames/Puzzle.h"
#include "PlayFixture.h"

namespace gametest {
using namespace game;

namespace {
constexpr int kSpare = 18;  // spare pieces, so the container has the 21 children its indexes assume

// The trigger, the dragging and the pulse are all written disabled. The puzzle arms the first two
// after its opening, and a test that finds the pulse enabled knows that a hint did it.
std::string Piece(int i, float x, float y) {
    return R"({"id": "u)" + std::to_string(i) + R"(", "name": "Piece)" + std::to_string(i) + R"(", "rect": {"anchor": "bottomLeft", "pos": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [80, 80]},
      "components": [{"type": "Image"}, {"type": "RectTrigger", "isTrigger": true, "enabled": false},
                     {"type": "DragElement", "enabled": false}, {"type": "ScaleTween", "enabled": false, "to": [1.2, 1.2, 1], "loop": "PingPong"}]})";
}

// The places stand in a row at y = 500, well above the pieces at y = 100, so a piece in the tray
// touches no place. Unlike a piece's trigger, a place's trigger is enabled from the start.
std::string Place(int i, float x) {
    return R"({"id": "b)" + std::to_string(i) + R"(", "name": "Place)" + std::to_string(i) + R"(", "tag": "DroppingPosition",
      "rect": {"anchor": "bottomLeft", "pos": [)" + std::to_string(x) + R"(, 500], "size": [80, 80]},
      "components": [{"type": "Image"}, {"type": "RectTrigger", "isTrigger": true}, {"type": "PBaseElement", "myPuzzle": "@puzzle"},
                     {"type": "ScaleTween", "enabled": false, "to": [1.2, 1.2, 1], "loop": "PingPong"}]})";
}

// The list of pieces is a piece of JSON, so a test can hand in too few. The spares take the ids u3
// to u20 and lie in the container only: the Puzzle's own list does not name them. Their column at
// x = 1100 keeps them clear of the three places, which end near x = 680.
std::string PuzzleScene(const std::string& pieces = R"("@u0", "@u1", "@u2")", int hints = 1) {
    std::string spare;
    for (int i = 0; i < kSpare; ++i) spare += "," + Piece(3 + i, 1100, 40 + 30 * float(i));
    return R"({"name": "Canvas", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "screen", "name": "PuzzleScreen", "active": false, "rect": {"anchor": "stretch"}},
      {"id": "puzzle", "name": "Board", "rect": {"anchor": "stretch"}, "components": [
        {"type": "Puzzle", "PuzzleCanvasScreen": "@screen", "BaseElements": ["@b0", "@b1", "@b2"], "UperElements": [)" + pieces + R"(],
         "look": "@look", "PuzzleLookToShow": "@lookToShow", "NumOfHints": )" + std::to_string(hints) + R"(, "hintCountTxt": "@hintTxt",
         "hintBtn": "@hintBtn", "videoBtn": "@videoBtn", "WinEffc": "@win"},
        {"type": "Puzzle_Starter", "UpperElements": "@pieces", "MainImg": "@main", "CrossBtn": "@cross", "Reward_Panel": "@reward"}],
       "children": [
        )" + Place(0, 200) + "," + Place(1, 400) + "," + Place(2, 600) + R"(,
        {"id": "pieces", "name": "Pieces", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "AnimationController"}, {"type": "Upper_elements"}],
         "children": [)" + Piece(0, 200, 100) + "," + Piece(1, 400, 100) + "," + Piece(2, 600, 100) + spare + R"(]},
        {"id": "main", "name": "WholePicture", "rect": {"anchor": "stretch"}},
        {"id": "cross", "name": "Cross", "active": false},
        {"id": "reward", "name": "RewardPanel", "active": false},
        {"id": "look", "name": "Look", "active": false},
        {"id": "lookToShow", "name": "LookToShow", "active": false},
        {"id": "win", "name": "Win", "active": false},
        {"id": "hintTxt", "name": "HintCount", "rect": {}, "components": [{"type": "Text"}]},
        {"id": "hintBtn", "name": "HintButton"},
        {"id": "videoBtn", "name": "VideoButton"}]}]})";
}
}  // namespace

class PuzzleTest : public PlayFixture {
protected:
    Puzzle* Board() { return Get<Puzzle>("Board"); }
    Transform* T(const std::string& n) { return Named(n)->transform(); }
    // The position without its depth, in the same screen coordinates that Drag sends to the
    // pointer.
    Vec2 Screen(const std::string& n) { Vec3 p = T(n)->position(); return {p.x, p.y}; }
    // Both waits are needed: a drag before the second has passed would find the pieces still
    // disabled. BeginPuzzle comes before StartPuzzle, in the same order as in OpenCut.
    void Open() {
        Load(PuzzleScene());
        StartRoutineOnBoard();
        Get<Puzzle_Starter>("Board")->StartPuzzle();
        Seconds(2.1);  // the pieces appear
        Seconds(3.1);  // and are armed after the container's opening
    }
    void StartRoutineOnBoard() { Board()->BeginPuzzle(); }
    // Press, move and release are spread over frames, so that the drag and its contact are seen as
    // separate steps. The piece ends with its own position at the point given, which is why tests
    // can compare the two exactly.
    void Drag(const std::string& piece, Vec2 to) {
        UiSystem& ui = UiSystem::Get();
        // Pressed in the middle of what is seen: a turned piece's pivot corner may lie outside it.
        ui.PointerDown(0, ScreenCentreOf(Named(piece)));
        Frames(1);
        ui.PointerMove(0, to);
        Frames(1);
        ui.PointerUp(0, to);
        Frames(3);  // a physics step reports the contact
    }
    // Goes in order from 0 to 2, so the last drop is the one that completes the puzzle.
    void PlaceEveryPiece() {
        for (int i = 0; i < 3; ++i) Drag("Piece" + std::to_string(i), Screen("Place" + std::to_string(i)));
        Frames(2);
    }
    // The first piece placed, then the one hint used.
    void HintAfterTheFirstPiece() {
        // Leaves the count of hints at 0, with Place1 and Piece1 pulsing as the first free pair.
        Open();
        Drag("Piece0", Screen("Place0"));
        Board()->ShowHint();
    }
};

TEST_F(PuzzleTest, OwnPieceSnapsOntoItsPlace) {
    Open();
    EXPECT_TRUE(Active("PuzzleScreen"));
    EXPECT_FALSE(Active("WholePicture"));
    // Let go 15 to the right and 10 below the place. An exact drop would prove nothing about
    // snapping.
    Drag("Piece0", Screen("Place0") + Vec2(15, -10));
    EXPECT_EQ(T("Piece0")->position(), T("Place0")->position()) << "snapped exactly onto its place";
    EXPECT_TRUE(Get<PBaseElement>("Place0")->Placed);
    EXPECT_EQ(Board()->ElementsAdjusted, 1);
    // The snap also moves the piece among its siblings: it is written as the first child of the
    // container and ends at index 2.
    EXPECT_EQ(T("Piece0")->GetSiblingIndex(), 2);
}

TEST_F(PuzzleTest, SnappedPieceStopsAnsweringThePointer) {
    Open();
    Drag("Piece0", Screen("Place0") + Vec2(15, -10));
    EXPECT_FALSE(Get<DragElement>("Piece0")->enabled());
    // Tries to drag the placed piece away again. Its place must keep it, or a finished part of the
    // picture could be pulled out.
    Drag("Piece0", {900, 300});
    EXPECT_EQ(T("Piece0")->position(), T("Place0")->position()) << "a snapped piece does not answer the pointer";
}

TEST_F(PuzzleTest, PiecesStartMixedUp) {
    Open();
    // Counts the pieces lying within 1 of their own place's x. Three pieces in three spots can
    // match at none, one or all, so a count under three rules out the solved order and still
    // allows a single match.
    int underOwnPlace = 0;
    for (int i = 0; i < 3; ++i)
        underOwnPlace += std::abs(Screen("Piece" + std::to_string(i)).x - Screen("Place" + std::to_string(i)).x) < 1;
    EXPECT_LT(underOwnPlace, 3) << "never in the solved order";
}

TEST_F(PuzzleTest, WrongDropGoesBackToTheTray) {
    Open();
    LogCapture log;
    // Read after the opening, since the mixing decides which spot in the tray is Piece2's.
    const Vec2 tray = Screen("Piece2");
    Drag("Piece2", Screen("Place1") + Vec2(10, 10));
    EXPECT_EQ(Screen("Piece2"), tray) << "back to its tray, not hiding the place";
    auto* place = Get<PBaseElement>("Place1");
    // The place must also have let go of the wrong piece, or it would look taken when the right
    // one comes.
    EXPECT_FALSE(place->curElement);
    EXPECT_FALSE(place->Placed);
    EXPECT_EQ(Board()->ElementsAdjusted, 0);
}

// Let go over an empty spot, a piece stays where it is put.
TEST_F(PuzzleTest, PieceDroppedOnAnEmptySpotStaysThere) {
    Open();
    Drag("Piece2", Screen("Place1") + Vec2(10, 10));  // a wrong drop first: back in the tray
    Drag("Piece2", {900, 300});
    EXPECT_EQ(Screen("Piece2"), Vec2(900, 300));
}

TEST_F(PuzzleTest, OwnPieceCountsOnAPlaceStillHoldingAWrongPiece) {
    Open();
    Drag("Piece2", Screen("Place1") + Vec2(20, 0));
    // Piece2 was let go on this place just before, and that must not stop Piece1 from being
    // accepted there.
    Drag("Piece1", Screen("Place1"));
    EXPECT_TRUE(Get<PBaseElement>("Place1")->Placed);
    EXPECT_EQ(Board()->ElementsAdjusted, 1);
    Drag("Piece2", {900, 300});
    EXPECT_EQ(Board()->ElementsAdjusted, 1) << "the wrong piece leaving does not free the own piece's place";
}

TEST_F(PuzzleTest, LastPlaceCompletesThePuzzleOnce) {
    Open();
    LogCapture log;
    PlaceEveryPiece();
    EXPECT_TRUE(Board()->PuzzleCompleted);
    EXPECT_EQ(log.Count("PuzzleCompleted"), 1);
    // Waits past the closing of the puzzle, so a second completion on the way out would show up in
    // the count.
    Seconds(2.1);
    EXPECT_EQ(log.Count("PuzzleCompleted"), 1);
}

TEST_F(PuzzleTest, CompletedPuzzleShowsTheWinEffect) {
    Open();
    PlaceEveryPiece();
    EXPECT_TRUE(Active("Win"));
    // The Look object stays up for about two seconds after completion; the next test waits and
    // finds it gone.
    EXPECT_TRUE(Active("Look"));
}

TEST_F(PuzzleTest, CompletedPuzzleClosesTwoSecondsLater) {
    Open();
    PlaceEveryPiece();
    Seconds(2.1);
    EXPECT_FALSE(Active("Look"));
    EXPECT_FALSE(Active("PuzzleScreen"));
}

TEST_F(PuzzleTest, HintPulsesTheFirstFreePlaceWithItsPiece) {
    Open();
    // With Place0 filled, the first free place is Place1. A hint that simply took the first place
    // would light the wrong one.
    Drag("Piece0", Screen("Place0"));
    EXPECT_EQ(Get<Text>("HintCount")->text, "1");
    Board()->ShowHint();
    EXPECT_FALSE(Get<ScaleTween>("Place0")->enabled());
    EXPECT_TRUE(Get<ScaleTween>("Place1")->enabled());
    EXPECT_TRUE(Get<ScaleTween>("Piece1")->enabled());
}

TEST_F(PuzzleTest, UsingTheLastHintOffersTheVideo) {
    HintAfterTheFirstPiece();
    EXPECT_EQ(Board()->NumOfHints, 0);
    EXPECT_FALSE(Active("HintButton"));
    EXPECT_TRUE(Active("VideoButton"));
}

TEST_F(PuzzleTest, HintedPulsesStopWhenThePieceSnaps) {
    HintAfterTheFirstPiece();
    // Ten frames let the pulse move the scale away from 1. Without them the check of the scale
    // would hold even if nothing had been put back.
    Frames(10);
    // Two different moments stop the two pulses: taking hold of the piece ends its own, and the
    // snap ends the place's.
    Drag("Piece1", Screen("Place1"));
    EXPECT_FALSE(Get<ScaleTween>("Piece1")->enabled()) << "grabbing a pulsing piece stops its pulse";
    EXPECT_EQ(T("Piece1")->localScale(), Vec3(1));
    EXPECT_FALSE(Get<ScaleTween>("Place1")->enabled()) << "the place's pulse stops when its piece snaps";
}

TEST_F(PuzzleTest, VideoRewardGivesTwoHints) {
    HintAfterTheFirstPiece();
    Board()->AddVideoReward();
    EXPECT_EQ(Board()->NumOfHints, 2);
    EXPECT_TRUE(Active("HintButton"));
}

TEST_F(PuzzleTest, HintWithEveryPlaceFilledIsStillUsedUp) {
    HintAfterTheFirstPiece();
    Frames(10);
    Drag("Piece1", Screen("Place1"));
    Board()->AddVideoReward();
    Drag("Piece2", Screen("Place2"));
    // The count goes 1, 0 with the first hint, 2 with the reward and 1 with this call, although no
    // free place is left to show.
    Board()->ShowHint();
    EXPECT_EQ(Board()->NumOfHints, 1) << "a hint with every place filled is still used up";
}

TEST_F(PuzzleTest, WholePictureOfferOnceThenDirect) {
    Open();
    auto* s = Get<Puzzle_Starter>("Board");
    s->Show_RewardedPanel();
    EXPECT_TRUE(Active("RewardPanel"));
    EXPECT_FALSE(Active("WholePicture"));
    // The reward opens the whole picture and is remembered. After CloseLook the same request goes
    // straight to the picture, without the offer.
    s->Puzzle_Reward();
    EXPECT_TRUE(Active("WholePicture"));
    EXPECT_FALSE(Active("RewardPanel"));
    s->CloseLook();
    s->Show_RewardedPanel();
    EXPECT_TRUE(Active("WholePicture"));
    EXPECT_FALSE(Active("RewardPanel"));
}

TEST_F(PuzzleTest, FewerPiecesThanPlacesAreRefusedAtLoad) {
    // The message names the object's path in the scene and the component, so the scene's writer
    // can find the board to correct.
    std::string err = Refuse(PuzzleScene(R"("@u0", "@u1")"));
    EXPECT_NE(err.find("Canvas/Board: Puzzle: the puzzle has 2 pieces for 3 places"), std::string::npos) << err;
}

}  // namespace gametest

namespace gametest {

// Two drops of a piece off its own place: that piece and its place pulse, as a hint would, and
// no hint is used up; a piece dropped once, or another piece, does not.
TEST_F(PuzzleTest, TwoMissesOfOnePieceGiveAFreeHint) {
    Open();
    const int hints = Board()->NumOfHints;
    // One miss is on a wrong place and the next, further down, on an empty spot; both count. The
    // misses are kept for each piece, so the one by Piece1 in between neither adds to Piece2's nor
    // clears them.
    Drag("Piece2", Screen("Place1"));
    EXPECT_FALSE(Get<ScaleTween>("Place2")->enabled()) << "one miss: no help yet";
    Drag("Piece1", {900, 300});
    EXPECT_FALSE(Get<ScaleTween>("Place1")->enabled()) << "another piece's first miss";
    Drag("Piece2", {900, 320});
    EXPECT_TRUE(Get<ScaleTween>("Place2")->enabled());
    EXPECT_TRUE(Get<ScaleTween>("Piece2")->enabled());
    EXPECT_FALSE(Get<ScaleTween>("Place1")->enabled());
    // The free help must leave the count as it was, unlike ShowHint, which takes one off.
    EXPECT_EQ(Board()->NumOfHints, hints);
    Drag("Piece2", Screen("Place2"));
    EXPECT_TRUE(Get<PBaseElement>("Place2")->Placed);
    EXPECT_FALSE(Get<ScaleTween>("Place2")->enabled()) << "the pulse stops when the piece snaps";
}

}  // namespace gametest

namespace gametest {

// A board cut at run time: 16 places and pieces, a board and a tray, two pictures.
namespace {
// Must agree with the size of BoardRect in the scene below, as the expected cells are worked out
// from it.
constexpr float kBoard = 320;

// Places and pieces are written 10 x 10 and all in one spot, so the sizes and positions found
// later come from the cutting. The number of places does not depend on the grid, which lets a test
// offer more or fewer than grid * grid. The places are each written with a comma in front because
// they follow the tray in the list.
std::string CutScene(int grid, int places = 16) {
    std::string placeList, pieceList, placeObjs, pieceObjs;
    for (int i = 0; i < places; ++i) {
        const std::string n = std::to_string(i);
        placeList += std::string(i ? "," : "") + "\"@b" + n + "\"";
        pieceList += std::string(i ? "," : "") + "\"@u" + n + "\"";
        placeObjs += R"(,{"id": "b)" + n + R"(", "name": "Place)" + n + R"(", "tag": "DroppingPosition", "rect": {"anchor": "center", "size": [10, 10]},
          "components": [{"type": "Image"}, {"type": "RectTrigger", "isTrigger": true}, {"type": "PBaseElement", "myPuzzle": "@puzzle"},
                         {"type": "ScaleTween", "enabled": false, "to": [1.2, 1.2, 1], "loop": "PingPong"}]})";
        pieceObjs += std::string(i ? "," : "") + R"({"id": "u)" + n + R"(", "name": "Piece)" + n + R"(", "rect": {"anchor": "center", "size": [10, 10]},
          "components": [{"type": "Image"}, {"type": "RectTrigger", "isTrigger": true, "enabled": false},
                         {"type": "DragElement", "enabled": false}, {"type": "ScaleTween", "enabled": false, "to": [1.2, 1.2, 1], "loop": "PingPong"}]})";
    }
    return R"({"name": "Canvas", "rect": {"anchor": "stretch"}, "components": [{"type": "Canvas"}], "children": [
      {"id": "screen", "name": "PuzzleScreen", "active": false, "rect": {"anchor": "stretch"}},
      {"id": "puzzle", "name": "Board", "rect": {"anchor": "stretch"}, "components": [
        {"type": "Puzzle", "PuzzleCanvasScreen": "@screen", "BaseElements": [)" + placeList + R"(], "UperElements": [)" + pieceList + R"(],
         "look": "@look", "NumOfHints": 1, "WinEffc": "@win", "GridSize": )" + std::to_string(grid) + R"(,
         "Board": "@boardRect", "Tray": "@tray", "Pictures": ["puzzle/school", "puzzle/bus"], "PictureNames": ["A school house", "A school bus"],
         "WholeImages": ["@main"]},
        {"type": "Puzzle_Starter", "UpperElements": "@pieces", "MainImg": "@main"}],
       "children": [
        {"id": "boardRect", "name": "BoardRect", "rect": {"anchor": "center", "pos": [-250, 0], "size": [320, 320]}},
        {"id": "tray", "name": "Tray", "rect": {"anchor": "center", "pos": [300, 0], "size": [480, 480]}})" + placeObjs + R"(,
        {"id": "pieces", "name": "Pieces", "active": false, "rect": {"anchor": "stretch"}, "components": [{"type": "AnimationController"}, {"type": "Upper_elements"}],
         "children": [)" + pieceObjs + R"(]},
        {"id": "main", "name": "WholePicture", "rect": {"anchor": "center", "pos": [-250, 0], "size": [320, 320]}, "components": [{"type": "Image"}]},
        {"id": "look", "name": "Look", "active": false},
        {"id": "win", "name": "Win", "active": false}]}]})";
}

// The turn about the screen's depth axis in degrees. It has a sign, so callers who want the amount
// take the absolute value.
float TurnOf(Transform* t) { return glm::degrees(glm::eulerAngles(t->localRotation()).z); }
}  // namespace

class CutPuzzleTest : public PuzzleTest {
protected:
    // The day goes to the Manager after the load, which creates it, and before BeginPuzzle, which
    // picks the day's picture. The waits are those of Open.
    void OpenCut(int grid, int places = 16, int day = 1) {
        Load(CutScene(grid, places));
        if (Manager* m = Manager::manager.Get()) m->LevelNum = day;
        Board()->BeginPuzzle();
        Get<Puzzle_Starter>("Board")->StartPuzzle();
        Seconds(2.1);
        Seconds(3.1);
    }
    std::string P(int i) { return "Piece" + std::to_string(i); }
    std::string B(int i) { return "Place" + std::to_string(i); }
};

// Each grid: the pieces in play fill the board, show their own cell of the picture, lie in the
// tray turned a little and clear of each other; a wrong drop goes back turned as it was; every
// own drop (anywhere near the middle of its place) snaps straight; the last one completes.
TEST_F(CutPuzzleTest, EachGridCutsSnapsStraightensAndCompletes) {
    for (int grid : {2, 3, 4}) {
        SCOPED_TRACE("grid " + std::to_string(grid));
        OpenCut(grid);
        const int n = grid * grid;
        // The side of one cell: 160 for two by two, about 106.7 for three by three and 80 for four
        // by four.
        const float cell = kBoard / float(grid);
        EXPECT_EQ(Board()->Live(), n);
        // Runs over all 16 written pairs, since those beyond the grid have to be hidden: with a
        // grid of 3, pairs 9 to 15.
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(Active(P(i).c_str()), i < n) << P(i);
            EXPECT_EQ(Active(B(i).c_str()), i < n) << B(i);
        }
        int inOwnSpot = 0;
        for (int i = 0; i < n; ++i) {
            // Cells are numbered by rows from the top left, while y grows upwards. Piece 5 of a 3
            // x 3 board is row 1, column 2, so its place is 2.5 * 106.7 - 160 = 106.7 to the right
            // of the board's middle and level with it.
            const int r = i / grid, c = i % grid;
            const Vec2 want = Screen("BoardRect") + Vec2(-kBoard / 2 + (float(c) + 0.5f) * cell, kBoard / 2 - (float(r) + 0.5f) * cell);
            EXPECT_LT(glm::length(Screen(B(i)) - want), 0.5f) << B(i);
            auto* img = Get<Image>(P(i));
            ASSERT_TRUE(img->sprite);
            EXPECT_EQ(img->sprite->name, "puzzle/school");
            // The part of the picture to show, as left, top, width and height in fractions of the
            // whole. For piece 5 of 3 x 3 that is 2/3, 1/3, 1/3, 1/3.
            EXPECT_EQ(img->spriteRect, Vec4(float(c), float(r), 1, 1) / float(grid)) << P(i);
            EXPECT_EQ(Named(P(i))->uiRect()->sizeBeyondAnchors, Vec2(cell));
            const Vec2 at = Screen(P(i));
            // The tray is 480 wide and high, so 240 from its middle is the edge.
            EXPECT_LT(glm::abs(at - Screen("Tray")).x, 240) << "in the tray";
            EXPECT_LT(glm::abs(at - Screen("Tray")).y, 240);
            const float turn = std::abs(TurnOf(T(P(i))));
            // Each piece must be visibly turned, by about 4 to 15 degrees either way; the odd
            // tenths leave room for rounding.
            EXPECT_GE(turn, 3.9f) << P(i);
            EXPECT_LE(turn, 15.1f) << P(i);
            for (int k = 0; k < i; ++k) {
                const Vec2 d = glm::abs(Screen(P(k)) - at);
                // Two squares of this size are clear of each other when their middles are at least
                // a cell apart in one direction. The small turn is left out of this check.
                EXPECT_TRUE(d.x >= cell || d.y >= cell) << P(k) << " and " << P(i) << " overlap";
            }
            inOwnSpot += int(glm::length(at - Screen(B(i))) < 1);
        }
        EXPECT_EQ(inOwnSpot, 0);

        const Vec2 tray = Screen(P(1));
        // Kept with the position, because a wrong drop has to restore both.
        const float turned = TurnOf(T(P(1)));
        Drag(P(1), Screen(B(0)));
        EXPECT_EQ(Screen(P(1)), tray) << "a wrong drop goes back to the tray";
        EXPECT_FLOAT_EQ(TurnOf(T(P(1))), turned);
        EXPECT_EQ(Board()->ElementsAdjusted, 0);

        for (int i = 0; i < n; ++i) {
            // Let go well off the middle, at 2 x 2 by 48 across and 32 down, to show that a near
            // drop is enough. At each grid this stays under half a cell.
            Drag(P(i), Screen(B(i)) + Vec2(cell * 0.3f, -cell * 0.2f));
            EXPECT_EQ(T(P(i))->position(), T(B(i))->position()) << P(i) << " snapped";
            EXPECT_NEAR(TurnOf(T(P(i))), 0, 1e-3f) << P(i) << " straight in its place";
            EXPECT_EQ(Board()->ElementsAdjusted, i + 1);
            // Checked after each piece, so completing too early fails just as surely as not
            // completing at the end.
            EXPECT_EQ(Board()->PuzzleCompleted, i + 1 == n);
        }
        Frames(2);
        EXPECT_TRUE(Board()->PuzzleCompleted);
        EXPECT_TRUE(Active("Win"));
    }
}

// A piece let go a little more than half a cell off its place does not snap: the drop test
// looks at the piece's middle, whatever its turn.
TEST_F(CutPuzzleTest, DropFarFromThePlaceDoesNotSnapAtFourByFour) {
    OpenCut(4);
    const float cell = kBoard / 4;
    // With cells of 80 the piece is let go 44 to the right, past the 40 where its own cell ends
    // and Place6's begins.
    Drag(P(5), Screen(B(5)) + Vec2(cell * 0.55f, 0));
    EXPECT_FALSE(Get<PBaseElement>(B(5))->Placed);
    // Not being placed, the piece must stay draggable for another try.
    EXPECT_TRUE(Get<DragElement>(P(5))->enabled());
    EXPECT_NE(T(P(5))->position(), T(B(5))->position());
}

// The day's number picks the picture, round the list; the spoken name goes with it; a missing
// picture is refused at load; a board with too few places for the grid plays the largest grid
// it holds.
TEST_F(CutPuzzleTest, DayPicksThePictureAndTooFewPlacesShrinkTheGrid) {
    EXPECT_EQ(Puzzle::PictureFor(1, 10), 0);
    EXPECT_EQ(Puzzle::PictureFor(4, 10), 3);
    EXPECT_EQ(Puzzle::PictureFor(10, 10), 9);
    // Day 1 is picture 0, so day 14 of ten pictures gives 13 % 10 = 3. A day of 0 falls back to
    // the first picture, and an empty list gives -1.
    EXPECT_EQ(Puzzle::PictureFor(14, 10), 3);
    EXPECT_EQ(Puzzle::PictureFor(0, 10), 0);
    EXPECT_EQ(Puzzle::PictureFor(3, 0), -1);
    // Day 2 of two pictures gives index 1, the bus. Piece, whole picture and spoken name must all
    // follow the same index.
    OpenCut(3, 16, 2);
    ASSERT_TRUE(Get<Image>("Piece0")->sprite && Get<Image>("WholePicture")->sprite);
    EXPECT_EQ(Get<Image>("Piece0")->sprite->name, "puzzle/bus");
    EXPECT_EQ(Get<Image>("WholePicture")->sprite, Get<Image>("Piece0")->sprite);
    EXPECT_EQ(Board()->PictureName, "A school bus");
    LogCapture log;
    // Nine places cannot hold the 16 cells of 4 x 4. The largest square that fits is 3 x 3, and
    // the log says so.
    OpenCut(4, 9);
    EXPECT_EQ(Board()->Live(), 9);
    EXPECT_TRUE(log.Contains("a 3 x 3 grid is played instead of 4 x 4"));
    std::string missing = CutScene(3);
    // The 10 is the length of "puzzle/bus". Only its first appearance is replaced, which is the
    // entry in Pictures.
    missing.replace(missing.find("puzzle/bus"), 10, "puzzle/lost");
    EXPECT_NE(Refuse(missing).find("Pictures names 'puzzle/lost'"), std::string::npos) << "found at load, not on its day";
    // The size is held between 2 and 4, so 7 becomes 4 and 1 becomes 2.
    Board()->SetGridSize(7);
    EXPECT_EQ(Board()->GridSize, 4);
    Board()->SetGridSize(1);
    EXPECT_EQ(Board()->GridSize, 2);
}

}  // namespace gametest
