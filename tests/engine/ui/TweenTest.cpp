/*
 * Steps tweens frame by frame and checks where they stand, when they stop and when they report
 * their end. The fixture loads a one-second move that starts with the scene, a disabled to-and-fro
 * turn, and a Receiver that counts finish events. Frames last 1/60 s, so frame counts translate
 * directly into progress: 15 frames of the one-second move are a quarter. The easing tests need no
 * scene and call the curve function alone.
 */
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Tween.h"

namespace uitest {

class TweenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The finish event finds its target through the id "rx", so Finished() also proves that
        // the binding in the scene text works.
        Load(Scene(R"({"id": "rx", "name": "Rx", "components": [{"type": "Receiver"}]},)" +
                   Canvas(R"({"name": "Balloon", "rect": {"anchor": "bottomLeft", "size": [50, 50]},
                      "components": [{"type": "Image"}, {"type": "MoveTween", "from": [0, 0, 0], "to": [0, 600, 0], "duration": 1,
                         "onFinished": [{"target": "@rx", "component": "Receiver", "method": "Ping"}]}]})") +
                   R"(, {"name": "Door", "components": [{"type": "TurnTween", "to": [0, 90, 0], "duration": 0.5, "enabled": false,
                         "loop": "PingPong", "curve": "EaseOut"}]})"));
        rise = Get<MoveTween>("Canvas/Balloon");
        balloon = Go("Canvas/Balloon")->uiRect();
    }
    int Finished() { return Go("Rx")->Get<Receiver>()->pings; }
    MoveTween* rise = nullptr;
    UiRect* balloon = nullptr;
};

TEST_F(TweenTest, OnceReachesToAtItsDurationThenStops) {
    Frames(30);
    EXPECT_NEAR(balloon->anchoredPosition.y, 300, 1e-2);
    EXPECT_NEAR(balloon->position().y, 300, 1e-2) << "the transform follows at once";
    // Stops at frame 59, one short of the end, to catch a tween that finishes early.
    Frames(29);
    EXPECT_TRUE(rise->enabled());
    EXPECT_EQ(Finished(), 0);
    Frames(1);
    EXPECT_EQ(balloon->anchoredPosition, Vec2(0, 600)) << "exactly at `to` after 60 frames of 1/60 s";
    EXPECT_FALSE(rise->enabled());
    EXPECT_EQ(Finished(), 1);
    Frames(30);
    EXPECT_EQ(Finished(), 1);
    EXPECT_EQ(balloon->anchoredPosition, Vec2(0, 600));
}

TEST_F(TweenTest, ControlCallsStartWhereTheFactorStands) {
    Frames(60);
    rise->Backward();
    EXPECT_TRUE(rise->enabled());
    // Progress runs down from 1 here: 1 - 15/60 = 0.75.
    Frames(15);
    EXPECT_NEAR(rise->progress(), 0.75f, 1e-4);
    rise->SetEnabled(false);
    Frames(10);
    EXPECT_NEAR(rise->progress(), 0.75f, 1e-4) << "a disabled tween stands still";
    rise->SetEnabled(true);
    // The remaining 0.75 takes 45 frames. Arriving at the start counts as an end too, so the
    // second finish event comes from the way back.
    Frames(45);
    EXPECT_EQ(balloon->anchoredPosition, Vec2(0, 0));
    EXPECT_EQ(Finished(), 2);
    rise->Forward();
    rise->Rewind();
    // No frame has run since Rewind(), so the call itself must put the balloon back.
    EXPECT_EQ(balloon->anchoredPosition, Vec2(0, 0));
    rise->Toggle();  // at the start: forward
    EXPECT_TRUE(rise->forward());
    // Six frames bring progress to 0.1, between the two ends, where Toggle() reverses.
    Frames(6);
    rise->Toggle();  // on its way: back again
    EXPECT_FALSE(rise->forward());
}

