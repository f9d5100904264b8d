#pragma once
// The end zone at the top of the balloons' path; it also owns the offer panel and giving up.
#include "engine/core/Behaviour.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Text.h"

namespace game {
using namespace engine;

class EndPoint : public Behaviour {
public:
    static Ref<EndPoint> Instance;
    Ref<SceneObject> RewardedPanel;
    Ref<Text> Msg;
    Ref<Text> Title;
    Ref<SceneObject> Video_Btn;

    void OnCreate() override;
    void OnFrame() override;
    void OnRectTriggerBegin(RectShape* other) override;
    void Show_RewardedPanel();
    void Fail();
    // No rewarded video exists: the offer's video button does nothing.
    void WatchVideo() {}
    static void Reflect(TypeBuilder<EndPoint>& t);
};

}  // namespace game
