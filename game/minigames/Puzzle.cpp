/*
 * Runs the picture puzzle from cutting the day's picture to closing the solved board, along with
 * the helpers that open it, unlock its pieces and rename its images. The first frame pairs places
 * with pieces by list index, cuts and scatters them, and only then sets `paired_`, which the
 * places wait for before comparing. From there each place keeps its own small loop that raises or
 * lowers the shared `ElementsAdjusted`, and a routine started by StartPuzzle waits for that count
 * to reach `live_`. Index i must therefore mean the same pair in `BaseElements`, `UperElements`
 * and `misses_` throughout.
 */
#include "game/minigames/Puzzle.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <typeindex>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "game/core/Narration.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Asset.h"
#include "engine/ui/RectShape.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "game/core/Manager.h"
#include "game/core/SoundManager.h"
#include "game/learning/Learner.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/minigames/ListExtensions.h"

namespace game {

namespace {
// A null component or an object without a ScaleTween is passed over, so hint code can hand in list
// entries without checking them.
void PlayTween(Component* c) {
    if (!c) return;
    if (auto* tw = c->object()->Get<ScaleTween>()) tw->Forward();
}

// One generator serves all the turns and nudges, seeded on the first draw. Reseeding per call
// could give neighbouring pieces the same values when the clock has not moved on.
std::mt19937& Rng() {
    static std::mt19937 rng(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return rng;
}

// `lo` must not exceed `hi`, as the standard distribution requires; callers clamp their ranges
// first.
float Draw(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Rng()); }

// A loose piece lies turned a little (at least 4 degrees either way, at most maxTurn), never
// quite straight, so it reads as a piece to put right; it straightens when it snaps.
float TurnALittle(Transform* t, float maxTurn) {
    // The 4 degree minimum gives way when the limit is smaller: with maxTurn 3 both bounds are 3,
    // so the piece turns exactly 3 degrees one way or the other. A negative limit counts as 0. The
    // signed angle is returned because the caller needs it to work out the space left.
    maxTurn = std::max(0.0f, maxTurn);
    const float least = std::min(4.0f, maxTurn);
    float a = Draw(least, std::max(least, maxTurn));
    if (Draw(0, 1) < 0.5f) a = -a;
    t->SetLocalEulerAngles({0, 0, a});
    return a;
}

// The largest turn at which a square of side `piece` still fits, corners and all, in `room`.
float TurnThatFits(float piece, float room) {
    // A square turned by a spans piece * (cos a + sin a), which equals piece * sqrt(2) * sin(a +
    // 45), so the limit is asin(k) - 45. A piece of 100 in a room of 120 gives k = 0.849 and about
    // 13 degrees. At k >= 1 even the diagonal fits, and 45 is the widest a square gets; a room no
    // larger than the piece gives 0.
    if (piece <= 0) return 0;
    const float k = room / (piece * std::sqrt(2.0f));
    if (k >= 1) return 45;
    return std::max(0.0f, glm::degrees(std::asin(k)) - 45);
}

// Returns a permutation of 0 to n - 1 that is never the identity when n > 1. If the shuffle
// happens to leave everything in place, a rotation by one turns 0 1 2 3 into 1 2 3 0, so the
// result is still mixed.
std::vector<size_t> MixedOrder(size_t n) {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    ListExtensions::Shuffle(order);
    bool same = true;
    for (size_t i = 0; i < order.size(); ++i) same &= order[i] == i;
    if (same && n > 1) std::rotate(order.begin(), order.begin() + 1, order.end());
    return order;
}

// Shared by the scene check and the first frame, so both report the same mismatch in the same
// words.
std::string TooFewPieces(size_t pieces, size_t places) {
    return "the puzzle has " + std::to_string(pieces) + " pieces for " + std::to_string(places) +
           " places; give UperElements one piece per place, in the same order";
}
}  // namespace

void Puzzle::OnFirstFrame() {
    // Sized before the early return below, so misses can be counted even when the puzzle is
    // unusable.
    misses_.assign(UperElements.size(), 0);
    if (!PictureName.empty()) pictureLine_ = Narration::Find(PictureName);
    if (UperElements.size() < BaseElements.size()) {
        // A place without a piece could never be filled: the puzzle would never end.
        Log::Error("Puzzle '" + name() + "': " + TooFewPieces(UperElements.size(), BaseElements.size()));
        usable_ = false;
        return;
    }
    // Indexing `UperElements` by place is in range only because the length check above has
    // returned otherwise.
    for (size_t i = 0; i < BaseElements.size(); ++i)
        if (BaseElements[i]) BaseElements[i]->OrignalElement = UperElements[i];
    // All places count until Cut succeeds and lowers this to the grid's n * n. A board that is not
    // cut therefore needs every listed place filled.
    live_ = int(BaseElements.size());
    // Must come before Cut, which reads `GridSize`. Level 0 gives 2, level 2 gives 4, and anything
    // outside is clamped.
    if (GridFromLevel) SetGridSize(2 + DifficultyLevel());
    Cut();
    Scatter();
    ElementsAdjusted = 0;
    PuzzleCompleted = false;
    if (NumOfHints <= 0) {
        if (hintBtn) hintBtn->SetActive(false);
        if (videoBtn) videoBtn->SetActive(true);
    } else {
        if (hintBtn) hintBtn->SetActive(true);
        if (videoBtn) videoBtn->SetActive(false);
    }
    if (hintCountTxt) hintCountTxt->SetText(NumOfHints);
    // Set last, since Compare in each place waits for it: a place that compared earlier would see
    // no `OrignalElement` or an unfinished layout. On the early return above it stays false and no
    // place ever counts.
    paired_ = true;
}

void Puzzle::SetGridSize(int n) { GridSize = std::clamp(n, 2, 4); }

// Days count from 1, so with 3 pictures day 1 gives index 0, day 3 gives 2 and day 4 wraps to 0.
// Days below 1 are taken as day 1, and an empty list gives -1, meaning no picture.
int Puzzle::PictureFor(int day, int pictures) {
    if (pictures <= 0) return -1;
    const int d = std::max(day, 1) - 1;
    return d % pictures;
}

// Needs at least as many pieces as places, because the layout loop indexes both lists by place.
// Both callers ensure this, the first frame by its length check and StartPuzzle by testing
// `usable_` and `paired_`.
void Puzzle::Cut() {
    UiRect* board = Board ? Board->uiRect() : nullptr;
    if (!board || !Tray || !Tray->uiRect()) return;
    const int room = int(std::min(BaseElements.size(), UperElements.size()));
    const int want = std::clamp(GridSize, 2, 4);
    // Shrinks the grid until it fits the entries available: with 9 places a wanted 4 x 4 needs 16,
    // so 3 x 3 is played.
    int n = want;
    while (n > 2 && n * n > room) --n;
    if (n * n > room) {
        Log::Warning("Puzzle '" + name() + "': " + std::to_string(room) + " places cannot make a 2 x 2 grid; the places play as they are set");
        return;
    }
    const Manager* m = Manager::manager.Get();
    const int day = m ? m->LevelNum : 1;
    const int pic = PictureFor(day, int(Pictures.size()));
    // StartPuzzle calls this at every opening. Leaving early when grid and picture are unchanged
    // keeps the layout and spares a second load.
    if (n == cutGrid_ && pic == cutPicture_) return;
    if (n != want && cutGrid_ != n)
        Log::Warning("Puzzle '" + name() + "': room for " + std::to_string(room) + " places only; a " + std::to_string(n) + " x " + std::to_string(n) +
                     " grid is played instead of " + std::to_string(want) + " x " + std::to_string(want));
    // Recorded before loading, so a picture that fails to load is not tried again until the grid
    // or the picture index changes.
    cutGrid_ = n;
    cutPicture_ = pic;
    std::shared_ptr<Sprite> picture;
    if (pic >= 0) {
        std::string err;
        picture = Assets::Get().Load<Sprite>(Pictures[size_t(pic)], err);
        if (!picture)
            Log::Warning("Puzzle '" + name() + "': picture '" + Pictures[size_t(pic)] + "' cannot be shown (" + err + "); the pieces keep the scene's picture");
    }
    // The spoken name follows the picture. Where the list is shorter or the entry is empty, the
    // earlier name and line stay.
    if (pic >= 0 && size_t(pic) < PictureNames.size() && !PictureNames[size_t(pic)].empty()) {
        PictureName = PictureNames[size_t(pic)];
        pictureLine_ = Narration::Find(PictureName);
    }
    if (picture)
        for (auto& img : WholeImages)
            if (img) img->sprite = picture;
    const Vec2 side = board->sizeBeyondAnchors;
    // The shorter side sets the cell, so cells are square and the grid sits centred on the board.
    // A 600 x 500 board cut 2 x 2 has cells of 250 and its corner at (-250, 250) from the centre;
    // index 3, row 1 and column 1, lands at (125, -125).
    const float cell = std::min(side.x, side.y) / float(n);
    const Vec2 corner = board->anchoredPosition + Vec2(-cell * float(n) / 2, cell * float(n) / 2);  // top left
    for (size_t i = 0; i < BaseElements.size(); ++i) {
        const bool in = int(i) < n * n;
        PBaseElement* place = BaseElements[i].Get();
        DragElement* piece = UperElements[i].Get();
        if (place) place->object()->SetActive(in);
        if (piece) piece->object()->SetActive(in);
        // Places and pieces beyond the grid have just been switched off and keep their old size
        // and position.
        if (!in) continue;
        const int r = int(i) / n, c = int(i) % n;
        const Vec2 at = corner + Vec2((float(c) + 0.5f) * cell, -(float(r) + 0.5f) * cell);
        if (UiRect* pr = place ? place->object()->uiRect() : nullptr) {
            pr->sizeBeyondAnchors = Vec2(cell);
            SetAnchoredPosition(pr, at);
            // A piece snaps when its middle comes within 0.4 of a cell of its place's middle.
            if (auto* t = place->object()->Get<RectTrigger>()) t->size = Vec2(cell * 0.5f);
        }
        if (UiRect* pr = piece ? piece->object()->uiRect() : nullptr) {
            pr->sizeBeyondAnchors = Vec2(cell);
            // Half of this 0.3 plus half of the place's 0.5 makes the 0.4 of a cell named above;
            // change one and the snapping distance changes with it.
            if (auto* t = piece->object()->Get<RectTrigger>()) t->size = Vec2(cell * 0.3f);
            if (auto* img = piece->object()->Get<Image>()) {
                if (picture) img->sprite = picture;
                // The part of the picture shown, in fractions of the whole, taken from the same
                // row and column as the place. In a 3 x 3 grid index 5 is row 1, column 2, giving
                // (0.667, 0.333, 0.333, 0.333).
                img->spriteRect = Vec4(float(c), float(r), 1, 1) / float(n);
            }
        }
    }
    // Surplus pieces have no place at their index, so the loop above never reached them.
    for (size_t i = BaseElements.size(); i < UperElements.size(); ++i)
        if (UperElements[i]) UperElements[i]->object()->SetActive(false);
    // This is the total that ElementsCounter waits for, so it has to match the number of places
    // left switched on.
    live_ = n * n;
}

// The pieces in play lie in a grid of the tray's own, in mixed order, each turned a little and
// nudged off its spot; even turned, no piece reaches into another's spot, so each takes a finger.
bool Puzzle::ScatterInTray() {
    // False means nothing was moved, either for want of a tray or because no grid has been cut,
    // and Scatter falls back to mixing the pieces' present positions.
    UiRect* tray = Tray ? Tray->uiRect() : nullptr;
    if (!tray || cutGrid_ < 2) return false;
    const int n = cutGrid_;
    const Vec2 side = tray->sizeBeyondAnchors, spot = side / float(n);
    const Vec2 corner = tray->anchoredPosition + Vec2(-side.x / 2, side.y / 2);
    // Piece k goes to tray spot order[k]; being a permutation, it gives no spot to two pieces.
    const std::vector<size_t> order = MixedOrder(size_t(n * n));
    for (int k = 0; k < n * n; ++k) {
        DragElement* piece = UperElements[size_t(k)].Get();
        UiRect* pr = piece ? piece->object()->uiRect() : nullptr;
        if (!pr) continue;
        // Turned no further than its spot holds it, then nudged within what is left.
        const float side = std::max(pr->sizeBeyondAnchors.x, pr->sizeBeyondAnchors.y);
        // The turn is drawn first because it decides how much room the nudge has. With a spot of
        // 300 and a piece of 250, the limit is about 12 degrees even if `MaxTurn` is 15. A turn of
        // 10 then spans about 290, leaving a nudge of about 4 each way. The 2 taken off here
        // matches the margin of 1 per side below.
        const float a = glm::radians(TurnALittle(pr, std::min(MaxTurn, TurnThatFits(side, std::min(spot.x, spot.y) - 2))));
        const float reach = side * (std::cos(a) + std::abs(std::sin(a)));
        // Clamped at 0 so a piece larger than its spot is centred, and Draw still gets a valid
        // range.
        const Vec2 room = glm::max(Vec2(0), (spot - Vec2(reach)) * 0.5f - Vec2(1));
        const int r = int(order[size_t(k)]) / n, c = int(order[size_t(k)]) % n;
        const Vec2 at = corner + Vec2((float(c) + 0.5f) * spot.x, -(float(r) + 0.5f) * spot.y) +
                        Vec2(Draw(-room.x, room.x), Draw(-room.y, room.y));
        SetAnchoredPosition(pr, at);
    }
    return true;
}

// The pieces start mixed up in the tray, never in the solved order.
void Puzzle::Scatter() {
    if (ScatterInTray()) return;
    std::vector<Vec2> spots;
    for (auto& e : UperElements)
        if (e && e->object()->uiRect()) spots.push_back(e->object()->uiRect()->anchoredPosition);
    // With fewer than two positions there is nothing to exchange, and the piece is left unturned
    // as well.
    if (spots.size() < 2) return;
    const std::vector<size_t> order = MixedOrder(spots.size());
    size_t k = 0;
    for (auto& e : UperElements)
        if (e && e->object()->uiRect()) {
            // The condition must stay the same as in the collecting loop, or `k` would no longer
            // match the positions gathered there.
            SetAnchoredPosition(e->object()->uiRect(), spots[order[k++]]);
            TurnALittle(e->object()->uiRect(), MaxTurn);
        }
}

// The two second wait gives the camera time to reach the board, and applies whenever `tartget` is
// set, even if there is no camera controller to move. Cutting happens before the screen is shown,
// so the player does not see pieces change size or jump.
Routine Puzzle::StartPuzzle() {
    if (tartget) {
        if (Manager* m = Manager::manager.Get()) {
            if (m->CCamCont) {
                m->CCamCont->Target = tartget;
                m->CCamCont->Position = position;
            } else {
                Log::Warning("Puzzle '" + name() + "': the manager has no CCamCont to turn to the board; set Manager.CCamCont");
            }
        }
        co_await WaitSeconds(2);
    }
    // The grid or the day may have changed since the first frame.
    if (GridFromLevel) SetGridSize(2 + DifficultyLevel());
    if (usable_ && paired_) {
        // Comparing against the values from before Cut tells whether it made a new layout. Only
        // then are the pieces scattered again; otherwise they stay where they lie.
        const int grid = cutGrid_, picture = cutPicture_;
        Cut();
        if (grid != cutGrid_ || picture != cutPicture_) Scatter();
    }
    // Decoded as the board opens, not with the scene: a touched piece then says the name at
    // once and allocates nothing, and a day without the puzzle never decodes it.
    Narration::Prepare(pictureLine_);
    if (PuzzleCanvasScreen) PuzzleCanvasScreen->SetActive(true);
    // An unusable puzzle still shows its screen, but nothing waits for its completion.
    if (!usable_) co_return;
    StartRoutine(ElementsCounter());
}

Routine Puzzle::ElementsCounter() {
    // `live_` is read afresh at each test rather than captured. The count is raised and lowered by
    // the places' Compare loops, so a piece taken out before the last one is in delays the finish.
    co_await WaitUntil([this] { return ElementsAdjusted == live_; });
    OnPuzzleComplete();
    if (WinEffc) WinEffc->SetActive(true);
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlayIndex(2);
    Log::Info("PuzzleCompleted");
}

void Puzzle::OnPuzzleComplete() {
    PuzzleCompleted = true;
    if (look) look->SetActive(true);
    // The finished picture stays up for two seconds, then TurnOffLook hides it together with the
    // whole puzzle screen.
    CallLater(&Puzzle::TurnOffLook, 2);
    // Music that went quiet under the screen plays on (it comes back up as the screen closes);
    // music that was paused starts again.
    if (Manager* m = Manager::manager.Get())
        if (m->GamePlayMusic && !(SoundManager::QuietensUnder(PuzzleCanvasScreen.Get()) && m->GamePlayMusic->isPlaying()))
            m->GamePlayMusic->Play();
}

void Puzzle::TurnOffLook() {
    if (look) look->SetActive(false);
    if (PuzzleCanvasScreen) PuzzleCanvasScreen->SetActive(false);
}

// Pulses the first unfilled place in play and the piece at the same index, skipping null entries.
// When the last hint goes, the hint button gives way to the video button, and AddVideoReward swaps
// them back.
void Puzzle::ShowHint() {
    if (NumOfHints > 0) {
        for (size_t i = 0; i < BaseElements.size() && int(i) < live_; ++i) {
            if (!BaseElements[i] || BaseElements[i]->Placed) continue;
            PlayTween(BaseElements[i].Get());
            if (i < UperElements.size()) PlayTween(UperElements[i].Get());
            break;
        }
        --NumOfHints;  // used up even when every place is filled
        if (hintCountTxt) hintCountTxt->SetText(NumOfHints);
    }
    if (NumOfHints == 0) {
        if (hintBtn) hintBtn->SetActive(false);
        if (videoBtn) videoBtn->SetActive(true);
    }
}

void Puzzle::SayPicture() {
    // Looks the line up again when the first frame found none, for instance because the name was
    // set later. Without a line nothing is said.
    if (!pictureLine_ && !PictureName.empty()) pictureLine_ = Narration::Find(PictureName);
    if (pictureLine_) Narration::SayLine(pictureLine_);
}

void Puzzle::SayPrompt() { Narration::Say("Put each piece in its place."); }

void Puzzle::PieceMissed(DragElement* piece) {
    // Covers pieces added to the list after the first frame, or a miss reported before it; counts
    // already made are kept.
    if (misses_.size() < UperElements.size()) misses_.resize(UperElements.size(), 0);  // once
    for (size_t i = 0; i < UperElements.size(); ++i) {
        if (UperElements[i].Get() != piece) continue;
        // Equality makes the pulse come once, on the second miss, and not on the third or later
        // ones. A piece not in the list is not counted at all.
        if (++misses_[i] == 2 && i < BaseElements.size()) {
            PlayTween(BaseElements[i].Get());
            PlayTween(piece);
        }
        return;
    }
}

int Puzzle::Misses(const DragElement* piece) const {
    for (size_t i = 0; i < UperElements.size() && i < misses_.size(); ++i)
        if (UperElements[i].Get() == piece) return misses_[i];
    return 0;
}

void Puzzle::AddVideoReward() {
    // Sets the count to 2 rather than adding 2, so hints still in hand do not build up.
    NumOfHints = 2;
    if (hintCountTxt) hintCountTxt->SetText(NumOfHints);
    if (hintBtn) hintBtn->SetActive(true);
    if (videoBtn) videoBtn->SetActive(false);
}

void Puzzle::ShowLook(bool active) {
    if (PuzzleLookToShow) PuzzleLookToShow->SetActive(active);
}

// The quoted names are the ones scene data uses to reach these members, so their spelling has to
// stay as it is, odd ones included.
void Puzzle::Reflect(TypeBuilder<Puzzle>& t) {
    t.Field("PuzzleCanvasScreen", &Puzzle::PuzzleCanvasScreen);
    t.Field("PictureName", &Puzzle::PictureName);
    t.Method("SayPicture", &Puzzle::SayPicture);
    t.Method("SayPrompt", &Puzzle::SayPrompt);
    t.Field("BaseElements", &Puzzle::BaseElements);
    t.Field("UperElements", &Puzzle::UperElements);
    t.Field("GridSize", &Puzzle::GridSize);
    t.Field("GridFromLevel", &Puzzle::GridFromLevel);
    t.Field("Pictures", &Puzzle::Pictures);
    // A place without a piece could never be filled, and a picture that is not there would
    // only be found on its puzzle day: such scenes are refused.
    t.Check([](const Puzzle& p, std::string& err) {
        if (p.UperElements.size() < p.BaseElements.size()) {
            err = TooFewPieces(p.UperElements.size(), p.BaseElements.size());
            return false;
        }
        for (const std::string& pic : p.Pictures) {
            // A sprite already in memory is accepted without a file on disk. The first name that
            // fails both tests is reported and ends the check.
            if (Assets::Get().IsLoaded(std::type_index(typeid(Sprite)), pic)) continue;
            if (std::filesystem::exists(std::filesystem::path(Assets::Root()) / SpriteFileFor(pic))) continue;
            err = "Pictures names '" + pic + "', which is not in the assets (" + SpriteFileFor(pic) + ")";
            return false;
        }
        return true;
    });
    t.Field("PictureNames", &Puzzle::PictureNames);
    t.Field("Board", &Puzzle::Board);
    t.Field("Tray", &Puzzle::Tray);
    t.Field("WholeImages", &Puzzle::WholeImages);
    t.Field("MaxTurn", &Puzzle::MaxTurn);
    t.Method("SetGridSize", &Puzzle::SetGridSize);
    t.Field("ElementsAdjusted", &Puzzle::ElementsAdjusted);
    t.Field("PuzzleCompleted", &Puzzle::PuzzleCompleted);
    t.Field("look", &Puzzle::look);
    t.Field("PuzzleLookToShow", &Puzzle::PuzzleLookToShow);
    t.Field("NumOfHints", &Puzzle::NumOfHints);
    t.Field("hintCountTxt", &Puzzle::hintCountTxt);
    t.Field("hintBtn", &Puzzle::hintBtn);
    t.Field("videoBtn", &Puzzle::videoBtn);
    t.Field("tartget", &Puzzle::tartget);
    t.Field("position", &Puzzle::position);
    t.Field("WinEffc", &Puzzle::WinEffc);
    // Bound to BeginPuzzle, which starts the routine, and not to the method that carries this name
    // in the class.
    t.Method("StartPuzzle", &Puzzle::BeginPuzzle);
    t.Method("ShowHint", &Puzzle::ShowHint);
    t.Method("WatchVideoToGetHints", &Puzzle::WatchVideoToGetHints);
    t.Method("AddVideoReward", &Puzzle::AddVideoReward);
    t.Method("ShowLook", &Puzzle::ShowLook);
    t.Method("OnPuzzleComplete", &Puzzle::OnPuzzleComplete);
    t.Method("TurnOffLook", &Puzzle::TurnOffLook);
}

// ---------------------------------------------------------------------------------------------

void PBaseElement::OnFirstFrame() {
    if (!myPuzzle) {
        Log::Warning("PBaseElement '" + name() + "': no myPuzzle set; the place is never counted. Set it to the board's Puzzle");
        return;
    }
    StartRoutine(Compare());
}

// Alternates between two states, filled and not filled, for as long as the place lives. Each raise
// of the puzzle's count is followed by at most one lowering, when the piece leaves, so a place
// never counts twice.
Routine PBaseElement::Compare() {
    co_await WaitUntil([this] { return !myPuzzle || myPuzzle->Paired(); });
    for (;;) {
        // The first test matters: with no piece paired and none lying here both references are
        // null and equal, and an empty place would count as filled.
        co_await WaitUntil([this] { return OrignalElement && curElement == OrignalElement; });
        Placed = true;
        if (myPuzzle) ++myPuzzle->ElementsAdjusted;
        if (curElement) curElement->transform()->SetSiblingIndex(2);
        // Also true when the piece is replaced by another or by none, so lifting a correct piece
        // takes it out of the count at once.
        co_await WaitUntil([this] { return !(curElement == OrignalElement); });
        Placed = false;
        if (myPuzzle) --myPuzzle->ElementsAdjusted;
    }
}

void PBaseElement::Reflect(TypeBuilder<PBaseElement>& t) {
    t.Field("myPuzzle", &PBaseElement::myPuzzle);
    t.Field("OrignalElement", &PBaseElement::OrignalElement);
    t.Field("curElement", &PBaseElement::curElement);
    t.Field("Placed", &PBaseElement::Placed);
}

// ---------------------------------------------------------------------------------------------

void Upper_elements::OnActivate() { CallLater(&Upper_elements::On_Drag, 3); }

// Hands the pieces over from their animation to the player, three seconds after activation. A
// child that is not a piece is reported, yet its trigger is still enabled.
void Upper_elements::On_Drag() {
    for (Transform* child : transform()->children()) {
        if (auto* d = child->object()->Get<DragElement>()) d->SetEnabled(true);
        else Log::Warning("Upper_elements '" + name() + "': child '" + child->name() + "' is not a piece; give it a DragElement");
        if (auto* c = child->object()->Get<RectTrigger>()) c->SetEnabled(true);
    }
    if (auto* a = object()->Get<AnimationController>()) a->SetEnabled(false);
}

void Upper_elements::Reflect(TypeBuilder<Upper_elements>& t) {
    t.Requires<AnimationController>();
    t.Method("On_Drag", &Upper_elements::On_Drag);
}

// ---------------------------------------------------------------------------------------------

Ref<Puzzle_Starter> Puzzle_Starter::instance;

// The starter activated last is the one `instance` refers to. Resetting `value` means the reward
// has to be obtained again after each activation.
void Puzzle_Starter::OnActivate() {
    instance = this;
    value = 0;
}

void Puzzle_Starter::StartPuzzle() { CallLater(&Puzzle_Starter::Starter, 2); }

void Puzzle_Starter::Starter() {
    if (UpperElements) UpperElements->SetActive(true);
    if (MainImg) MainImg->SetActive(false);
    if (SoundManager::QuietensUnder(object())) return;  // the music goes quiet under the screen instead
    // OnPuzzleComplete is the counterpart that starts this paused music again once the board is
    // solved.
    if (Manager* m = Manager::manager.Get())
        if (m->GamePlayMusic) m->GamePlayMusic->Pause();
}

// After the reward has been given once, `value` is 1 and the picture opens directly without the
// panel.
void Puzzle_Starter::Show_RewardedPanel() {
    if (value == 1) {
        Puzzle_Reward();
        return;
    }
    if (Reward_Panel) Reward_Panel->SetActive(true);
}

void Puzzle_Starter::Puzzle_Reward() {
    if (MainImg) MainImg->SetActive(true);
    if (CrossBtn) CrossBtn->SetActive(true);
    if (Reward_Panel) Reward_Panel->SetActive(false);
    value = 1;
}

// Leaves `value` alone, so closing the picture does not cost the player the reward.
void Puzzle_Starter::CloseLook() {
    if (MainImg) MainImg->SetActive(false);
    if (CrossBtn) CrossBtn->SetActive(false);
    if (Reward_Panel) Reward_Panel->SetActive(false);
}

void Puzzle_Starter::Reflect(TypeBuilder<Puzzle_Starter>& t) {
    t.Field("UpperElements", &Puzzle_Starter::UpperElements);
    t.Field("MainImg", &Puzzle_Starter::MainImg);
    t.Field("CrossBtn", &Puzzle_Starter::CrossBtn);
    t.Field("Reward_Panel", &Puzzle_Starter::Reward_Panel);
    t.Method("StartPuzzle", &Puzzle_Starter::StartPuzzle);
    t.Method("Starter", &Puzzle_Starter::Starter);
    t.Method("Show_RewardedPanel", &Puzzle_Starter::Show_RewardedPanel);
    t.Method("Puzzle_Reward", &Puzzle_Starter::Puzzle_Reward);
    t.Method("CloseLook", &Puzzle_Starter::CloseLook);
}

// ---------------------------------------------------------------------------------------------

void PuzzleAdjustment::Replace() {
    Log::Info("Chala");
    // A null image is skipped but keeps its index, so later images still match their sprites and
    // names: with Name "p" the third image is p2 even if the second is missing.
    for (size_t i = 0; i < imges.size(); ++i) {
        Image* img = imges[i].Get();
        if (!img) continue;
        if (i < sprites.size()) img->sprite = sprites[i];
        else Log::Warning("PuzzleAdjustment '" + name() + "': no picture for image " + std::to_string(i) + "; give sprites one per image");
        // Must follow the sprite assignment, since the native size comes from the sprite being
        // shown. An image without a new sprite keeps its old one and is still resized and renamed.
        img->SetNativeSize();
        img->object()->name = Name + std::to_string(i);
        // The trigger gets a fixed 25 x 25 whatever the size of the image.
        if (auto* c = img->object()->Get<RectTrigger>()) c->size = {25, 25};
    }
}

void PuzzleAdjustment::Reflect(TypeBuilder<PuzzleAdjustment>& t) {
    t.Field("Name", &PuzzleAdjustment::Name);
    t.Field("imges", &PuzzleAdjustment::imges);
    t.Field("sprites", &PuzzleAdjustment::sprites);
    t.Method("Replace", &PuzzleAdjustment::Replace);
}

}  // namespace game
