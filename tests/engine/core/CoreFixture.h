/*
 * Recorder's hooks append lines such as "a.OnFrame" to the shared log behind Calls(), and a test
 * drains that log with Take and compares the lines. CoreTest::SetUp runs the base fixture's
 * set-up, registers both components by name and empties the log, so a test starts with no lines. A
 * fixture derived from CoreTest has to call that SetUp before it relies on the names or the log.
 */
#pragma once
// A fresh world per test and a component that records every hook it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Scenes.h"
#include "support/EngineFixture.h"

namespace enginetest {
using namespace engine;

class Recorder : public Behaviour {
public:
    // Read when a hook runs, so lines logged before a test sets it start with "r".
    std::string label = "r";
    int value = 0;
    Ref<SceneObject> other;
    void OnCreate() override { Calls().push_back(label + ".OnCreate"); }
    void OnActivate() override { Calls().push_back(label + ".OnActivate"); }
    void OnFirstFrame() override { Calls().push_back(label + ".OnFirstFrame"); }
    void OnFrame() override { Calls().push_back(label + ".OnFrame"); }
    void OnPhysicsStep() override { Calls().push_back(label + ".OnPhysicsStep"); }
    void OnAfterFrame() override { Calls().push_back(label + ".OnAfterFrame"); }
    void OnDeactivate() override { Calls().push_back(label + ".OnDeactivate"); }
    void OnRemove() override { Calls().push_back(label + ".OnRemove"); }
    void Ping() { Calls().push_back(label + ".Ping"); }
    void Add(int v) { value += v; }
    // The order of the fields shows in the loader's "unknown field" message, which SceneTest
    // compares as "label, value, other".
    static void Reflect(TypeBuilder<Recorder>& t) {
        t.Field("label", &Recorder::label);
        t.Field("value", &Recorder::value);
        t.Field("other", &Recorder::other);
        t.Method("Ping", &Recorder::Ping);
        t.Method("Add", &Recorder::Add);
    }
};

// No hooks at all: the frame loop must never walk it.
class Quiet : public Behaviour {};

class CoreTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RegisterCoreTypes();
        Registry::Get().Register<Recorder>("Recorder");
        Registry::Get().Register<Quiet>("Quiet");
        Calls().clear();
    }
    static std::vector<std::string> Take() {
        // A copy, taken before the log is cleared.
        auto v = Calls();
        Calls().clear();
        return v;
    }
};
}  // namespace enginetest
