/*
 * Drives the world frame by frame and checks which hooks run, in which order, and when
 * destruction, activation and time scale take effect. Most tests build objects by hand, call Take
 * to drop the lines from building them, run Frames and compare what Recorder logged since. The
 * step counts rest on frames of 1/60 s against physics steps of 0.02 s, with the remainder carried
 * from frame to frame. The last tests cover calls by name, transforms and the order of systems.
 */
#include <gmock/gmock.h>

#include "CoreFixture.h"

namespace enginetest {
using ::testing::ElementsAre;

TEST_F(CoreTest, LifecycleRunsInTheWrittenFrameOrder) {
    SceneObject* go = SceneObject::Create("A");
    auto* r = go->Add<Recorder>();
    r->label = "a";  // OnCreate and OnActivate ran already with the default label
    EXPECT_THAT(Take(), ElementsAre("r.OnCreate", "r.OnActivate"));
    // 1/60 s frame, 0.02 s physics step: the first frame has no step (0.0167 < 0.02).
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnFirstFrame", "a.OnFrame", "a.OnAfterFrame"));
    // Game time is now 0.0333 s, past the first step at 0.02 s, so one physics step runs, ahead of
    // OnFrame.
    Frames(1);
    EXPECT_THAT(Take(), ElementsAre("a.OnPhysicsStep", "a.OnFrame", "a.OnAfterFrame"));
    Destroy(go);
    EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
    Frames(1);
    auto calls = Take();
    // Keeps size() - 2 below from wrapping round when fewer than two lines were logged. The lines
    // before the last two are left unchecked, since the object still runs its hooks in its last
    // frame.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "a.OnDeactivate");
    EXPECT_EQ(calls.back(), "a.OnRemove");
}

TEST_F(CoreTest, HooksFollowActivationInTheHierarchy) {
    SceneObject* parent = SceneObject::Create("P");
    SceneObject* child = SceneObject::Create("C");
    child->transform()->SetParent(parent->transform());
    parent->SetActive(false);
    auto* r = child->Add<Recorder>();
    EXPECT_TRUE(Take().empty()) << "no OnCreate while inactive in hierarchy";
    EXPECT_FALSE(child->IsActiveInTree());
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("r.OnCreate", "r.OnActivate"));
    Frames(1);
    // Drops the lines of the first active frame, so that the next check sees OnDeactivate alone.
    Take();
    parent->SetActive(false);
    EXPECT_THAT(Take(), ElementsAre("r.OnDeactivate"));
    Frames(3);
    EXPECT_TRUE(Take().empty()) << "no hooks while inactive";
    parent->SetActive(true);
    EXPECT_THAT(Take(), ElementsAre("r.OnActivate")) << "OnCreate only once";
    (void)r;
}

TEST_F(CoreTest, DisabledComponentStartsOnlyWhenEnabled) {
    SceneObject* go = SceneObject::Create("A");
    auto* r = go->Add<Recorder>();
    r->SetEnabled(false);
    Take();
    // Two frames make 0.0333 s: one step is taken and 0.0133 s is left over. The third frame
    // brings that to 0.03 s, enough for one more step.
    Frames(2);
    EXPECT_TRUE(Take().empty());
    r->SetEnabled(true);
    EXPECT_THAT(Take(), ElementsAre("r.OnActivate"));
    Frames(1);  // the third frame has a physics step: OnFirstFrame still comes first
    EXPECT_THAT(Take(), ElementsAre("r.OnFirstFrame", "r.OnPhysicsStep", "r.OnFrame", "r.OnAfterFrame"));
}

TEST_F(CoreTest, WeakHandleReadsEmptyAfterDestruction) {
    SceneObject* go = SceneObject::Create("A");
    auto* r = go->Add<Recorder>();
    Ref<SceneObject> hGo = go;
    Ref<Recorder> hR = r;
    // A handle to the derived type converts to one of its base, and both must read empty once the
    // component is gone.
    Ref<Component> hBase = hR;
    EXPECT_TRUE(hGo);
    Destroy(go);
    EXPECT_TRUE(hGo) << "still there until the end of the frame";
    Frames(1);
    EXPECT_FALSE(hGo);
    EXPECT_FALSE(hR);
    EXPECT_FALSE(hBase);
    // The slot is reused by a new object; the old handle must not see it.
    SceneObject* other = SceneObject::Create("B");
    EXPECT_FALSE(hGo);
    EXPECT_NE(hGo.Get(), other);
}

