/*
 * Declares the fader, its event type, two visual effects and a host that runs routines for others.
 * Callers reach the fader and the host through static references set on creation, and learn of a
 * finished fade by subscribing to the static events. The fader keeps references to its canvas and
 * image between a fade in and the fade out that follows.
 */
#pragma once
// Screen fade on a canvas of its own above every other UI, and small UI effects.
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Canvas;
class CanvasScale;
class Image;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

// A class-wide event without arguments; handlers stay until their owner removes them.
class StaticEvent {
public:
    // The returned id is the only handle for Remove. Ids count up from 1 and are not reused, even
    // after Clear, so an old id cannot remove a newer handler.
    int Add(std::function<void()> fn) {
        handlers_.push_back({next_, std::move(fn)});
        return next_++;
    }
    void Remove(int id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
            if (it->first == id) { handlers_.erase(it); return; }
    }
    bool HasSubscribers() const { return !handlers_.empty(); }
    void Raise() const {
        // Iterating over a copy lets a handler add or remove handlers. One removed during the
        // raise still runs this time; one added waits for the next raise.
        auto copy = handlers_;
        for (auto& h : copy) h.second();
    }
    void Clear() { handlers_.clear(); }

private:
    std::vector<std::pair<int, std::function<void()>>> handlers_;
    int next_ = 1;
};

class Fade : public Behaviour {
public:
    static Ref<Fade> Do;
    static StaticEvent OnFadedIn;
    static StaticEvent OnFadedOut;
    // Null unless a fade image is up; FadeOut uses it to tell whether there is anything to fade.
    Ref<Image> fImg;

    void OnCreate() override;
    void OnFirstFrame() override;
    void FadeIn(float speed);
    void FadeOut(float speed);
    Routine In(float speed);
    Routine Out(float speed);
    SceneObject* TempCanvas() const { return canvas.Get(); }
    SceneObject* FadingImage() const { return FadingImg.Get(); }
    static void Reflect(TypeBuilder<Fade>& t);
    static void ResetStatics();

private:
    void EnsureCanvas();
    Ref<SceneObject> canvas;
    Ref<Canvas> tempCanvas;
    Ref<CanvasScale> tempScaler;
    Ref<SceneObject> FadingImg;
};

class ImageFillAmountAnimate : public Behaviour {
public:
    float speed = 1;
    void OnActivate() override;
    Routine Animate();
    static void Reflect(TypeBuilder<ImageFillAmountAnimate>& t);

private:
    Ref<Image> myImg;
};

class VanishingEffect : public Behaviour {
public:
    enum class Type { Image = 0, Text = 1 };
    Type myType = Type::Image;
    int numOfBlinks = 3;
    void OnFirstFrame() override;
    void Play();
    Routine ImageVanishing();
    Routine TextVanishing();
    static void Reflect(TypeBuilder<VanishingEffect>& t);

private:
    Ref<Image> img;
    Ref<Text> txt;
};

// A shared host for step routines handed over by other components.
class CentralizedRoutineHost : public Behaviour {
public:
    using RoutineMethod = std::function<Routine()>;
    static Ref<CentralizedRoutineHost> Instance;
    void OnCreate() override;
    RoutineRef StartRoutineDelegate(RoutineMethod routineMethod);
    // Only calls the function and hands back its routine, without starting it on this host. Unlike
    // StartRoutineDelegate it does not test for an empty function.
    Routine RunRoutine(RoutineMethod routineMethod) { return routineMethod(); }
};

}  // namespace game
