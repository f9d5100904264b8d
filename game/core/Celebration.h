#pragma once
// The day-complete panel's party: the day's coins count up, up to three stars pop in one by
// one (by the time left on the clock), confetti falls and a cheer plays. It runs on real time,
// since game time stands still while the panel is open.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"

namespace engine {
class SoundClip;
class Text;
}  // namespace engine

namespace game {
using namespace engine;

class Celebration : public Behaviour {
public:
    Ref<Text> CoinText;
    std::vector<Ref<SceneObject>> Stars;
    std::vector<Ref<SceneObject>> Confetti;
    std::shared_ptr<SoundClip> cheer;
    float countSeconds = 1.2f;

    void OnActivate() override;
    void OnFrame() override;
    // Stars for the time left: three with half the day's time left, two with a quarter, else one.
    static int StarsFor(float timeLeft, float limit);
    static void Reflect(TypeBuilder<Celebration>& t);

private:
    double startedAt_ = 0;
    int coins_ = 0;
    int shownCoins_ = -1;
    int stars_ = 0;
    int starsShown_ = 0;
};

}  // namespace game