TEST_F(CoreTest, ComponentsRunInCreationOrder) {
    for (const char* n : {"x", "y", "z"}) SceneObject::Create(n)->Add<Recorder>()->label = n;
    Take();
    Frames(2);
    auto c = Take();
    std::vector<std::string> updates;
    // The leading dot and the full word pick OnFrame alone: neither ".OnFirstFrame" nor
    // ".OnAfterFrame" contains ".OnFrame".
    for (auto& s : c)
        if (s.find(".OnFrame") != std::string::npos) updates.push_back(s);
    EXPECT_THAT(updates, ElementsAre("x.OnFrame", "y.OnFrame", "z.OnFrame", "x.OnFrame", "y.OnFrame", "z.OnFrame"));
}

TEST_F(CoreTest, TimeScaleZeroFreezesGameTime) {
    SceneObject::Create("A")->Add<Recorder>();
    Frames(1);
    Time::SetTimeScale(0);
    // Taken after one normal frame, so the exact comparison below is against a clock that has
    // already moved.
    double t = Time::GameTime();
    Take();
    Frames(30);
    for (auto& s : Take()) EXPECT_NE(s, "r.OnPhysicsStep");
    EXPECT_EQ(Time::GameTime(), t);
    // Unscaled time counts the normal frame and the 30 frozen ones, 31 in all.
    EXPECT_NEAR(Time::UnscaledTime(), 31.0 / 60.0, 1e-9);
}

TEST_F(CoreTest, NegativeTimeScaleIsRefused) {
    SceneObject::Create("A")->Add<Recorder>();
    Frames(1);
    Time::SetTimeScale(0);
    Frames(30);
    Time::SetTimeScale(-1);
    EXPECT_EQ(Time::TimeScale(), 0);
}

TEST_F(CoreTest, FixedStepsFollowGameTime) {
    SceneObject::Create("A")->Add<Recorder>();
    Take();
    Frames(60);  // one second: fifty 0.02 s steps
    int steps = 0;
    // The comparison adds 1 for each physics step. The fiftieth step is due at 1.0 s, right at the
    // last frame, so time lost to rounding would show here as 49.
    for (auto& s : Take()) steps += s == "r.OnPhysicsStep";
    EXPECT_EQ(steps, 50);
}

TEST_F(CoreTest, DestroyDuringAFrameTakesEffectAtItsEnd) {
    class Killer : public Behaviour {
    public:
        Ref<SceneObject> victim;
        void OnFrame() override {
            if (victim) Destroy(victim.Get());
            // Destroys its own object from inside its own hook, which works because the object
            // stays in place until the frame ends.
            Destroy(object());
        }
    };
    SceneObject* a = SceneObject::Create("killer");
    SceneObject* b = SceneObject::Create("victim");
    b->Add<Recorder>()->label = "v";
    a->Add<Killer>()->victim = b;
    Take();
    Frames(1);
    auto c = Take();
    EXPECT_NE(std::find(c.begin(), c.end(), "v.OnFrame"), c.end()) << "victim still updates in the frame it was destroyed";
    // Killer logs nothing, so the last line is the victim's. The count below shows that both
    // objects are gone.
    EXPECT_EQ(c.back(), "v.OnRemove");
    EXPECT_EQ(World::Get().ObjectCount(), 0u);
}

TEST_F(CoreTest, NoHookComponentsAreNotWalked) {
    for (int i = 0; i < 100; ++i) SceneObject::Create("q")->Add<Quiet>();
    EXPECT_EQ(HookFlagsOf<Quiet>(), 0u);
    // The flags cover the hooks run frame after frame. Recorder also overrides OnCreate,
    // OnFirstFrame and others, yet these add no flag.
    EXPECT_EQ(HookFlagsOf<Recorder>(), kHookFrame | kHookPhysicsStep | kHookAfterFrame);
}

