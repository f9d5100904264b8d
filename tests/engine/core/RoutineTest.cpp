/*
 * Checks when routines and delayed calls resume, and what ends them. Waiter holds one small
 * coroutine per kind of wait and notes its progress in its own log, often with the frame number,
 * so a test can tell the exact frame of a resume. RoutineTest gives each test one Waiter on the
 * object "W"; tests start a routine or schedule a call, run Frames and compare the log. Frames
 * last 1/60 s, so 0.5 s of game time is 30 frames at time scale 1.
 */
#include <gmock/gmock.h>

#include "CoreFixture.h"

namespace enginetest {

class Waiter : public Behaviour {
public:
    std::vector<std::string> log;
    bool flag = false;
    int ticks = 0;
    Routine Seconds(double s) {
        log.push_back("start");
        co_await WaitSeconds(s);
        log.push_back("game@" + std::to_string(Time::FrameCount()));
    }
    Routine Real(double s) {
        co_await WaitRealSeconds(s);
        log.push_back("real@" + std::to_string(Time::FrameCount()));
    }
    Routine Frames3() {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            log.push_back("frame@" + std::to_string(Time::FrameCount()));
        }
    }
    Routine Fixed() {
        co_await WaitPhysicsStep();
        log.push_back("fixed");
    }
    Routine Until() {
        // The condition reads the component through this, so the component has to live as long as
        // the routine waits.
        co_await WaitUntil([this] { return flag; });
        log.push_back("until");
    }
    Routine Child() {
        co_await WaitSeconds(0.5);
        log.push_back("child done");
    }
    Routine Parent() {
        // The child runs at once up to its own wait; the parent then waits on the handle it got
        // back.
        RoutineRef c = StartRoutine(Child());
        co_await WaitForRoutine(c);
        log.push_back("parent done");
    }
    void Tick() { ++ticks; }
    void Fire() { log.push_back("fire@" + std::to_string(Time::FrameCount())); }
    // Registers just the two operations that tests call by name; the coroutines are started
    // directly.
    static void Reflect(TypeBuilder<Waiter>& t) {
        t.Method("Tick", &Waiter::Tick);
        t.Method("Fire", &Waiter::Fire);
    }
};

class RoutineTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Comes before the component is added, and the warnings checked below name the type as
        // 'Waiter'.
        Registry::Get().Register<Waiter>("Waiter");
        go = SceneObject::Create("W");
        w = go->Add<Waiter>();
    }
    SceneObject* go = nullptr;
    Waiter* w = nullptr;
};

TEST_F(RoutineTest, RunsAtOnceUpToTheFirstWait) {
    w->StartRoutine(w->Seconds(1));
    EXPECT_THAT(w->log, ::testing::ElementsAre("start"));
}

