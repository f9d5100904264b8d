#include "game/minigames/Puzzle.h"

#include <algorithm>
#include <vector>

#include "game/core/Narration.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/RectShape.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "game/core/Manager.h"
#include "game/core/SoundManager.h"
#include "game/world/PositioningEventTrigger.h"
#include "game/minigames/ListExtensions.h"

namespace game {

namespace {
void PlayTween(Component* c) {
    if (!c) return;
    if (auto* tw = c->object()->Get<ScaleTween>()) tw->Forward();
}

std::string TooFewPieces(size_t pieces, size_t places) {
    return "the puzzle has " + std::to_string(pieces) + " pieces for " + std::to_string(places) +
           " places; give UperElements one piece per place, in the same order";
}
}  // namespace

void Puzzle::OnFirstFrame() {
    misses_.assign(UperElements.size(), 0);
    if (!PictureName.empty()) pictureLine_ = Narration::Find(PictureName);
    Narration::Prepare(pictureLine_);
    if (UperElements.size() < BaseElements.size()) {
        // A place without a piece could never be filled: the puzzle would never end.
        Log::Error("Puzzle '" + name() + "': " + TooFewPieces(UperElements.size(), BaseElements.size()));
        usable_ = false;
        return;
    }
    for (size_t i = 0; i < BaseElements.size(); ++i)
        if (BaseElements[i]) BaseElements[i]->OrignalElement = UperElements[i];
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
    paired_ = true;
}

// The pieces start mixed up in the tray, never in the solved order.
void Puzzle::Scatter() {
    std::vector<Vec2> spots;
    for (auto& e : UperElements)
        if (e && e->object()->uiRect()) spots.push_back(e->object()->uiRect()->anchoredPosition);
    if (spots.size() < 2) return;
    std::vector<size_t> order(spots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    ListExtensions::Shuffle(order);
    bool same = true;
    for (size_t i = 0; i < order.size(); ++i) same &= order[i] == i;
    if (same) std::rotate(order.begin(), order.begin() + 1, order.end());
    size_t k = 0;
    for (auto& e : UperElements)
        if (e && e->object()->uiRect()) SetAnchoredPosition(e->object()->uiRect(), spots[order[k++]]);
}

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
    if (PuzzleCanvasScreen) PuzzleCanvasScreen->SetActive(true);
    if (!usable_) co_return;
    StartRoutine(ElementsCounter());
}

Routine Puzzle::ElementsCounter() {
    co_await WaitUntil([this] { return ElementsAdjusted == int(BaseElements.size()); });
    OnPuzzleComplete();
    if (WinEffc) WinEffc->SetActive(true);
    if (SoundManager* s = SoundManager::Instance.Get()) s->PlayIndex(2);
    Log::Info("PuzzleCompleted");
}

void Puzzle::OnPuzzleComplete() {
    PuzzleCompleted = true;
    if (look) look->SetActive(true);
    CallLater(&Puzzle::TurnOffLook, 2);
    if (Manager* m = Manager::manager.Get())
        if (m->GamePlayMusic) m->GamePlayMusic->Play();
}

void Puzzle::TurnOffLook() {
    if (look) look->SetActive(false);
    if (PuzzleCanvasScreen) PuzzleCanvasScreen->SetActive(false);
}

void Puzzle::ShowHint() {
    if (NumOfHints > 0) {
        for (size_t i = 0; i < BaseElements.size(); ++i) {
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
    if (!pictureLine_ && !PictureName.empty()) pictureLine_ = Narration::Find(PictureName);
    if (pictureLine_) Narration::SayLine(pictureLine_);
}

void Puzzle::SayPrompt() { Narration::Say("Put each piece in its place."); }

void Puzzle::PieceMissed(DragElement* piece) {
    if (misses_.size() < UperElements.size()) misses_.resize(UperElements.size(), 0);  // once
    for (size_t i = 0; i < UperElements.size(); ++i) {
        if (UperElements[i].Get() != piece) continue;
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
    NumOfHints = 2;
    if (hintCountTxt) hintCountTxt->SetText(NumOfHints);
    if (hintBtn) hintBtn->SetActive(true);
    if (videoBtn) videoBtn->SetActive(false);
}

void Puzzle::ShowLook(bool active) {
    if (PuzzleLookToShow) PuzzleLookToShow->SetActive(active);
}

void Puzzle::Reflect(TypeBuilder<Puzzle>& t) {
    t.Field("PuzzleCanvasScreen", &Puzzle::PuzzleCanvasScreen);
    t.Field("PictureName", &Puzzle::PictureName);
    t.Method("SayPicture", &Puzzle::SayPicture);
    t.Method("SayPrompt", &Puzzle::SayPrompt);
    t.Field("BaseElements", &Puzzle::BaseElements);
    t.Field("UperElements", &Puzzle::UperElements);
    // A place without a piece could never be filled: such a scene is refused.
    t.Check([](const Puzzle& p, std::string& err) {
        if (p.UperElements.size() >= p.BaseElements.size()) return true;
        err = TooFewPieces(p.UperElements.size(), p.BaseElements.size());
        return false;
    });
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

Routine PBaseElement::Compare() {
    co_await WaitUntil([this] { return !myPuzzle || myPuzzle->Paired(); });
    for (;;) {
        co_await WaitUntil([this] { return OrignalElement && curElement == OrignalElement; });
        Placed = true;
        if (myPuzzle) ++myPuzzle->ElementsAdjusted;
        if (curElement) curElement->transform()->SetSiblingIndex(2);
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

void Puzzle_Starter::OnActivate() {
    instance = this;
    value = 0;
}

void Puzzle_Starter::StartPuzzle() { CallLater(&Puzzle_Starter::Starter, 2); }

void Puzzle_Starter::Starter() {
    if (UpperElements) UpperElements->SetActive(true);
    if (MainImg) MainImg->SetActive(false);
    if (Manager* m = Manager::manager.Get())
        if (m->GamePlayMusic) m->GamePlayMusic->Pause();
}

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
    for (size_t i = 0; i < imges.size(); ++i) {
        Image* img = imges[i].Get();
        if (!img) continue;
        if (i < sprites.size()) img->sprite = sprites[i];
        else Log::Warning("PuzzleAdjustment '" + name() + "': no picture for image " + std::to_string(i) + "; give sprites one per image");
        img->SetNativeSize();
        img->object()->name = Name + std::to_string(i);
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
