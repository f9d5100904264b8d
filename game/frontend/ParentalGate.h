#pragma once
// The grown-ups' gate: everything that leaves the game (store, developer and social pages, the
// privacy page) and every video offer waits behind a written sum ("seven times six") answered on a
// number pad. Never spoken, new each time, three tries; then it closes and the child is back
// where it was. The scene holds one gate panel on top of everything.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Text;
}

namespace game {
using namespace engine;

class ParentalGate : public Behaviour {
public:
    static constexpr int kTries = 3;
    static constexpr int kMaxDigits = 3;

    Ref<SceneObject> Panel;  // hidden until a grown-up is asked
    Ref<Text> Question;      // the sum in words
    Ref<Text> Answer;        // the digits typed so far
    Ref<Text> Tries;         // tries left, as dots
    static Ref<ParentalGate> Instance;  // the gate of the loaded scene (the last created)

    void OnCreate() override;
    void OnDeactivate() override;

    // Runs onPass once a grown-up has answered. Without a gate in the scene nothing runs.
    static void Ask(std::function<void()> onPass);
    // The outside page named by a setting ("urls.store"), behind the gate. An empty address
    // leaves the game nowhere, so nobody is asked.
    static void OpenOutside(const std::string& settingKey);

    // Bound to the number pad and the gate's buttons.
    void Digit(int d);
    void Erase();
    void Submit();
    void Close();
    // Bound to a privacy button: the "urls.privacy" page, behind the gate.
    void OpenPrivacy();

    bool IsOpen() const { return open_; }
    int Expected() const { return a_ * b_; }
    int TriesLeft() const { return triesLeft_; }
    const std::string& Typed() const { return typed_; }

    // The words of 0 to 10 ("seven").
    static std::string NumberWord(int n);
    // Seeds the question draws (tests); otherwise they are seeded from the clock.
    static void Seed(uint32_t seed);

    static void Reflect(TypeBuilder<ParentalGate>& t);
    static void ResetStatics();

private:
    void Open(std::function<void()> onPass);
    void NewQuestion();
    void Show();
    void Finish(bool passed);
    std::function<void()> pending_;
    bool open_ = false;
    int a_ = 0, b_ = 0;
    int triesLeft_ = kTries;
    std::string typed_;
    float scaleBefore_ = 1;
};

}  // namespace game
