// The core without the scene layer: a type recorded by hand is created, called by name and
// called later by name, so delayed calls and CallByName need no scene files or JSON.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRecord.h"
#include "engine/core/World.h"

namespace {
using namespace engine;

struct Bell : Behaviour {
    int rung = 0;
    void Ring() { ++rung; }
};

const TypeRecord& RecordBell() {
    // The type table outlives World's Reset, and SetUp comes here before each test, so later calls
    // return the record already kept instead of adding Bell again.
    if (const TypeRecord* kept = TypeTable::Get().Find(typeid(Bell))) return *kept;
    auto r = std::make_unique<TypeRecord>();
    r->name = "Bell";
    r->cppType = typeid(Bell);
    r->factory = [] { return std::unique_ptr<Component>(new Bell()); };
    r->hooks = HookFlagsOf<Bell>();
    // The cast holds because this method sits in Bell's own record, so the component handed in
    // must be a Bell. Ring takes no argument and the Value is ignored.
    r->methods.push_back({"Ring", ArgKind::None, "", [](Component* c, const Value&) { static_cast<Bell*>(c)->Ring(); }});
    return TypeTable::Get().Add(std::move(r), typeid(Component));
}

class CoreAloneTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordBell();
        World::Get().Reset();
    }
    void TearDown() override { World::Get().Reset(); }
};

TEST_F(CoreAloneTest, RecordedTypeAnswersCallsByName) {
    SceneObject* go = SceneObject::Create("Tower");
    Bell* bell = go->Add<Bell>();
    ASSERT_EQ(bell->Type(), TypeTable::Get().Find("Bell"));
    EXPECT_TRUE(go->CallByName("Ring"));
    EXPECT_EQ(bell->rung, 1);
    bell->CallLater("Ring", 0.05f);
    EXPECT_TRUE(bell->IsCallPending("Ring"));
    // The ten frames together must cover the 0.05 s delay; the call then runs once, taking rung
    // from 1 to 2, and stops being pending.
    for (int i = 0; i < 10; ++i) World::Get().Frame(World::kHeadlessFrame);
    EXPECT_EQ(bell->rung, 2);
    EXPECT_FALSE(bell->IsCallPending("Ring"));
}

TEST_F(CoreAloneTest, CallLaterOfAnUnknownNameIsRefusedWithOneLine) {
    Bell* bell = SceneObject::Create("Tower")->Add<Bell>();
    LogCapture log;
    // The name is misspelt on purpose. With no delay, a call kept by mistake would be due in the
    // frame run below and show in rung.
    bell->CallLater("Rnig", 0.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("has no operation 'Rnig'"));
    World::Get().Frame(World::kHeadlessFrame);
    EXPECT_EQ(bell->rung, 0);
}

TEST_F(CoreAloneTest, SecondTypeUnderTakenNameStaysUnnamed) {
    struct Impostor : Behaviour {};
    auto r = std::make_unique<TypeRecord>();
    r->name = "Bell";
    r->cppType = typeid(Impostor);
    LogCapture log;
    TypeTable::Get().Add(std::move(r), typeid(Component));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_THAT(log.Lines()[0], ::testing::HasSubstr("the name 'Bell' is already registered for another type"));
    // SetUp recorded Bell before this test added its record, so the name must still lead to Bell's
    // C++ type.
    EXPECT_EQ(TypeTable::Get().Find("Bell")->cppType, std::type_index(typeid(Bell)));
}
}  // namespace