TEST_F(TweenTest, PingPongTurnsAtEachEndOnItsCurve) {
    auto* door = Get<TurnTween>("Door");
    door->Forward();
    Frames(30);  // half a second: at the far end
    EXPECT_NEAR(door->transform()->localEulerAngles().y, 90, 1e-2);
    Frames(15);  // a quarter second back
    EXPECT_FALSE(door->forward());
    EXPECT_NEAR(door->progress(), 0.5f, 1e-4);
    // The curve also shapes the way back: it is applied to the falling progress, so the angle at
    // 0.5 is not simply 45.
    EXPECT_NEAR(door->transform()->localEulerAngles().y, 90 * Ease(Curve::EaseOut, 0.5f), 1e-2);
    // A way takes 30 frames: 15 complete the return, and 5 of the next 30 make 1/6.
    Frames(15 + 5);  // back at the start, then a sixth of the way out again
    EXPECT_TRUE(door->forward());
    EXPECT_NEAR(door->progress(), 1.0f / 6, 1e-4);
    EXPECT_TRUE(door->enabled()) << "ping-pong never finishes";
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
    Time::SetTimeScale(0);
    auto* scaled = Go("Canvas/Balloon")->Add<ScaleTween>();
    // The balloon's move keeps the default and runs on real time, so just the new tween is told to
    // follow game time.
    scaled->ignoreTimeScale = false;
    scaled->to = Vec3(2);
    Frames(30);
    EXPECT_NEAR(rise->progress(), 0.5f, 1e-4) << "ignoreTimeScale counts real time";
    EXPECT_EQ(scaled->progress(), 0) << "game time stands still";
    EXPECT_EQ(balloon->localScale(), Vec3(1));
    Time::SetTimeScale(1);
    // Paused frames are not made up for: the scale starts from 0 and is halfway after these 30.
    Frames(30);
    EXPECT_NEAR(scaled->progress(), 0.5f, 1e-4);
}

TEST_F(TweenTest, ADelayHoldsEveryStartOfTheTween) {
    rise->SetEnabled(false);
    rise->delay = 0.5f;
    rise->Rewind();
    rise->Forward();
    Frames(30);
    EXPECT_NEAR(rise->progress(), 0, 1e-4);
    // The delay used up the first 30 frames, so these six are the first to move it: 6/60 = 0.1.
    Frames(6);
    EXPECT_NEAR(rise->progress(), 0.1f, 1e-4);
    rise->Rewind();
    Frames(30);
    EXPECT_NEAR(rise->progress(), 0, 1e-4) << "the delay applies again";
}

TEST(Easing, EveryCurveEndsExactly) {
    const Curve all[] = {Curve::Linear,    Curve::EaseIn,   Curve::EaseOut,
                               Curve::EaseInOut, Curve::BounceIn, Curve::BounceOut};
    for (Curve m : all) {
        EXPECT_NEAR(Ease(m, 0), 0, 1e-6) << int(m);
        EXPECT_NEAR(Ease(m, 1), 1, 1e-6) << int(m);
    }
}

TEST(Easing, EachCurveHasItsShape) {
    EXPECT_LT(Ease(Curve::EaseIn, 0.5f), 0.5f);
    EXPECT_GT(Ease(Curve::EaseOut, 0.5f), 0.5f);
    EXPECT_NEAR(Ease(Curve::EaseInOut, 0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(Ease(Curve::BounceOut, 1 / 2.75f), 1, 1e-5) << "the first fall lands on 1";
    // Half time lies after the first landing at 1/2.75, about 0.364, and the curve has dropped
    // below 1 again.
    EXPECT_LT(Ease(Curve::BounceOut, 0.5f), 1);
    // BounceIn is BounceOut mirrored in time and value, so 0.3 is checked against 1 - 0.3 = 0.7.
    EXPECT_NEAR(Ease(Curve::BounceIn, 0.3f), 1 - Ease(Curve::BounceOut, 0.7f), 1e-6);
}

}  // namespace uitest
