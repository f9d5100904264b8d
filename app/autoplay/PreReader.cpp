#include "app/autoplay/PreReader.h"

#include "app/autoplay/Player.h"

#include <cmath>
#include <cstdio>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Narration.h"
#include "game/minigames/EndPoint.h"
#include "game/minigames/MyQuiz_Handler.h"
#include "game/minigames/NamePictureQuiz.h"
#include "game/minigames/Puzzle.h"
#include "game/minigames/Testing.h"

namespace schoolday {
using namespace engine;
using namespace game;

namespace {
Vec2 ScreenOf(SceneObject* go) {
    Canvas* c = CanvasOf(go);
    return c ? CanvasToScreen(c, Vec2(go->transform()->position())) : Vec2(0);
}

// Seen pulsing: grown past its size, or its pulse running.
bool Pulses(SceneObject* go) {
    if (!go || !go->IsActiveInTree()) return false;
    if (go->transform()->localScale().x > 1.03f) return true;
    auto* tw = go->Get<ScaleTween>();
    return tw && tw->enabled();
}

// The picture an image shows (what the child sees), or null.
const void* PictureOf(SceneObject* go) {
    auto* img = go ? go->Get<Image>() : nullptr;
    return img && go->IsActiveInTree() ? img->sprite.get() : nullptr;
}

// The speaker button of a screen: the round button whose icon is the speaker picture.
SceneObject* SpeakerUnder(SceneObject* screen) {
    SceneObject* found = nullptr;
    std::vector<Transform*> stack{screen->transform()};
    while (!stack.empty() && !found) {
        Transform* t = stack.back();
        stack.pop_back();
        for (Transform* c : t->children()) {
            SceneObject* go = c->object();
            if (!go->IsActiveInTree()) continue;
            if (go->Get<Button>())
                for (Transform* icon : c->children())
                    if (auto* img = icon->object()->Get<Image>(); img && img->sprite && img->sprite->name == "icons/voice_loud") found = go;
            stack.push_back(c);
        }
    }
    return found;
}
}  // namespace

void PreReader::Heard(const SpokenLine& line) {
    if (Narration::Muted()) return;  // nothing is heard with the sound off
    lastHeard_ = line.text;
    ++heardCount_;
}

bool PreReader::Tap(SceneObject* go) {
    if (!go || !UiSystem::Get().Tap(go)) return false;
    ++taps;
    return true;
}

bool PreReader::Tick() {
    if (Time::FrameCount() < nextActionFrame_) return Puzzle();  // a drag in hand goes on
    if (Blackboard()) return true;
    if (Balloons()) return true;
    if (Puzzle()) return true;
    return Names();
}

void PreReader::TapTaskButtons() {
    if (Time::FrameCount() < nextTaskTapFrame_) return;
    SceneObject* pick = nullptr;
    World::Get().ForEachObject([&](SceneObject* go) {
        if (pick || !go->IsActiveInTree() || !go->Get<Button>()) return;
        for (Transform* c : go->transform()->children())
            if (auto* img = c->object()->Get<Image>(); img && img->sprite && c->object()->name == "Icon") {
                const std::string& n = img->sprite->name;
                if (n == "icons/homework" || n == "icons/hand" || n == "icons/go") pick = go;
            }
        // The food at lunch: a picture to tap, on the lunch screen's bottom.
        if (auto* img = go->Get<Image>(); !pick && img && img->sprite && img->sprite->name.rfind("pics/", 0) == 0 &&
                                          go->transform()->parent() && go->transform()->parent()->object()->name == "Lunch")
            pick = go;
    });
    if (!pick) return;
    nextTaskTapFrame_ = Time::FrameCount() + 20;
    if (!CoverOf(pick)) Tap(pick);
}

bool PreReader::Blackboard() {
    MyQuiz_Handler* q = MyQuiz_Handler::Instance.Get();
    if (!q || !q->object()->IsActiveInTree() || q->Quizecompleted || q->Btns.size() < 3) return false;
    Image* shown = q->Qstn_Img.Get();
    const void* picture = shown ? PictureOf(shown->object()) : nullptr;
    if (!picture) return true;
    const double now = Time::GameTime();
    if (picture != boardPicture_) {
        boardPicture_ = picture;
        buttonWord_.clear();
        pictureName_.clear();
        board_ = Board::Listen;
        boardSince_ = now;
    }
    const SpokenLine* saying = Narration::Muted() ? nullptr : Narration::Current();
    switch (board_) {
        case Board::Listen: {
            // The read-out: the button that starts pulsing as a word is said is that word's button
            // (each button and each word once: the pulse ends a moment after its word).
            if (saying && saying->words.size() == 1)
                for (auto& b : q->Btns) {
                    if (!b || b->transform()->localScale().x <= 1.05f || buttonWord_.count(b.Get())) continue;
                    bool taken = false;
                    for (auto& [other, word] : buttonWord_) taken |= word == saying->text;
                    if (!taken) buttonWord_[b.Get()] = saying->text;
                }
            // Every button on screen heard: two, three or four, as the level shows.
            size_t onScreen = 0;
            for (auto& b : q->Btns) onScreen += b && b->IsActiveInTree();
            if (buttonWord_.size() >= onScreen && onScreen >= 2 && !Narration::Speaking()) {
                board_ = Board::AskPicture;
                boardSince_ = now;
            } else if (now - boardSince_ > 8) {
                // Missed it: the speaker button reads it all out again.
                buttonWord_.clear();
                if (SceneObject* speaker = SpeakerUnder(q->object())) Tap(speaker);
                boardSince_ = now;
            }
            return true;
        }
        case Board::AskPicture:
            if (Tap(shown->object())) {
                boardHeardAt_ = heardCount_;
                board_ = Board::WaitName;
                boardSince_ = now;
            }
            return true;
        case Board::WaitName:
            if (heardCount_ > boardHeardAt_) {
                pictureName_ = lastHeard_;
                board_ = Board::Answer;
            } else if (now - boardSince_ > 3) {
                board_ = Board::AskPicture;
            }
            return true;
        case Board::Answer: {
            SceneObject* pick = nullptr;
            for (auto& [b, word] : buttonWord_)
                if (word == pictureName_) pick = b;
            // Two misses make the right one pulse: that one, whatever was heard.
            for (auto& b : q->Btns)
                if (b && q->RightAnswerPulses() && Pulses(b.Get())) pick = b.Get();
            if (!pick) {
                board_ = Board::Listen;
                buttonWord_.clear();
                boardSince_ = now - 9;  // ask for the read-out again at once
                return true;
            }
            Tap(pick);
            board_ = Board::WaitFeedback;
            boardSince_ = now;
            return true;
        }
        case Board::WaitFeedback:
            // A right answer brings the next picture (or the end); a wrong one, another go.
            if (now - boardSince_ > 3) {
                board_ = q->RightAnswerPulses() ? Board::Answer : Board::AskPicture;
                boardSince_ = now;
            }
            return true;
    }
    return true;
}

bool PreReader::Balloons() {
    Testing* quiz = Testing::Instance.Get();
    if (!quiz || !quiz->object()->IsActiveInTree() || quiz->Quiz_Completed) return false;
    if (EndPoint* e = EndPoint::Instance.Get())
        if (e->RewardedPanel && e->RewardedPanel->IsActiveInTree()) {
            // The offer: another go is what its button grants here (no videos exist).
            quiz->BaloonReward();
            nextActionFrame_ = Time::FrameCount() + 30;
            return true;
        }
    // The picture beside the prompt is the balloon to pop.
    const void* wanted = quiz->QstnPic ? PictureOf(quiz->QstnPic->object()) : nullptr;
    if (!wanted) return true;
    for (auto& b : quiz->Baloons) {
        if (!b || !b->object()->IsActiveInTree() || PictureOf(b->object()) != wanted) continue;
        if (Tap(b->object())) nextActionFrame_ = Time::FrameCount() + 240;  // past the 3.5 s change
        break;
    }
    return true;
}

bool PreReader::Puzzle() {
    game::Puzzle* board = nullptr;
    for (game::Puzzle* p : FindAll<game::Puzzle>())
        if (p->PuzzleCanvasScreen && p->PuzzleCanvasScreen->IsActiveInTree() && !p->PuzzleCompleted) board = p;
    if (!board) {
        piece_ = nullptr;
        drag_.Drop();
        return false;
    }
    if (bool released = false; drag_.Continue(released)) {
        if (released) nextActionFrame_ = Time::FrameCount() + 20;
        return true;
    }
    if (Time::FrameCount() < nextActionFrame_) return true;
    // The piece in hand until it sits in its place (a placed piece no longer moves).
    if (piece_ && (!piece_->enabled() || !piece_->object()->IsActiveInTree())) {
        piece_ = nullptr;
        tried_.clear();
    }
    if (!piece_)
        for (auto& p : board->UperElements)
            if (p && p->enabled() && p->object()->IsActiveInTree()) {
                piece_ = p.Get();
                break;
            }
    if (!piece_) return true;  // not armed yet, or the last one settling
    // Where to: a pulsing place (the game's help after two misses), else one not tried yet.
    PBaseElement* to = nullptr;
    for (auto& pl : board->BaseElements)
        if (pl && !pl->Placed && Pulses(pl->object())) to = pl.Get();
    if (!to)
        for (auto& pl : board->BaseElements)
            if (pl && !pl->Placed && !tried_[pl.Get()]) {
                to = pl.Get();
                break;
            }
    if (!to) {
        tried_.clear();
        return true;
    }
    tried_[to] = true;
    const Vec2 from = ScreenOf(piece_->object()), at = ScreenOf(to->object());
    drag_.Begin(from, at);
    ++taps;
    return true;
}

bool PreReader::Names() {
    NamePictureQuiz* q = NamePictureQuiz::Instance.Get();
    if (!q || !q->object()->IsActiveInTree() || q->Quizecompleted) return false;
    const double now = Time::GameTime();
    for (size_t i = 0; i < q->Elements.size(); ++i) {
        QuizUIElements& e = q->Elements[i];
        SceneObject* pic = e.Img ? e.Img->object() : nullptr;
        if (!PictureOf(pic) || now < slotBusyUntil_[int(i)]) continue;
        // The check button of the row: the button beside the picture, on its right.
        const Vec2 at = ScreenOf(pic);
        SceneObject* check = nullptr;
        float best = 1e9f;
        World::Get().ForEachObject([&](SceneObject* go) {
            if (!go->IsActiveInTree() || !go->Get<Button>() || go == pic || go->Get<InputField>()) return;
            const Vec2 p = ScreenOf(go);
            if (std::abs(p.y - at.y) > 40 || p.x <= at.x) return;
            bool under = false;
            for (Transform* t = go->transform(); t; t = t->parent())
                under |= t->object() == q->object();
            if (!under) return;
            const float d = p.x - at.x;
            // The farthest of the row: the tick at the end (the field lies between).
            if (d > 0 && -d < best) {
                best = -d;
                check = go;
            }
        });
        if (!check || !Tap(check)) continue;
        // Check, hear the name, see it written and pulsing, check again: the answer test
        // takes 1 s.
        slotBusyUntil_[int(i)] = now + 1.4;
        return true;
    }
    return true;
}

}  // namespace schoolday
