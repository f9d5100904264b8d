// Scene files speak the engine's names only: a type, field or event target under any other
// name is refused with one line naming the file, the object and the name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "support/GameFixture.h"

namespace gametest {

// Builds one-object scenes as JSON text, each refused one with a single component, and hands them
// to LoadSceneFromText. A refused scene must return false, put the reason in err and log one line.
// A last scene with accepted spellings must load, which shows that the loader does not simply
// refuse scenes of this shape.
class SceneNamesTest : public GameFixture {};

TEST_F(SceneNamesTest, NamesTheEngineDoesNotHaveAreRefusedWithOneLine) {
    struct Case {
        const char* components;
        // Matched as a part of the error, so an entry may give just the piece that matters, such
        // as 'Object' for the component named in a button's event.
        const char* expect;
    } cases[] = {
        // Near misses of the engine's own names: a scene must spell each exactly.
        {R"({"type": "BoxShapes"})", "Thing: unknown component type 'BoxShapes'"},
        {R"({"type": "Body"})", "Thing: unknown component type 'Body'"},
        {R"({"type": "Sound"})", "Thing: unknown component type 'Sound'"},
        {R"({"type": "NavigationAgent"})", "Thing: unknown component type 'NavigationAgent'"},
        {R"({"type": "Mesh"})", "Thing: unknown component type 'Mesh'"},
        {R"({"type": "Animation"})", "Thing: unknown component type 'Animation'"},
        {R"({"type": "Scale"})", "Thing: unknown component type 'Scale'"},
        {R"({"type": "SoundPlayer", "playOnStart": true})", "Thing: SoundPlayer: unknown field 'playOnStart'"},
        {R"({"type": "ScaleTween", "method": "EaseOut"})", "Thing: ScaleTween: unknown field 'method'"},
        {R"({"type": "ScaleTween", "style": "Loop"})", "Thing: ScaleTween: unknown field 'style'"},
        {R"({"type": "ScaleTween", "loop": "Loop"})", "Thing: ScaleTween.loop"},
        {R"({"type": "AnimationController", "rootMotion": true})", "Thing: AnimationController: unknown field 'rootMotion'"},
        {R"({"type": "Button", "onClick": [{"target": "@thing", "component": "Object", "method": "SetActive", "arg": false}]})",
         "'Object'"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the count of one below covers this load alone.
        LogCapture log;
        std::string err;
        std::string scene = std::string(R"({"objects": [{"id": "thing", "name": "Thing", "components": [)") + c.components + "]}]}";
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("old", scene, &err)) << c.components;
        EXPECT_THAT(err, ::testing::HasSubstr(c.expect)) << c.components;
        // "old" is the name passed to the loader along with the text.
        EXPECT_THAT(err, ::testing::StartsWith("old")) << "the line names the file";
        EXPECT_EQ(log.Lines().size(), 1u) << c.components;
    }
    // Counterpart of the cases above: playOnCreate, BoxShape and the loop value "Repeat" are
    // accepted where playOnStart, BoxShapes and "Loop" were not.
    std::string err;
    EXPECT_TRUE(Scenes::Get().LoadSceneFromText(
        "new",
        R"({"objects": [{"id": "thing", "name": "Thing", "components": [{"type": "SoundPlayer", "playOnCreate": false},
            {"type": "ScaleTween", "loop": "Repeat", "curve": "EaseOut"}, {"type": "BoxShape", "isTrigger": true}]}]})",
        &err))
        << err;
}

}  // namespace gametest
