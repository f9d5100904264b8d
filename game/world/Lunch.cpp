#include "game/world/Lunch.h"

#include <random>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/services/PrefsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Tween.h"
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Manager.h"

namespace game {

namespace {
int RandomIndex(size_t count) {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, int(count) - 1)(rng);
}

// The chosen character, by the saved key as the lunch has always read it.
Transform* ChosenCharacter(const std::string& who) {
    Manager* m = Manager::manager.Get();
    if (!m) {
        Log::Warning(who + ": there is no Manager in the scene, so no player to fly to");
        return nullptr;
    }
    int i = Prefs().GetInt("SelectedCharacter");
    if (i < 0 || i >= int(m->Characters.size())) {
        Log::Warning(who + ": \"SelectedCharacter\" " + std::to_string(i) + " has no character (the Manager has " +
                     std::to_string(m->Characters.size()) + "); using character 0");
        i = 0;
    }
    return i < int(m->Characters.size()) ? m->Characters[size_t(i)].Get() : nullptr;
}

// One step of a flight: toward the goal on the canvas plane by at most speed x frame time.
bool FlyStep(Transform* t, const UiRect* rect, Vec3 goal) {
    Vec2 at(rect->position());
    if (glm::length(Vec2(goal) - at) <= Lunch::kArrived) return false;
    Vec3 p = t->position();
    Vec2 d = Vec2(goal) - Vec2(p);
    float len = glm::length(d), step = Lunch::kFlightSpeed * Time::DeltaTime();
    Vec2 next = len <= step ? Vec2(goal) : Vec2(p) + d / len * step;
    t->SetPosition({next.x, next.y, p.z});
    return true;
}
}  // namespace

namespace {
// `who` names the caller for the log line; it is only asked for when there is one to write.
template <class Who>
bool CanvasPointNamed(Vec3 world, const Canvas* canvas, const Who& who, Vec3& out) {
    Camera* cam = Camera::main();
    if (!cam || !canvas) {
        Log::Warning(who() + ": " + (cam ? "'myCanvas' is not set" : "there is no main camera") + ", so the flight has no goal");
        return false;
    }
    const float w = float(Screen::Width()), h = float(Screen::Height());
    Vec4 clip = MakeView(*cam, w / h).viewProjection * Vec4(world, 1);
    if (std::abs(clip.w) < 1e-6f) clip.w = 1e-6f;
    Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    Vec2 screen((ndc.x + 1) * 0.5f * w, (ndc.y + 1) * 0.5f * h);
    out = CanvasToWorld(canvas, ScreenToCanvas(canvas, screen));
    return true;
}
}  // namespace

bool CanvasPointOf(Vec3 world, const Canvas* canvas, const std::string& who, Vec3& out) {
    return CanvasPointNamed(world, canvas, [&] { return who; }, out);
}

bool CanvasPointOf(Vec3 world, const Canvas* canvas, const Component& who, Vec3& out) {
    return CanvasPointNamed(world, canvas, [&] { return who.TypeName() + " on '" + who.name() + "'"; }, out);
}

void Lunch::OnFirstFrame() {
    target = ChosenCharacter("Lunch on '" + name() + "'");
    if (!myRect && MovingFruit) {
        // Without it the flight would never end.
        Log::Warning("Lunch on '" + name() + "': 'myRect' is not set; using the rect of 'MovingFruit'");
        myRect = MovingFruit->uiRect();
    }
}

Routine Lunch::StartLunch() {
    if (!FruitImage || !MovingFruit) {
        Log::Warning("Lunch on '" + name() + "': " + (FruitImage ? "'MovingFruit'" : "'FruitImage'") +
                     " is not set; the lunch cannot be eaten and counts as done");
        LunchCompleted = true;
        co_return;
    }
    if (Fruits.empty() && TotalNumFoods > 0)
        Log::Warning("Lunch on '" + name() + "': 'Fruits' is empty; the foods are offered with whatever picture 'FruitImage' has");
    FruitImage->object()->SetActive(true);
    if (background) background->SetActive(true);
    for (int i = 0; i < TotalNumFoods; ++i) {
        eat = false;
        if (Image* img = FruitImage.Get()) {
            img->SetEnabled(true);
            if (!Fruits.empty()) img->sprite = Fruits[size_t(RandomIndex(Fruits.size()))];
        }
        co_await WaitUntil([this] { return eat; });
    }
    LunchCompleted = true;
    if (background) background->SetActive(false);
}

void Lunch::CallStartMoving() {
    Image* from = FruitImage.Get();
    Image* copy = MovingFruit.Get();
    if (!from || !copy) return;  // StartLunch has said which one is missing
    copy->sprite = from->sprite;
    from->SetEnabled(false);  // no longer drawn, no longer tapped
    ScaleTween* tween = copy->Get<ScaleTween>();
    if (tween) tween->Rewind();
    // Shown before it is placed: a UI element not laid out yet would be put back at its
    // anchored position by its first layout, losing the move.
    copy->object()->SetActive(true);
    UiSystem::Get().UpdateLayout();
    copy->transform()->SetPosition(from->transform()->position());
    StartRoutine(StartMoving());
}

Routine Lunch::StartMoving() {
    Vec3 goal(0);
    // The goal is fixed now: the camera or the player moving later does not change it.
    bool haveGoal = target && CanvasPointOf(target->position() + Vec3(0, 1, 0), myCanvas.Get(), *this, goal);
    if (Image* copy = MovingFruit.Get())
        if (ScaleTween* tween = copy->Get<ScaleTween>()) tween->Forward();
    while (haveGoal && MovingFruit && myRect && FlyStep(MovingFruit->transform(), myRect.Get(), goal)) co_await NextFrame();
    if (MovingFruit) MovingFruit->object()->SetActive(false);
    eat = true;
}

void Lunch::Reflect(TypeBuilder<Lunch>& t) {
    t.Field("TotalNumFoods", &Lunch::TotalNumFoods);
    t.Field("Fruits", &Lunch::Fruits);
    t.Field("FruitImage", &Lunch::FruitImage);
    t.Field("MovingFruit", &Lunch::MovingFruit);
    t.Field("myCanvas", &Lunch::myCanvas);
    t.Field("myRect", &Lunch::myRect);
    t.Field("LunchCompleted", &Lunch::LunchCompleted);
    t.Field("background", &Lunch::background);
    t.Method("CallStartMoving", &Lunch::CallStartMoving);
}

void MovingFruit::OnFirstFrame() {
    myRect = object()->uiRect();
    UiSystem::Get().UpdateLayout();  // so that the first step is not undone by the first layout
    target = ChosenCharacter("MovingFruit on '" + name() + "'");
    StartRoutine(StartMoving());
}

Routine MovingFruit::StartMoving() {
    Vec3 goal(0);
    if (!myRect || !target || !CanvasPointOf(target->position(), myCanvas.Get(), *this, goal)) co_return;
    while (myRect && FlyStep(transform(), myRect.Get(), goal)) {
        co_await NextFrame();
        Log::Info("dkfd");
    }
}

void MovingFruit::Reflect(TypeBuilder<MovingFruit>& t) { t.Field("myCanvas", &MovingFruit::myCanvas); }

}  // namespace game
