/*
 * Drives the screen fade, the image fill animation, the blinking text and the routine host frame
 * by frame, and checks the state after a counted number of steps. A fade speed is hundredths of
 * alpha per frame, with the first step taken inside the call itself, so each frame count below
 * follows from the speed. The fade events are static and outlive a test, so a listener is removed
 * by its id once its test is done with it.
 */
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/Fade.h"
#include "support/GameFixture.h"

namespace gametest {
using game::Fade;

class FadeTest : public GameFixture {
protected:
    Fade* Make() {
        auto* f = SceneObject::Create("Fader")->Add<Fade>();
        Frames(1);  // its first frame makes the canvas
        return f;
    }
    Fade* MadeAndFadedIn() {
        Fade* f = Make();
        // Speed 10 adds 0.1 per frame, so ten steps reach full alpha and twelve frames leave a
        // margin.
        f->FadeIn(10);
        Frames(12);
        return f;
    }
    // An image filling at speed 3 from the moment its object is switched on.
    static Image* StartedFill() {
        SceneObject* go = SceneObject::Create("Fill", true);
        // The object is off while its parts are added, so the speed is already 3 when switching it
        // on starts the animation.
        go->SetActive(false);
        auto* img = go->Add<Image>();
        auto* fill = go->Add<game::ImageFillAmountAnimate>();
        fill->speed = 3;
        go->SetActive(true);
        return img;
    }
};

TEST_F(FadeTest, TempCanvasSitsAboveEverything) {
    Fade* f = Make();
    ASSERT_TRUE(f->TempCanvas());
    EXPECT_EQ(f->TempCanvas()->name, "TempCanvas");
    auto* c = f->TempCanvas()->Get<Canvas>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sortingOrder, 1000);
    auto* second = SceneObject::Create("Fader2")->Add<Fade>();
    EXPECT_EQ(Fade::Do.Get(), f) << "the first Fade stays the one others call";
    (void)second;
}

TEST_F(FadeTest, FadeInRaisesInTheFrameTheAlphaReachesOne) {
    Fade* f = Make();
    long raisedAt = -1;
    int id = Fade::OnFadedIn.Add([&] { raisedAt = Time::FrameCount(); });
    long start = Time::FrameCount();
    f->FadeIn(2);  // 0.02 per frame: fifty steps, the first one at once
    std::vector<float> alphas;
    // The alpha is read before each step, so alphas[0] is what the call itself left behind. Sixty
    // frames is a cap that ends the loop if the event does not come.
    for (int i = 0; i < 60 && raisedAt < 0; ++i) {
        alphas.push_back(f->fImg->color.a);
        Frames(1);
    }
    ASSERT_GE(raisedAt, 0);
    EXPECT_EQ(raisedAt, start + 49);
    EXPECT_NEAR(alphas[0], 0.02f, 1e-6);
    EXPECT_NEAR(alphas[1], 0.04f, 1e-6);
    EXPECT_FLOAT_EQ(f->fImg->color.a, 1);
    Fade::OnFadedIn.Remove(id);
}

TEST_F(FadeTest, FadeOutRaisesItsEventOnce) {
    Fade* f = MadeAndFadedIn();
    int outs = 0;
    int id = Fade::OnFadedOut.Add([&] { ++outs; });
    f->FadeOut(10);
    Frames(12);
    EXPECT_EQ(outs, 1);
    Fade::OnFadedOut.Remove(id);
}

TEST_F(FadeTest, FadeOutRemovesTheImageAtOneTenth) {
    Fade* f = MadeAndFadedIn();
    Ref<SceneObject> img = f->FadingImage();
    f->FadeOut(10);
    Frames(13);
    EXPECT_FALSE(img) << "the image is destroyed once at 0.1 or less";
}

TEST_F(FadeTest, FadeInDuringFadeOutCancelsItWithoutItsEvent) {
    Fade* f = Make();
    // Speed 20 needs five frames, so this fade is over before the listeners are added and its
    // event is not counted in `ins`.
    f->FadeIn(20);
    Frames(6);
    int outs = 0, ins = 0;
    int a = Fade::OnFadedOut.Add([&] { ++outs; });
    int b = Fade::OnFadedIn.Add([&] { ++ins; });
    // At 0.01 per frame, five frames take the alpha down to about 0.95, so the fade-out is still
    // far from its end when the new fade-in arrives.
    f->FadeOut(1);
    Frames(5);
    f->FadeIn(5);
    EXPECT_FLOAT_EQ(f->fImg->color.a, 0.05f) << "a fresh transparent image, first step taken";
    Frames(30);
    EXPECT_EQ(outs, 0);
    EXPECT_EQ(ins, 1);
    Fade::OnFadedOut.Remove(a);
    Fade::OnFadedIn.Remove(b);
}

TEST_F(FadeTest, FillAnimationRestartsOnReactivation) {
    Image* img = StartedFill();
    SceneObject* go = img->object();
    Seconds(0.3);
    float mid = img->fillAmount();
    EXPECT_GT(mid, 0.1f);
    EXPECT_LT(mid, 0.99f);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_LT(img->fillAmount(), mid) << "restarted from 0";
}

TEST_F(FadeTest, FillAnimationStopsShortOfFull) {
    Image* img = StartedFill();
    Seconds(5);
    EXPECT_GE(img->fillAmount(), 0.99f);
    EXPECT_LT(img->fillAmount(), 1.0f);
}

TEST_F(FadeTest, VanishingBlinksWithoutChangingTheColour) {
    SceneObject* go = SceneObject::Create("Hint", true);
    auto* txt = go->Add<Text>();
    txt->color = Color(1, 0, 0, 0.8f);
    auto* v = go->Add<game::VanishingEffect>();
    v->myType = game::VanishingEffect::Type::Text;
    v->numOfBlinks = 2;
    Frames(1);
    v->Play();
    Seconds(0.19);
    EXPECT_LT(txt->DisplayedAlpha(), 0.8f);
    Seconds(1);
    EXPECT_EQ(txt->color, Color(1, 0, 0, 0.8f));
    v->numOfBlinks = 0;
    LogCapture log;
    v->Play();
    Frames(2);
    EXPECT_EQ(txt->color, Color(1, 0, 0, 0.8f));
}

TEST_F(FadeTest, RoutineHostRunsHandedRoutines) {
    auto* host = SceneObject::Create("Host")->Add<game::CentralizedRoutineHost>();
    int steps = 0;
    struct Ctx {
        int* steps;
    };
    auto make = [&steps]() -> Routine {
        int* s = &steps;
        // The inner coroutine captures nothing and gets the pointer as a parameter, which is
        // copied into its frame. A capture would live in the temporary lambda, which is gone by
        // the time the routine resumes.
        return [](int* p) -> Routine {
            ++*p;
            co_await NextFrame();
            ++*p;
        }(s);
    };
    RoutineRef r = host->StartRoutineDelegate(make);
    // The routine runs up to its first wait inside the start call, so one step is already counted
    // before a frame passes.
    EXPECT_EQ(steps, 1);
    Frames(1);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(game::CentralizedRoutineHost::Instance.Get(), host);
}
}  // namespace gametest
