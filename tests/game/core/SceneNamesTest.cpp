// Scene files speak the engine's names only: a type, field or event target under any other
// name is refused with one line naming the file, the object and the name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "support/GameFixture.h"

namespace gametest {

class SceneNamesTest : public GameFixture {};

TEST_F(SceneNamesTest, NamesTheEngineDoesNotHaveAreRefusedWithOneLine) {
    struct Case {
        const char* components;
        const char* expect;
    } cases[] = {
        {R"({"type": "BoxCollider"})", "Thing: unknown component type 'BoxCollider'"},
        {R"({"type": "Rigidbody"})", "Thing: unknown component type 'Rigidbody'"},
        {R"({"type": "AudioSource"})", "Thing: unknown component type 'AudioSource'"},
        {R"({"type": "NavMeshAgent"})", "Thing: unknown component type 'NavMeshAgent'"},
        {R"({"type": "MeshRenderer"})", "Thing: unknown component type 'MeshRenderer'"},
        {R"({"type": "Animator"})", "Thing: unknown component type 'Animator'"},
        {R"({"type": "TweenScale"})", "Thing: unknown component type 'TweenScale'"},
        {R"({"type": "SoundPlayer", "playOnAwake": true})", "Thing: SoundPlayer: unknown field 'playOnAwake'"},
        {R"({"type": "ScaleTween", "method": "EaseOut"})", "Thing: ScaleTween: unknown field 'method'"},
        {R"({"type": "ScaleTween", "style": "Loop"})", "Thing: ScaleTween: unknown field 'style'"},
        {R"({"type": "ScaleTween", "loop": "Loop"})", "Thing: ScaleTween.loop"},
        {R"({"type": "AnimationController", "applyRootMotion": true})", "Thing: AnimationController: unknown field 'applyRootMotion'"},
        {R"({"type": "Button", "onClick": [{"target": "@thing", "component": "GameObject", "method": "SetActive", "arg": false}]})",
         "GameObject"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        std::string err;
        std::string scene = std::string(R"({"objects": [{"id": "thing", "name": "Thing", "components": [)") + c.components + "]}]}";
        EXPECT_FALSE(Scenes::Get().LoadSceneFromText("old", scene, &err)) << c.components;
        EXPECT_THAT(err, ::testing::HasSubstr(c.expect)) << c.components;
        EXPECT_THAT(err, ::testing::StartsWith("old")) << "the line names the file";
        EXPECT_EQ(log.Lines().size(), 1u) << c.components;
    }
    std::string err;
    EXPECT_TRUE(Scenes::Get().LoadSceneFromText(
        "new",
        R"({"objects": [{"id": "thing", "name": "Thing", "components": [{"type": "SoundPlayer", "playOnCreate": false},
            {"type": "ScaleTween", "loop": "Repeat", "curve": "EaseOut"}, {"type": "BoxShape", "isTrigger": true}]}]})",
        &err))
        << err;
}

}  // namespace gametest