TEST_F(CoreTest, CallByNameCallsRegisteredOperations) {
    SceneObject* go = SceneObject::Create("A");
    auto* r = go->Add<Recorder>();
    LogCapture log;
    EXPECT_TRUE(go->CallByName("Add", Value::Int(4)));
    EXPECT_EQ(r->value, 4);
    EXPECT_FALSE(go->CallByName("Nope"));
    EXPECT_TRUE(log.Contains("CallByName Nope has no receiver"));
}

// P at x = 1 turned 90 degrees about y, with child C two metres ahead of it in P's space.
SceneObject* ChildOfATurnedParent() {
    SceneObject* p = SceneObject::Create("P");
    SceneObject* c = SceneObject::Create("C");
    p->transform()->SetPosition({1, 0, 0});
    p->transform()->SetEulerAngles({0, 90, 0});
    // P is placed and turned before the link, and C's local position is set after it, so (0, 0, 2)
    // is read in P's space. The turn makes it (2, 0, 0) in the world, and P's own x = 1 brings C
    // to x = 3.
    c->transform()->SetParent(p->transform(), false);
    c->transform()->SetLocalPosition({0, 0, 2});
    return c;
}

TEST_F(CoreTest, ChildWorldPositionFollowsItsParent) {
    SceneObject* c = ChildOfATurnedParent();
    Vec3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 3, 1e-5);  // yaw +90 turns local +z into world +x
    EXPECT_NEAR(w.z, 0, 1e-5);
}

TEST_F(CoreTest, EulerAnglesSurviveARoundTrip) {
    // Three different angles, so that a swap of two axes on the way to a rotation and back would
    // show.
    Vec3 e = ToEulerDegrees(EulerDegrees({10, 20, 30}));
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST_F(CoreTest, UnparentingKeepsTheWorldPosition) {
    SceneObject* c = ChildOfATurnedParent();
    // C's local position is (0, 0, 2), so x would drop from 3 to 0 if the local values were kept
    // instead.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->position().x, 3, 1e-5) << "world position kept when unparenting";
}

TEST_F(CoreTest, AChildIndexOutOfRangeGivesNullWithOneLine) {
    SceneObject* c = ChildOfATurnedParent();
    // Fetched before the unparenting, because afterwards C no longer leads to P. P then has no
    // children, so index 5 is out of range.
    Transform* p = c->transform()->parent();
    c->transform()->SetParent(nullptr, true);
    LogCapture log;
    EXPECT_EQ(p->GetChild(5), nullptr);
    EXPECT_TRUE(log.Contains("child index 5 out of range"));
}
}  // namespace enginetest

namespace enginetest {
TEST_F(CoreTest, SystemsRunInTheirPlaceWhateverTheOrderTheyWereInstalledIn) {
    // Notes its name when drawn. It holds a pointer to the test's list, so that list must outlive
    // the probes.
    struct Probe : System {
        SystemPlace place;
        const char* name;
        std::vector<std::string>* seen;
        Probe(SystemPlace p, const char* n, std::vector<std::string>* s) : place(p), name(n), seen(s) {}
        SystemPlace Place() const override { return place; }
        void Draw() override { seen->push_back(name); }
    };
    std::vector<std::string> seen;
    Probe render(SystemPlace::Render, "render", &seen), input(SystemPlace::Input, "input", &seen),
        ui(SystemPlace::Ui, "ui", &seen), watch(SystemPlace::Watch, "watch", &seen), ui2(SystemPlace::Ui, "ui2", &seen);
    World& w = World::Get();
    for (System* s : std::initializer_list<System*>{&watch, &render, &ui, &input, &ui2}) w.AddSystem(s);
    Frames(1);
    // The probes are locals of this test, so the world must let go of them before they go out of
    // scope.
    for (System* s : std::initializer_list<System*>{&watch, &render, &ui, &input, &ui2}) w.RemoveSystem(s);
    EXPECT_THAT(seen, ::testing::ElementsAre("input", "ui", "ui2", "render", "watch")) << "one place keeps its install order";
}
}  // namespace enginetest
