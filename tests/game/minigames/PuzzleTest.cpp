#include <cmath>
#include "engine/ui/Tween.h"
#include "engine/ui/UiSystem.h"
#include "game/minigames/Puzzle.h"
#include "PlayFixture.h"

namespace gametest {
using namespace game;

namespace {
constexpr int kSpare = 18;  // spare pieces, so the container has the 21 children its indexes assume

std::string Piece(int i, float x, float y) {
    return R"({"id": "u)" + std::to_string(i) + R"(", "name": "Piece)" + std::to_string(i) + R"(", "rect": {"anchor": "bottomLeft", "pos": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [80, 80]},
      "components": [{"type": "Image"}, {"type": "RectTrigger", "isTrigger": true, "enabled": false},
                     {"type": "DragElement", "enabled": false}, {"type": "ScaleTween", "enabled": false, "to": [1.2, 1.2, 1], "loop": "PingPong"}]})";
}

std::string Place(int i, float x) {
    return R"({"id": "b)" + std::to_string(i) + R"(", "name": "Place)" + std::to_string(i) + R"(", "tag": "DroppingPosition",
      "rect": {"anchor": "bottomLeft", "pos": [)" + std::to_string(x) + R"(, 500], "size": [80, 80]},
      "components": [{"type": "Image"}, {"type": "RectTrigger", "isTrigger": true}, {"type": "PBaseElement", "myPuzzle": "@puzzle"},
                     {"type": "ScaleTween", "enabled": false, "to": [1.2, 1.2, 1], "loop": "PingPong"}]})";
}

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
    Vec2 Screen(const std::string& n) { Vec3 p = T(n)->position(); return {p.x, p.y}; }
    void Open() {
        Load(PuzzleScene());
        StartRoutineOnBoard();
        Get<Puzzle_Starter>("Board")->StartPuzzle();
        Seconds(2.1);  // the pieces appear
        Seconds(3.1);  // and are armed after the container's opening
    }
    void StartRoutineOnBoard() { Board()->BeginPuzzle(); }
    void Drag(const std::string& piece, Vec2 to) {
        UiSystem& ui = UiSystem::Get();
        ui.PointerDown(0, Screen(piece));
        Frames(1);
        ui.PointerMove(0, to);
        Frames(1);
        ui.PointerUp(0, to);
        Frames(3);  // a physics step reports the contact
    }
    void PlaceEveryPiece() {
        for (int i = 0; i < 3; ++i) Drag("Piece" + std::to_string(i), Screen("Place" + std::to_string(i)));
        Frames(2);
    }
    // The first piece placed, then the one hint used.
    void HintAfterTheFirstPiece() {
        Open();
        Drag("Piece0", Screen("Place0"));
        Board()->ShowHint();
    }
};

TEST_F(PuzzleTest, OwnPieceSnapsOntoItsPlace) {
    Open();
    EXPECT_TRUE(Active("PuzzleScreen"));
    EXPECT_FALSE(Active("WholePicture"));
    Drag("Piece0", Screen("Place0") + Vec2(15, -10));
    EXPECT_EQ(T("Piece0")->position(), T("Place0")->position()) << "snapped exactly onto its place";
    EXPECT_TRUE(Get<PBaseElement>("Place0")->Placed);
    EXPECT_EQ(Board()->ElementsAdjusted, 1);
    EXPECT_EQ(T("Piece0")->GetSiblingIndex(), 2);
}

TEST_F(PuzzleTest, SnappedPieceStopsAnsweringThePointer) {
    Open();
    Drag("Piece0", Screen("Place0") + Vec2(15, -10));
    EXPECT_FALSE(Get<DragElement>("Piece0")->enabled());
    Drag("Piece0", {900, 300});
    EXPECT_EQ(T("Piece0")->position(), T("Place0")->position()) << "a snapped piece does not answer the pointer";
}

TEST_F(PuzzleTest, PiecesStartMixedUp) {
    Open();
    int underOwnPlace = 0;
    for (int i = 0; i < 3; ++i)
        underOwnPlace += std::abs(Screen("Piece" + std::to_string(i)).x - Screen("Place" + std::to_string(i)).x) < 1;
    EXPECT_LT(underOwnPlace, 3) << "never in the solved order";
}

TEST_F(PuzzleTest, WrongDropGoesBackToTheTray) {
    Open();
    LogCapture log;
    const Vec2 tray = Screen("Piece2");
    Drag("Piece2", Screen("Place1") + Vec2(10, 10));
    EXPECT_EQ(Screen("Piece2"), tray) << "back to its tray, not hiding the place";
    auto* place = Get<PBaseElement>("Place1");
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
    Seconds(2.1);
    EXPECT_EQ(log.Count("PuzzleCompleted"), 1);
}

TEST_F(PuzzleTest, CompletedPuzzleShowsTheWinEffect) {
    Open();
    PlaceEveryPiece();
    EXPECT_TRUE(Active("Win"));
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
    Frames(10);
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
    Board()->ShowHint();
    EXPECT_EQ(Board()->NumOfHints, 1) << "a hint with every place filled is still used up";
}

TEST_F(PuzzleTest, WholePictureOfferOnceThenDirect) {
    Open();
    auto* s = Get<Puzzle_Starter>("Board");
    s->Show_RewardedPanel();
    EXPECT_TRUE(Active("RewardPanel"));
    EXPECT_FALSE(Active("WholePicture"));
    s->Puzzle_Reward();
    EXPECT_TRUE(Active("WholePicture"));
    EXPECT_FALSE(Active("RewardPanel"));
    s->CloseLook();
    s->Show_RewardedPanel();
    EXPECT_TRUE(Active("WholePicture"));
    EXPECT_FALSE(Active("RewardPanel"));
}

TEST_F(PuzzleTest, FewerPiecesThanPlacesAreRefusedAtLoad) {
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
    Drag("Piece2", Screen("Place1"));
    EXPECT_FALSE(Get<ScaleTween>("Place2")->enabled()) << "one miss: no help yet";
    Drag("Piece1", {900, 300});
    EXPECT_FALSE(Get<ScaleTween>("Place1")->enabled()) << "another piece's first miss";
    Drag("Piece2", {900, 320});
    EXPECT_TRUE(Get<ScaleTween>("Place2")->enabled());
    EXPECT_TRUE(Get<ScaleTween>("Piece2")->enabled());
    EXPECT_FALSE(Get<ScaleTween>("Place1")->enabled());
    EXPECT_EQ(Board()->NumOfHints, hints);
    Drag("Piece2", Screen("Place2"));
    EXPECT_TRUE(Get<PBaseElement>("Place2")->Placed);
    EXPECT_FALSE(Get<ScaleTween>("Place2")->enabled()) << "the pulse stops when the piece snaps";
}

}  // namespace gametest
