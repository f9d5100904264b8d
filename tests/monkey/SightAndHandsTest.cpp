/*
 * Checks that the monkey's sight classes the controls of a small canvas rightly, and that its
 * hands work those controls through SDL events. The window and runtime are opened once for the
 * suite, and each test then loads the same scene afresh, runs one frame and takes one look. Tests
 * get tap positions from that look, send finger or mouse events, run a frame, and read the result
 * from two flag objects that the buttons switch off.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "app/common/Display.h"
#include "app/common/Runtime.h"
#include "app/monkey/Hands.h"
#include "app/monkey/Sight.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"

namespace monkeytest {
namespace fs = std::filesystem;
using namespace engine;
using schoolday::Hands;
using schoolday::Sight;
using schoolday::Target;

// A real hidden window, so that the hands' SDL events take the window's own event path.
class SightAndHandsTest : public ::testing::Test {
protected:
    // A failure here is kept in OpenError instead of asserted, so that SetUp can turn it into a
    // skip for each test.
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already chosen in the environment. The variable has
        // to be set before the display opens, as SDL reads it when video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::SetStdout(false);
        schoolday::RuntimeOptions o;
        o.dataDir = Dir().string();
        std::string err;
        if (!schoolday::Runtime::Init(o, &err)) {
            OpenError() = err;
            return;
        }
        schoolday::DisplayOptions d;
        d.hidden = true;
        d.sound = false;
        if (!schoolday::OpenDisplay(d, &err)) OpenError() = err;
        else schoolday::SetDrawEveryFrame(false);
    }
    // Runs after a failed set-up too, hence the check for an open display. The data folder goes
    // last, once the runtime that was given it has shut down.
    static void TearDownTestSuite() {
        if (schoolday::DisplayOpen()) schoolday::CloseDisplay();
        schoolday::Runtime::Shutdown();
        fs::remove_all(Dir());
    }
    void SetUp() override {
        if (!OpenError().empty()) GTEST_SKIP() << "no window: " << OpenError();
        schoolday::RuntimeOptions o;
        o.dataDir = Dir().string();
        std::string err;
        ASSERT_TRUE(schoolday::Runtime::Init(o, &err)) << err;
        hands.Forget();
        // Go and Off side by side; Hidden lies under a cover that takes every tap.
        const char* scene = R"({"objects": [
            {"id": "flag", "name": "Flag"}, {"id": "flag2", "name": "Flag2"},
            {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
              {"name": "Go", "rect": {"anchor": "center", "pos": [-300, 150], "size": [200, 80]},
               "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@flag", "component": "SceneObject", "method": "SetActive", "arg": false}]}]},
              {"name": "Off", "rect": {"anchor": "center", "pos": [0, 0], "size": [200, 80]},
               "components": [{"type": "Image"}, {"type": "Button", "interactable": false}]},
              {"name": "Hidden", "rect": {"anchor": "center", "pos": [300, 0], "size": [200, 80]},
               "components": [{"type": "Image"}, {"type": "Button", "onClick": [{"target": "@flag2", "component": "SceneObject", "method": "SetActive", "arg": false}]}]},
              {"name": "Cover", "rect": {"anchor": "center", "pos": [300, 0], "size": [300, 200]}, "components": [{"type": "Image"}]}
            ]}]})";
        ASSERT_TRUE(Scenes::Get().LoadSceneFromText("Sight", scene, &err)) << err;
        // The look comes after a frame has run on the new scene. It is not repeated later, so the
        // tests work from the positions found here.
        World::Get().Frame(World::kHeadlessFrame);
        sight.Look();
    }
    // Gives the first target of that name, or null if there is none. The pointer refers to the
    // list's own element, not a copy.
    static const Target* Find(const Sight& s, const char* name) {
        for (const Target& t : s.Targets())
            if (t.name == name) return &t;
        return nullptr;
    }
    static SceneObject* Named(const char* name) { return SceneObject::FindAny(name); }
    // The process id keeps test processes running at the same time out of each other's folders.
    static fs::path Dir() { return fs::temp_directory_path() / ("sd_monkey_sight_" + std::to_string(::getpid())); }
    // Static, because the suite's set-up runs before any fixture object exists. Empty means the
    // window opened.
    static std::string& OpenError() {
        static std::string e;
        return e;
    }
    Hands hands;
    Sight sight;
};

TEST_F(SightAndHandsTest, SightTellsReachableDisabledOrCoveredControlsApart) {
    const Target* go = Find(sight, "Go");
    const Target* off = Find(sight, "Off");
    const Target* hidden = Find(sight, "Hidden");
    ASSERT_TRUE(go && off && hidden);
    EXPECT_TRUE(go->reachable && go->interactable);
    EXPECT_TRUE(off->reachable);
    EXPECT_FALSE(off->interactable);
    // Measured from the canvas centre, Hidden spans x 200 to 400 and y -40 to 40, wholly inside
    // Cover's 150 to 450 and -100 to 100.
    EXPECT_FALSE(hidden->reachable) << "the cover lies on top of it";
    // Only Go counts: Off is reachable but disabled, and Hidden is enabled but covered.
    EXPECT_EQ(sight.Usable(), 1);
    EXPECT_EQ(sight.FindUsable("Hidden"), nullptr);
    EXPECT_EQ(Find(sight, "Cover"), nullptr) << "an image alone answers no finger";
}

TEST_F(SightAndHandsTest, AFingerOrAMouseClickThroughSdlReachesOnlyTheControlUnderIt) {
    const Target* go = Find(sight, "Go");
    const Target* hidden = Find(sight, "Hidden");
    ASSERT_TRUE(go && hidden);
    const Vec2 hiddenAt = hidden->centre, goAt = go->centre;
    Ref<SceneObject> flag = Named("Flag"), flag2 = Named("Flag2");
    ASSERT_TRUE(flag && flag2);
    auto frame = [] { World::Get().Frame(World::kHeadlessFrame); };

    // Had the tap got through, Hidden's button would have switched Flag2 off.
    hands.FingerDown(3, hiddenAt);
    hands.FingerUp(3);
    frame();
    EXPECT_TRUE(flag2->IsActive()) << "the cover took the tap";

    hands.FingerDown(0, goAt);
    frame();
    EXPECT_TRUE(flag->IsActive()) << "a click needs the finger to lift";
    hands.FingerUp(0);
    frame();
    EXPECT_FALSE(flag->IsActive());

    // The tap switched Flag off, so it is put back on to let the mouse clicks show their effect.
    flag->SetActive(true);
    hands.MouseDown(goAt, false);  // the right button is not the game's pointer
    hands.MouseUp(false);
    frame();
    EXPECT_TRUE(flag->IsActive());
    hands.MouseDown(goAt);
    hands.MouseUp();
    frame();
    EXPECT_FALSE(flag->IsActive()) << "the window scales mouse positions from window points; a click lands where a tap does";
    EXPECT_EQ(hands.refused, 0);
}

}  // namespace monkeytest