TEST_F(RoutineTest, WaitSecondsCountsOnlyGameTime) {
    w->StartRoutine(w->Seconds(0.5));
    Frames(10);
    Time::SetTimeScale(0);
    // Waiting in real time would end here, as 0.5 s pass twenty times over.
    Frames(600);  // ten real seconds frozen
    EXPECT_EQ(w->log.size(), 1u);
    Time::SetTimeScale(1);
    Frames(19);  // 10 + 19 = 29 frames < 30 = 0.5 s
    EXPECT_EQ(w->log.size(), 1u);
    Frames(1);
    ASSERT_EQ(w->log.size(), 2u);
    // The count includes the frozen frames: 10 + 600 + 19 + 1 gives "game@630".
    EXPECT_EQ(w->log[1], "game@" + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, RealtimeWaitRunsOnWhileFrozen) {
    Time::SetTimeScale(0);
    w->StartRoutine(w->Real(0.25));
    Frames(16);
    EXPECT_THAT(w->log, ::testing::ElementsAre("real@16"));  // 15 frames = 0.25 s, checked from frame 16 on
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    // Moves the count to 1, so a routine started between frames 1 and 2 first resumes in frame 2,
    // not in the frame already finished.
    Frames(1);
    w->StartRoutine(w->Frames3());
    Frames(3);
    EXPECT_THAT(w->log, ::testing::ElementsAre("frame@2", "frame@3", "frame@4"));
}

TEST_F(RoutineTest, FixedStepWaitNeedsAPhysicsStep) {
    Time::SetTimeScale(0);
    w->StartRoutine(w->Fixed());
    Frames(5);
    EXPECT_TRUE(w->log.empty()) << "no physics step while frozen";
    Time::SetTimeScale(1);
    // One frame gives 0.0167 s, less than a 0.02 s step; the second brings 0.0333 s and the step.
    Frames(2);
    EXPECT_THAT(w->log, ::testing::ElementsAre("fixed"));
}

TEST_F(RoutineTest, WaitUntilPollsEachFrame) {
    w->StartRoutine(w->Until());
    Frames(3);
    EXPECT_TRUE(w->log.empty());
    w->flag = true;
    Frames(1);
    EXPECT_THAT(w->log, ::testing::ElementsAre("until"));
}

TEST_F(RoutineTest, WaitForAnotherRoutine) {
    w->StartRoutine(w->Parent());
    // The child ends after about 30 frames, which leaves ten for the parent to notice.
    Frames(40);
    EXPECT_THAT(w->log, ::testing::ElementsAre("child done", "parent done"));
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingDoesNot) {
    RoutineRef r = w->StartRoutine(w->Until());
    w->SetEnabled(false);
    EXPECT_TRUE(r.IsRunning());
    w->flag = true;
    Frames(1);
    EXPECT_THAT(w->log, ::testing::ElementsAre("until"));
    w->SetEnabled(true);
    w->flag = false;
    // The flag is false again, so this routine is still waiting when the object goes inactive.
    // Setting the flag later would let it finish if it had merely been paused.
    r = w->StartRoutine(w->Until());
    go->SetActive(false);
    EXPECT_FALSE(r.IsRunning());
    go->SetActive(true);
    w->flag = true;
    Frames(2);
    EXPECT_EQ(w->log.size(), 1u) << "a stopped routine never resumes";
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithALine) {
    go->SetActive(false);
    LogCapture log;
    RoutineRef r = w->StartRoutine(w->Until());
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(log.Contains("inactive"));
}

TEST_F(RoutineTest, DestroyEndsEverythingTheObjectScheduled) {
    w->StartRoutine(w->Until());
    w->CallLater("Tick", 0.1f);
    Destroy(go);
    Frames(1);
    EXPECT_EQ(World::Get().RoutineCount(), 0u);
    EXPECT_EQ(World::Get().DelayedCallCount(), 0u);
}

TEST_F(RoutineTest, CallLaterByNameCountsGameTime) {
    w->CallLater("Fire", 0.5f);
    EXPECT_TRUE(w->IsCallPending("Fire"));
    EXPECT_TRUE(w->IsCallPending());
    Time::SetTimeScale(0);
    Frames(100);
    EXPECT_TRUE(w->log.empty());
    Time::SetTimeScale(1);
    // The 100 frozen frames add to the frame count but not to the delay, so the call fires in
    // frame 100 + 30.
    Frames(30);
    EXPECT_THAT(w->log, ::testing::ElementsAre("fire@130"));
    EXPECT_FALSE(w->IsCallPending("Fire"));
}

TEST_F(RoutineTest, RepeatingCallRunsWhileInactive) {
    w->CallRepeating("Tick", 0.1f, 0.1f);
    go->SetActive(false);
    Frames(60);
    // One second holds calls at 0.1, 0.2 and so on up to 1.0 s. The tenth falls right at the last
    // frame, where rounding may push it past the end, hence nine or ten.
    EXPECT_GE(w->ticks, 9);
    EXPECT_LE(w->ticks, 10);
}

TEST_F(RoutineTest, CancelStopsARepeatingCall) {
    w->CallRepeating("Tick", 0.1f, 0.1f);
    go->SetActive(false);
    Frames(60);
    w->CancelCall("Tick");
    int t = w->ticks;
    Frames(60);
    EXPECT_EQ(w->ticks, t);
    EXPECT_FALSE(w->IsCallPending());
}

TEST_F(RoutineTest, UnknownOperationNamesAreOneWarningEach) {
    // Due after 5 s, well beyond the one frame run here, so it must be the one call left at the
    // end.
    w->CallLater(&Waiter::Tick, 5);
    LogCapture log;
    w->CallLater("Missing", 0);
    w->CallRepeating("Missing", 0, 1);
    w->CancelCall("Missing");
    EXPECT_FALSE(w->IsCallPending("Missing"));
    Frames(1);
    ASSERT_EQ(log.Lines().size(), 4u);
    for (const char* call : {"CallLater", "CallRepeating", "CancelCall", "IsCallPending"})
        EXPECT_TRUE(log.Contains(std::string(call) + ": 'Waiter' on 'W' has no operation 'Missing'")) << call;
    EXPECT_EQ(World::Get().DelayedCallCount(), 1u) << "the call already scheduled is untouched";
}

TEST_F(RoutineTest, CallsByMemberWorkLikeCallsByName) {
    w->CallLater(&Waiter::Fire, 0.5f);
    w->CallRepeating(&Waiter::Tick, 0.1f, 0.1f);
    EXPECT_TRUE(w->IsCallPending(&Waiter::Fire));
    // A call scheduled by member and one scheduled by name are told apart, even when both would
    // run Fire. To ask about or cancel one, use the form it was scheduled with, or pass nothing to
    // mean both kinds.
    EXPECT_FALSE(w->IsCallPending("Fire")) << "a call by member is not the registered operation's call";
    Frames(30);
    EXPECT_THAT(w->log, ::testing::ElementsAre("fire@30"));
    EXPECT_FALSE(w->IsCallPending(&Waiter::Fire));
    // Ticks are due at 0.1 to 0.5 s; the fifth falls at the last frame, so at least four are asked
    // for.
    EXPECT_GE(w->ticks, 4);
    w->CancelCall(&Waiter::Tick);
    EXPECT_FALSE(w->IsCallPending());
    const int t = w->ticks;
    Frames(30);
    EXPECT_EQ(w->ticks, t);
    w->CallLater(&Waiter::Fire, 0.1f);
    w->CallLater("Fire", 0.1f);
    w->CancelCall();
    EXPECT_EQ(World::Get().DelayedCallCount(), 0u) << "cancelling everything takes both kinds";
}
}  // namespace enginetest
